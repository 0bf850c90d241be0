// B-tree walking and maintenance of one tag: seeks, steps, inserts with splits, erases.
//
// Interior entries carry the last key and record number of their child's subtree (what other
// writers of the format store), so routing takes the first child whose last entry is not before
// the target. Leaves are split when an insert overflows and released when an erase empties them;
// partly filled neighbours are not merged (a rebuild packs them again).
#include <algorithm>
#include <stdexcept>

#include "platform/dbf/cdx_index.h"

namespace kelvora::dbf {

using namespace cdx;

namespace {

constexpr int kMaxDepth = 32;

int compareEntry(std::string_view key, uint32_t recno, std::string_view otherKey,
                 uint32_t otherRecno) {
    const int c = key.compare(otherKey);
    if (c != 0) return c;
    return recno < otherRecno ? -1 : (recno > otherRecno ? 1 : 0);
}

// std::string_view::compare is char_traits<char>::compare, which compares as unsigned char.
int comparePrefix(std::string_view key, std::string_view prefix) {
    return key.substr(0, prefix.size()).compare(prefix);
}

}  // namespace

template <class Before>
Result<std::vector<CdxIndex::Step>> CdxIndex::descend(const Tree& tree, Before before) {
    std::vector<Step> steps;
    uint32_t offset = rootOf(tree);
    for (int depth = 0;; ++depth) {
        if (depth > kMaxDepth) return damaged(path() + ": index tree too deep (pages form a loop)");
        auto node = readNode(tree, offset);
        if (!node) return node.status();
        const NodePtr& n = *node;
        size_t lo = 0;
        size_t hi = n->size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (before(n->key(mid), n->recnos[mid]))
                lo = mid + 1;
            else
                hi = mid;
        }
        if (n->leaf()) {
            steps.push_back({n, lo});
            return steps;
        }
        const size_t i = std::min(lo, n->size() - 1);
        steps.push_back({n, i});
        offset = n->children[i];
    }
}

Result<CdxIndex::Position> CdxIndex::edge(const Tree& tree, bool last) {
    auto path = last ? descend(tree, [](std::string_view, uint32_t) { return true; })
                     : descend(tree, [](std::string_view, uint32_t) { return false; });
    if (!path) return path.status();
    Position pos{path->back().node, path->back().index};
    if (last && pos.index > 0) --pos.index;  // on the last entry, or past the end when empty
    return pos;
}

Result<bool> CdxIndex::stepForward(const Tree& tree, Position& pos) {
    if (pos.index < pos.leaf->size()) ++pos.index;
    for (size_t guard = 0; pos.index >= pos.leaf->size(); ++guard) {
        if (pos.leaf->right == kNoPage) {
            pos.index = pos.leaf->size();
            return false;
        }
        if (guard > fileSize_ / kPageSize) return damaged(path() + ": leaf chain loops");
        auto next = readNode(tree, pos.leaf->right);
        if (!next) return next.status();
        if (!(*next)->leaf() || (*next)->left != pos.leaf->offset)
            return damaged(path() + ": the leaf chain is broken at page " +
                           std::to_string(pos.leaf->right));
        pos = Position{*next, 0};
    }
    return true;
}

Result<bool> CdxIndex::stepBackward(const Tree& tree, Position& pos) {
    for (size_t guard = 0; pos.index == 0; ++guard) {
        if (pos.leaf->left == kNoPage) return false;
        if (guard > fileSize_ / kPageSize) return damaged(path() + ": leaf chain loops");
        auto prev = readNode(tree, pos.leaf->left);
        if (!prev) return prev.status();
        if (!(*prev)->leaf() || (*prev)->right != pos.leaf->offset)
            return damaged(path() + ": the leaf chain is broken at page " +
                           std::to_string(pos.leaf->left));
        pos = Position{*prev, (*prev)->size()};
    }
    --pos.index;
    return true;
}

Result<CdxIndex::Position> CdxIndex::seekEntry(const Tree& tree, std::string_view key,
                                               uint32_t recno) {
    auto path = descend(
        tree, [&](std::string_view k, uint32_t r) { return compareEntry(k, r, key, recno) < 0; });
    if (!path) return path.status();
    Position pos{path->back().node, path->back().index};
    if (pos.index == pos.leaf->size() && pos.leaf->right != kNoPage) {
        --pos.index;  // routing may end on a leaf whose keys all come before: take the next one
        if (auto st = stepForward(tree, pos); !st) return st.status();
    }
    return pos;
}

Result<CdxIndex::Position> CdxIndex::seekPrefix(const Tree& tree, std::string_view prefix,
                                                Bound bound) {
    auto path =
        bound == Bound::Lower
            ? descend(tree,
                      [&](std::string_view k, uint32_t) { return comparePrefix(k, prefix) < 0; })
            : descend(tree,
                      [&](std::string_view k, uint32_t) { return comparePrefix(k, prefix) <= 0; });
    if (!path) return path.status();
    Position pos{path->back().node, path->back().index};
    if (pos.index == pos.leaf->size() && pos.leaf->right != kNoPage) {
        --pos.index;
        if (auto st = stepForward(tree, pos); !st) return st.status();
    }
    return pos;
}

Status CdxIndex::patchSibling(const Tree& tree, uint32_t offset, bool leftPointer, uint32_t value) {
    auto node = readNode(tree, offset);
    if (!node) return node.status();
    keep(*node);
    (leftPointer ? (*node)->left : (*node)->right) = value;
    touch(*node);
    return {};
}

Status CdxIndex::splitNode(const Tree& tree, const NodePtr& nodePtr, NodePtr& rightOut,
                           bool atEnd) {
    keep(nodePtr);
    Node& node = *nodePtr;
    Node right;
    right.keyLength = node.keyLength;
    right.fill = node.fill;
    right.packFill = node.packFill;
    node.attr &= static_cast<uint16_t>(~kAttrRoot);
    right.attr = node.attr;
    const size_t n = node.size();
    size_t k = atEnd ? n - 1 : n / 2;  // appends at the end leave full pages behind
    if (node.leaf()) {
        auto fits = [&](size_t a, size_t b) {
            uint32_t maxRecno = 0;
            for (size_t i = a; i < b; ++i)
                maxRecno = std::max(maxRecno, node.recnos[i]);
            return leafBytes(node.keys.data() + a * node.keyLength, node.recnos.data() + a, b - a,
                             node.keyLength, tree.packFill,
                             leafSizing(node.keyLength, maxRecno)) <= kPageSize;
        };
        while (k > 1 && !fits(0, k))
            --k;
        while (k < n - 1 && !fits(k, n))
            ++k;
        if (!fits(0, k) || !fits(k, n)) throw std::logic_error("cdx: a leaf split cannot fit");
    }
    auto offset = allocatePage();
    if (!offset) return offset.status();
    node.moveTail(k, right);
    right.offset = *offset;
    right.left = node.offset;
    right.right = node.right;
    if (node.right != kNoPage) {
        if (auto st = patchSibling(tree, node.right, true, right.offset); !st) return st;
    }
    node.right = right.offset;
    touch(nodePtr);
    rightOut = adopt(std::move(right));
    return {};
}

Status CdxIndex::propagate(const Tree& tree, std::vector<Step>& path, size_t level,
                           const NodePtr& childPtr, const NodePtr& newRight) {
    const Node& child = *childPtr;
    if (level == 0) {
        if (!newRight) return {};
        auto offset = allocatePage();  // the root split: a new root above both halves
        if (!offset) return offset.status();
        Node root;
        root.offset = *offset;
        root.attr = kAttrRoot;
        root.keyLength = child.keyLength;
        root.fill = child.fill;
        root.packFill = child.packFill;
        root.insert(0, child.key(child.size() - 1), child.recnos.back(), child.offset);
        root.insert(1, newRight->key(newRight->size() - 1), newRight->recnos.back(),
                    newRight->offset);
        adopt(std::move(root));
        return setRoot(tree, *offset);
    }
    const NodePtr parentPtr = path[level - 1].node;
    keep(parentPtr);
    Node& parent = *parentPtr;
    const size_t i = path[level - 1].index;
    const std::string oldLast(parent.key(parent.size() - 1));
    const uint32_t oldLastRecno = parent.recnos.back();
    bool changed = false;
    const std::string_view childLast = child.key(child.size() - 1);
    if (parent.key(i) != childLast || parent.recnos[i] != child.recnos.back()) {
        parent.set(i, childLast, child.recnos.back());
        changed = true;
    }
    if (newRight) {
        parent.insert(i + 1, newRight->key(newRight->size() - 1), newRight->recnos.back(),
                      newRight->offset);
        changed = true;
    }
    if (!changed) return {};
    touch(parentPtr);
    if (parent.size() > interiorCapacity(parent.keyLength)) {
        NodePtr right;
        const bool atEnd = parent.right == kNoPage && i + 2 == parent.size();
        if (auto st = splitNode(tree, parentPtr, right, atEnd); !st) return st;
        return propagate(tree, path, level - 1, parentPtr, right);
    }
    if (parent.key(parent.size() - 1) == oldLast && parent.recnos.back() == oldLastRecno) return {};
    return propagate(tree, path, level - 1, parentPtr, nullptr);
}

Result<bool> CdxIndex::treeInsert(const Tree& tree, std::string_view key, uint32_t recno) {
    auto path = descend(
        tree, [&](std::string_view k, uint32_t r) { return compareEntry(k, r, key, recno) < 0; });
    if (!path) return path.status();
    const NodePtr leafPtr = path->back().node;
    Node& leaf = *leafPtr;
    const size_t i = path->back().index;
    if (i < leaf.size() && leaf.key(i) == key && leaf.recnos[i] == recno) return false;
    if (auto st = markDirty(); !st) return st;
    keep(leafPtr);
    leaf.insert(i, key, recno, 0);
    touch(leafPtr);
    const size_t level = path->size() - 1;
    if (leafFits(leaf)) {
        if (i + 1 != leaf.size()) return true;  // the last key of the leaf did not change
        if (auto st = propagate(tree, *path, level, leafPtr, nullptr); !st) return st;
        return true;
    }
    NodePtr right;
    const bool atEnd = leaf.right == kNoPage && i + 1 == leaf.size();
    if (auto st = splitNode(tree, leafPtr, right, atEnd); !st) return st;
    if (auto st = propagate(tree, *path, level, leafPtr, right); !st) return st;
    return true;
}

Status CdxIndex::removeNode(const Tree& tree, std::vector<Step>& path, size_t level) {
    const NodePtr nodePtr = path[level].node;
    const Node& node = *nodePtr;
    if (node.left != kNoPage) {
        if (auto st = patchSibling(tree, node.left, false, node.right); !st) return st;
    }
    if (node.right != kNoPage) {
        if (auto st = patchSibling(tree, node.right, true, node.left); !st) return st;
    }
    if (auto st = releasePage(node.offset); !st) return st;
    const NodePtr parentPtr = path[level - 1].node;
    keep(parentPtr);
    Node& parent = *parentPtr;
    const size_t i = path[level - 1].index;
    parent.erase(i);
    if (parent.empty()) {
        if (!parent.root()) return removeNode(tree, path, level - 1);
        // Every key is gone: the root becomes an empty leaf again.
        parent.attr = kAttrRoot | kAttrLeaf;
        parent.left = kNoPage;
        parent.right = kNoPage;
        parent.children.clear();
        touch(parentPtr);
        return {};
    }
    touch(parentPtr);
    if (i != parent.size()) return {};
    return propagate(tree, path, level - 1, parentPtr, nullptr);
}

Result<bool> CdxIndex::treeErase(const Tree& tree, std::string_view key, uint32_t recno) {
    auto path = descend(
        tree, [&](std::string_view k, uint32_t r) { return compareEntry(k, r, key, recno) < 0; });
    if (!path) return path.status();
    const size_t level = path->size() - 1;
    const NodePtr leafPtr = path->back().node;
    Node& leaf = *leafPtr;
    const size_t i = path->back().index;
    if (i >= leaf.size() || leaf.key(i) != key || leaf.recnos[i] != recno) return false;
    if (auto st = markDirty(); !st) return st;
    keep(leafPtr);
    leaf.erase(i);
    if (leaf.empty() && !leaf.root()) {
        if (auto st = removeNode(tree, *path, level); !st) return st;
        return true;
    }
    touch(leafPtr);
    if (i == leaf.size() && !leaf.empty()) {
        if (auto st = propagate(tree, *path, level, leafPtr, nullptr); !st) return st;
    }
    return true;
}

Status CdxIndex::collectPages(const Tree& tree, std::vector<uint32_t>& pages) {
    std::vector<uint32_t> level{rootOf(tree)};
    for (int depth = 0; !level.empty(); ++depth) {
        if (depth > kMaxDepth) return damaged(path() + ": index tree too deep");
        std::vector<uint32_t> below;
        for (uint32_t offset : level) {
            auto node = readNode(tree, offset);
            if (!node) return node.status();
            pages.push_back(offset);
            if (!(*node)->leaf())
                below.insert(below.end(), (*node)->children.begin(), (*node)->children.end());
        }
        if (pages.size() > fileSize_ / kPageSize) return damaged(path() + ": index pages loop");
        level = std::move(below);
    }
    return {};
}

// --- public key operations -----------------------------------------------------------------

Result<bool> CdxIndex::insert(CdxTagId tag, std::string_view key, uint32_t recno) {
    auto hold = holdWrite();
    if (!hold) return hold.status();
    auto done = insertHeld(tag, key, recno);
    if (Status st = endKeyWrite(done.status()); !st) return st;
    return done;
}

Result<bool> CdxIndex::insertHeld(CdxTagId tag, std::string_view key, uint32_t recno) {
    auto state = tagState(tag);
    if (!state) return state.status();
    const Tree tree = treeOf(**state);
    if (key.size() != tree.keyLength)
        return Status(ErrorCode::InvalidArgument,
                      "key of " + std::to_string(key.size()) + " bytes for tag " +
                          (*state)->info.name + " of key length " + std::to_string(tree.keyLength));
    if (tree.unique) {
        auto pos = seekPrefix(tree, key, Bound::Lower);
        if (!pos) return pos.status();
        if (pos->index < pos->leaf->size() && pos->leaf->key(pos->index) == key) {
            const uint32_t existing = pos->leaf->recnos[pos->index];
            const CdxTagKind kind = (*state)->info.kind;
            if (existing == recno) return false;
            if (kind == CdxTagKind::Candidate || kind == CdxTagKind::Primary)
                return Status(ErrorCode::AlreadyExists,
                              "Uniqueness of index " + (*state)->info.name + " is violated");
            if (existing < recno) return false;
            auto gone = treeErase(tree, key, existing);
            if (!gone) return gone.status();
        }
    }
    return treeInsert(tree, key, recno);
}

Result<bool> CdxIndex::erase(CdxTagId tag, std::string_view key, uint32_t recno) {
    auto hold = holdWrite();
    if (!hold) return hold.status();
    auto done = eraseHeld(tag, key, recno);
    if (Status st = endKeyWrite(done.status()); !st) return st;
    return done;
}

Result<bool> CdxIndex::eraseHeld(CdxTagId tag, std::string_view key, uint32_t recno) {
    auto state = tagState(tag);
    if (!state) return state.status();
    const Tree tree = treeOf(**state);
    if (key.size() != tree.keyLength)
        return Status(ErrorCode::InvalidArgument,
                      "key length does not match tag " + (*state)->info.name);
    return treeErase(tree, key, recno);
}

Result<uint64_t> CdxIndex::count(CdxTagId tag) {
    auto hold = holdRead();
    if (!hold) return hold.status();
    auto state = tagState(tag);
    if (!state) return state.status();
    const Tree tree = treeOf(**state);
    auto pos = edge(tree, false);
    if (!pos) return pos.status();
    std::shared_ptr<const Node> leaf = pos->leaf;
    uint64_t total = leaf->size();
    for (size_t guard = 0; leaf->right != kNoPage; ++guard) {
        if (guard > fileSize_ / kPageSize) return damaged(path() + ": leaf chain loops");
        auto next = readNode(tree, leaf->right);
        if (!next) return next.status();
        if (!(*next)->leaf() || (*next)->left != leaf->offset)
            return damaged(path() + ": the leaf chain is broken at page " +
                           std::to_string(leaf->right));
        leaf = *next;
        total += leaf->size();
    }
    return total;
}

CdxCursor CdxIndex::cursor(CdxTagId tag) {
    return CdxCursor(this, tag);
}

}  // namespace kelvora::dbf
