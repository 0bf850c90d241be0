// A full structural check of one tag: every page readable, keys in order, interior entries that
// route correctly, sibling chains that match the tree. For the repair at start-up and for tests.
#include "platform/dbf/cdx_index.h"

namespace kelvora::dbf {

using namespace cdx;

struct CdxIndex::VerifyEntry {
    std::string key;
    uint32_t recno = 0;
    bool set = false;
};

namespace {

int compare(std::string_view key, uint32_t recno, std::string_view otherKey, uint32_t otherRecno) {
    const int c = key.compare(otherKey);
    if (c != 0) return c;
    return recno < otherRecno ? -1 : (recno > otherRecno ? 1 : 0);
}

}  // namespace

struct CdxIndex::VerifyState {
    const Tree* tree = nullptr;
    VerifyEntry last;                 // the last leaf entry seen, in order
    uint32_t previousLeaf = kNoPage;  // for the leaf chain
    uint64_t keys = 0;
    size_t pages = 0;
};

Status CdxIndex::verifyNode(VerifyState& v, uint32_t offset, int depth, VerifyEntry* first,
                            VerifyEntry* lastOut) {
    if (depth > 32) return damaged(path() + ": index tree too deep (pages form a loop)");
    if (++v.pages > fileSize_ / kPageSize) return damaged(path() + ": index pages loop");
    auto read = readNode(*v.tree, offset);
    if (!read) return read.status();
    const NodePtr node = *read;
    const std::string where = path() + ": page " + std::to_string(offset);
    if (node->leaf()) {
        if (node->empty() && depth > 0) return damaged(where + " is an empty leaf");
        if (node->left != v.previousLeaf) return damaged(where + ": the leaf chain is broken");
        for (size_t i = 0; i < node->size(); ++i) {
            const std::string_view key = node->key(i);
            const uint32_t recno = node->recnos[i];
            if (v.last.set) {
                const int c = compare(key, recno, v.last.key, v.last.recno);
                if (c <= 0 || (v.tree->unique && key == v.last.key))
                    return damaged(where + ": keys out of order");
            }
            if (i == 0 && first) *first = VerifyEntry{std::string(key), recno, true};
            v.last = VerifyEntry{std::string(key), recno, true};
        }
        v.keys += node->size();
        v.previousLeaf = offset;
        if (lastOut) *lastOut = v.last;
        return {};
    }
    for (size_t i = 0; i < node->size(); ++i) {
        VerifyEntry childFirst, childLast;
        if (auto st = verifyNode(v, node->children[i], depth + 1, &childFirst, &childLast); !st)
            return st;
        // Every key of child i lies after those of child i-1 (the leaf order) and no later than
        // entry i, so a seek for any of them routes to child i.
        if (childLast.set &&
            compare(childLast.key, childLast.recno, node->key(i), node->recnos[i]) > 0)
            return damaged(where + ": an interior key is below its child's keys");
        if (i > 0 && childFirst.set &&
            compare(childFirst.key, childFirst.recno, node->key(i - 1), node->recnos[i - 1]) <= 0)
            return damaged(where + ": an interior key is above the next child's keys");
        if (i == 0 && first) *first = childFirst;
    }
    if (lastOut) *lastOut = v.last;
    return {};
}

Result<uint64_t> CdxIndex::verify(CdxTagId tag) {
    auto hold = holdRead();
    if (!hold) return hold.status();
    if (auto st = fixRightEdges(); !st) return st;
    auto state = tagState(tag);
    if (!state) return state.status();
    const Tree tree = treeOf(**state);
    VerifyState v;
    v.tree = &tree;
    if (auto st = verifyNode(v, rootOf(tree), 0, nullptr, nullptr); !st) return st;
    if (v.previousLeaf != kNoPage) {
        auto lastLeaf = readNode(tree, v.previousLeaf);
        if (!lastLeaf) return lastLeaf.status();
        if ((*lastLeaf)->right != kNoPage)
            return damaged(path() + ": the last leaf of tag " + (*state)->info.name +
                           " points further");
    }
    return v.keys;
}

}  // namespace kelvora::dbf
