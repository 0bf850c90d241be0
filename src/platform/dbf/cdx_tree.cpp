// B-tree walking and maintenance of one tag: seeks, steps, inserts with splits, erases.
//
// Interior entries carry the last key and record number of their child's subtree (what other
// writers of the format store), so routing takes the first child whose last entry is not before
// the target. An insert changes the one leaf it lands in, in place, and its parents only when
// the leaf's last entry changes or it splits. On the tree's right edge even that waits: the last
// entry of a node there routes every key past the others to its child whatever it holds, so
// routing never reads it, and the edge is set right before any page is written or checked. Rows
// appended one by one should leave pages about as full as a bulk build: a node that overflows at
// its end stays full (the new entry starts the next page), one that overflows right after the
// previous insert is cut there, one that overflows in the middle first hands entries to a roomy
// right neighbour, and a key landing at the front of a leaf may end the left neighbour instead.
// Leaves are released when an erase empties them; partly filled neighbours are not merged (a
// rebuild packs them again).
#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "platform/dbf/cdx_index.h"

namespace kelvora::dbf {

using namespace cdx;

namespace {

// A key landing this close to the front of a leaf may take the entries before it to the end of the
// left neighbour (see preferLeftNeighbour).
constexpr size_t kMaxTakenAlong = 2;
// A leaf that overflows in the middle moves entries into its right neighbour instead of splitting
// when that one has at least this many bytes free (a fuller one would only overflow next).
constexpr size_t kShiftRoom = 200;

uint64_t bigEndian64(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    return v;
}

uint32_t bigEndian32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
    return v;
}

// Unsigned byte order of two keys, eight bytes at a time (descents compare a lot). A last part
// shorter than eight bytes is compared as the eight (or four) bytes ending the key: the bytes it
// shares with the part before are equal by then.
int compareKeys(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    const char* x = a.data();
    const char* y = b.data();
    int c = 0;
    if (n >= 8) {
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            const uint64_t u = bigEndian64(x + i), v = bigEndian64(y + i);
            if (u != v) return u < v ? -1 : 1;
        }
        if (i < n) {
            const uint64_t u = bigEndian64(x + n - 8), v = bigEndian64(y + n - 8);
            if (u != v) return u < v ? -1 : 1;
        }
    } else if (n >= 4) {
        uint32_t u = bigEndian32(x), v = bigEndian32(y);
        if (u == v) {
            u = bigEndian32(x + n - 4);
            v = bigEndian32(y + n - 4);
        }
        if (u != v) return u < v ? -1 : 1;
    } else {
        for (size_t i = 0; i < n && c == 0; ++i)
            if (x[i] != y[i]) c = static_cast<uint8_t>(x[i]) < static_cast<uint8_t>(y[i]) ? -1 : 1;
        if (c != 0) return c;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int compareEntry(std::string_view key, uint32_t recno, std::string_view otherKey,
                 uint32_t otherRecno) {
    const int c = compareKeys(key, otherKey);
    if (c != 0) return c;
    return recno < otherRecno ? -1 : (recno > otherRecno ? 1 : 0);
}

// Whether one more entry might not fit the leaf (an upper bound of its cost: no compression).
bool mayOverflow(Node& leaf, uint32_t recno) {
    const size_t used = leafUsedBytes(leaf);
    const uint8_t entryBytes =
        leafSizing(leaf.keyLength, std::max(leaf.maxRecno, recno)).entryBytes;
    return used + (leaf.size() + 1) * 1u + entryBytes + leaf.keyLength > kPageSize;
}

// std::string_view::compare is char_traits<char>::compare, which compares as unsigned char.
int comparePrefix(std::string_view key, std::string_view prefix) {
    return key.substr(0, prefix.size()).compare(prefix);
}

}  // namespace

// The first entry in [lo, hi) of `n` that is not `before` the target (hi when all are).
template <class Before>
static size_t searchEntries(const Node* n, size_t lo, size_t hi, Before before) {
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (before(n->key(mid), n->recnos[mid]))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// The first entry of `n` that is not `before` the target (n->size() when all are).
template <class Before>
static size_t lowerEntry(const Node* n, Before before) {
    size_t lo = 0;
    size_t hi = n->size();
    // Keys arriving in order land just after the previous insert (at the end, or after the
    // entry it added): one or two compares instead of a search, which the range they give
    // narrows when they miss.
    if (n->lastInsert >= 0 && static_cast<size_t>(n->lastInsert) < hi) {
        const auto at = static_cast<size_t>(n->lastInsert);
        if (before(n->key(at), n->recnos[at])) {
            lo = at + 1;
            if (lo == hi || !before(n->key(lo), n->recnos[lo])) return lo;
            ++lo;
        } else {
            hi = at;
        }
    }
    return searchEntries(n, lo, hi, before);
}

// Asks for every line of a small leaf's keys and its last record number at once, so a search that
// follows waits for memory about once instead of at every step.
static void prefetchKeys(const Node& n) {
    const size_t bytes = n.keys.size();
    if (bytes > 2048) return;
    for (size_t at = 0; at < bytes; at += 64)
        __builtin_prefetch(n.keys.data() + at);
    if (!n.recnos.empty()) __builtin_prefetch(&n.recnos.back());
}

// The child of an interior node a descent takes: the first whose last entry is not before the
// target, else the last. The last entry itself is never read: on the tree's right edge it may be
// behind (see propagate), so only the ones before it are searched.
template <class Before>
static size_t lowerChild(const Node* n, Before before) {
    size_t lo = 0;
    size_t hi = n->size() - 1;
    // Keys arriving in order pass every entry but the last: one compare instead of a search.
    if (hi > 0) {
        if (before(n->key(hi - 1), n->recnos[hi - 1])) return hi;
        --hi;
    }
    return searchEntries(n, lo, hi, before);
}

template <class Before>
Status CdxIndex::descend(const Tree& tree, Before before) {
    return descend(
        tree, before, [](const Node&) { return false; }, before);
}

template <class Before, class UseLeafBefore, class LeafBefore>
Status CdxIndex::descend(const Tree& tree, Before before, UseLeafBefore useLeafBefore,
                         LeafBefore leafBefore) {
    pathSize_ = 0;
    uint32_t offset = rootOf(tree);
    for (int depth = 0;; ++depth) {
        if (depth > kMaxDepth) return damaged(path() + ": index tree too deep (pages form a loop)");
        Node* n = cachedPage(offset);
        if (n == nullptr) {
            auto node = readPage(tree, offset);
            if (!node) return node.status();
            n = *node;
        }
        size_t lo;
        if (n->leaf()) {
            // A leaf met by a random key is seldom in cache: ask for all its key lines at once,
            // so the search waits for memory about once instead of at every step.
            const bool keysOnly = useLeafBefore(*n);
            if (n->lastInsert + 1 != static_cast<int32_t>(n->size()) && n->keys.size() <= 2048) {
                prefetchKeys(*n);
                if (!keysOnly)
                    for (size_t at = 0; at < n->size() * 4; at += 64)
                        __builtin_prefetch(reinterpret_cast<const char*>(n->recnos.data()) + at);
            }
            lo = keysOnly ? lowerEntry(n, leafBefore) : lowerEntry(n, before);
        } else {
            if (n->empty()) return damaged(path() + ": an interior index page holds no entry");
            lo = lowerChild(n, before);
        }
        if (n->leaf()) {
            path_[pathSize_++] = Step{n, lo};
            return {};
        }
        const size_t i = lo;
        path_[pathSize_++] = Step{n, i};
        offset = n->children[i];
    }
}

bool CdxIndex::descendByFinger(const Tree& tree, std::string_view key, uint32_t recno) {
    const Finger* finger = fingerOf(tree);
    // Keys landing at random would only wait for a leaf they then leave.
    if (finger == nullptr || !finger->repeated || finger->stale ||
        finger->structure != structure_ || finger->pathSize == 0)
        return false;
    Node* leaf = finger->path[finger->pathSize - 1].node;
    // A descent takes the first leaf whose last entry is not before the target (the last leaf
    // when there is none): this one, when its first entry comes before the target and its last
    // does not, or it is the last leaf.
    if (leaf->empty() || compareEntry(leaf->key(0), leaf->recnos[0], key, recno) >= 0) return false;
    pathSize_ = finger->pathSize;
    std::copy(finger->path, finger->path + pathSize_, path_);
    const size_t last = leaf->size() - 1;
    if (leaf->right != kNoPage &&
        compareEntry(leaf->key(last), leaf->recnos[last], key, recno) < 0) {
        // Keys that sweep forward through the tag (a date or an amount that cycles) land in the
        // next leaf: take it when it has the same parent and its last entry is not before them.
        if (pathSize_ < 2) return false;
        Step& parent = path_[pathSize_ - 2];
        if (parent.index + 1 >= parent.node->size() ||
            parent.node->children[parent.index + 1] != leaf->right)
            return false;
        Node* next = rightNeighbour(*leaf);
        if (next == nullptr || !next->leaf() || next->empty()) return false;
        prefetchKeys(*next);
        const size_t nextLast = next->size() - 1;
        if (next->right != kNoPage &&
            compareEntry(next->key(nextLast), next->recnos[nextLast], key, recno) < 0)
            return false;
        ++parent.index;
        leaf = next;
        path_[pathSize_ - 1].node = leaf;
    }
    path_[pathSize_ - 1].index =
        leaf->keyBytes >= 0 && recno > leaf->maxRecno
            ? lowerEntry(leaf,
                         [&](std::string_view k, uint32_t) { return compareKeys(k, key) <= 0; })
            : lowerEntry(leaf, [&](std::string_view k, uint32_t r) {
                  return compareEntry(k, r, key, recno) < 0;
              });
    return true;
}

Node* CdxIndex::rightNeighbour(Node& node) {
    if (node.right == kNoPage) return nullptr;
    if (node.rightNode != nullptr && node.rightSeen == structure_ &&
        node.rightNode->offset == node.right)
        return node.rightNode;
    node.rightNode = cachedPage(node.right);
    node.rightSeen = structure_;
    return node.rightNode;
}

CdxIndex::Finger* CdxIndex::fingerOf(const Tree& tree) {
    for (Finger& f : fingers_)
        if (f.header == tree.header) return &f;
    return nullptr;
}

void CdxIndex::reshaped(const Tree& tree) {
    if (Finger* f = fingerOf(tree)) f->stale = true;
}

void CdxIndex::rememberPath(const Tree& tree) {
    Finger* finger = fingerOf(tree);
    if (finger == nullptr) {
        fingers_.emplace_back();
        finger = &fingers_.back();
        finger->header = tree.header;
    }
    const Node* leaf = path_[pathSize_ - 1].node;
    // Worth a look next time when this insert went where the last one did or just after it.
    const bool advanced = leaf->left != kNoPage && finger->leaf == leaf->left;
    finger->repeated = advanced || finger->leaf == leaf->offset;
    finger->leaf = leaf->offset;
    // Keys sweeping forward leaf by leaf go on in the right neighbour: its node is asked for now,
    // while this insert and the other tags' run, so the next insert finds it in cache.
    if (advanced && leaf->rightNode != nullptr && leaf->rightSeen == structure_) {
        __builtin_prefetch(leaf->rightNode);
        __builtin_prefetch(reinterpret_cast<const char*>(leaf->rightNode) + 64);
    }
    finger->structure = structure_;
    finger->stale = false;
    finger->pathSize = pathSize_;
    std::copy(path_, path_ + pathSize_, finger->path);
}

Status CdxIndex::descendTo(const Tree& tree, std::string_view key, uint32_t recno) {
    // A record number above every one in the leaf (an appended row's) goes after each equal key
    // there, so the leaf's search compares keys only and leaves the record numbers unread.
    return descend(
        tree, [&](std::string_view k, uint32_t r) { return compareEntry(k, r, key, recno) < 0; },
        [&](const Node& leaf) { return leaf.keyBytes >= 0 && recno > leaf.maxRecno; },
        [&](std::string_view k, uint32_t) { return compareKeys(k, key) <= 0; });
}

Result<CdxIndex::Position> CdxIndex::edge(const Tree& tree, bool last) {
    Status st = last ? descend(tree, [](std::string_view, uint32_t) { return true; })
                     : descend(tree, [](std::string_view, uint32_t) { return false; });
    if (!st) return st;
    Position pos{shared(path_[pathSize_ - 1].node), path_[pathSize_ - 1].index};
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
    if (auto st = descendTo(tree, key, recno); !st) return st;
    Position pos{shared(path_[pathSize_ - 1].node), path_[pathSize_ - 1].index};
    if (pos.index == pos.leaf->size() && pos.leaf->right != kNoPage) {
        --pos.index;  // routing may end on a leaf whose keys all come before: take the next one
        if (auto st = stepForward(tree, pos); !st) return st.status();
    }
    return pos;
}

Result<CdxIndex::Position> CdxIndex::seekPrefix(const Tree& tree, std::string_view prefix,
                                                Bound bound) {
    Status st =
        bound == Bound::Lower
            ? descend(tree,
                      [&](std::string_view k, uint32_t) { return comparePrefix(k, prefix) < 0; })
            : descend(tree,
                      [&](std::string_view k, uint32_t) { return comparePrefix(k, prefix) <= 0; });
    if (!st) return st;
    Position pos{shared(path_[pathSize_ - 1].node), path_[pathSize_ - 1].index};
    if (pos.index == pos.leaf->size() && pos.leaf->right != kNoPage) {
        --pos.index;
        if (auto more = stepForward(tree, pos); !more) return more.status();
    }
    return pos;
}

Status CdxIndex::patchSibling(const Tree& tree, uint32_t offset, bool leftPointer, uint32_t value) {
    auto node = readPage(tree, offset);
    if (!node) return node.status();
    (leftPointer ? (*node)->left : (*node)->right) = value;
    touch(*node);
    return {};
}

// Where a full node that just took an entry at `inserted` is cut: [0, k) stays, [k, n) moves to a
// new right sibling. An entry at the end leaves the node full (keys arriving in order fill page
// after page); an entry right after the previous insert (a run in order inside the tree) cuts
// just after it, so the run goes on at the end of a page; anything else cuts in the middle.
static size_t splitPoint(size_t n, size_t inserted, bool inRun) {
    if (inserted + 1 == n) return n - 1;
    if (inRun) return inserted + 1;
    return n / 2;
}

Status CdxIndex::splitNode(const Tree& tree, Node* nodePtr, Node*& rightOut, size_t inserted,
                           bool inRun) {
    reshaped(tree);
    Node& node = *nodePtr;
    const size_t n = node.size();
    size_t k = splitPoint(n, inserted, inRun);
    if (k < 1) k = 1;
    if (k > n - 1) k = n - 1;
    if (node.leaf()) {
        auto fits = [&](size_t a, size_t b) {
            uint32_t maxRecno = 0;
            for (size_t i = a; i < b; ++i)
                maxRecno = std::max(maxRecno, node.recnos[i]);
            return leafBytes(node.keys.data() + a * node.keyLength, node.recnos.data() + a, b - a,
                             node.keyLength, tree.packFill,
                             leafSizing(node.keyLength, maxRecno)) <= kPageSize;
        };
        // Cut at the end, the node keeps what it held before the insert, which fit.
        if (k + 1 != n || inserted + 1 != n) {
            bool left = fits(0, k);
            for (; k > 1 && !left; left = fits(0, k))
                --k;
            bool right = fits(k, n);
            const size_t leftEnd = k;
            for (; k < n - 1 && !right; right = fits(k, n))
                ++k;
            if (k != leftEnd) left = fits(0, k);
            if (!left || !right) throw std::logic_error("cdx: a leaf split cannot fit");
        }
    }
    // Everything that can fail comes before the first change.
    Node* rightSibling = nullptr;
    if (node.right != kNoPage) {
        auto sibling = readPage(tree, node.right);
        if (!sibling) return sibling.status();
        rightSibling = *sibling;
    }
    auto offset = allocatePage();
    if (!offset) return offset.status();
    Node right;
    right.keyLength = node.keyLength;
    right.fill = node.fill;
    right.packFill = node.packFill;
    node.attr &= static_cast<uint16_t>(~kAttrRoot);
    right.attr = node.attr;
    // Keys arriving in order fill the page they go on to: the new right one when the node
    // overflowed at its end, this one when a run in order goes on inside it. Room for them now
    // spares the buffers growing step by step.
    if (k + 1 == n && inserted + 1 == n) {
        right.keys.reserve(n * node.keyLength);
        right.recnos.reserve(n);
        if (!node.leaf()) right.children.reserve(n);
    }
    node.moveTail(k, right, inRun && inserted + 1 == k);
    right.offset = *offset;
    right.left = node.offset;
    right.right = node.right;
    if (rightSibling != nullptr) {
        rightSibling->left = right.offset;
        touch(rightSibling);
    }
    node.right = right.offset;
    touch(nodePtr);
    rightOut = adopt(std::move(right));
    return {};
}

Status CdxIndex::propagate(const Tree& tree, size_t level, Node* childPtr, Node* newRight) {
    const Node& child = *childPtr;
    if (level == 0) {
        if (newRight == nullptr) return {};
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
        setRoot(tree, *offset);
        return {};
    }
    // The last entry of a node on the right edge of the tree routes every key past the ones
    // before it to its child, whatever it holds: only pages going to the file need it right.
    // Keys appended at the tag's end then change the one leaf (see fixRightEdges).
    if (newRight == nullptr && child.right == kNoPage && tree.header != 0) {
        markRightEdgeStale(tree);
        return {};
    }
    Node* parentPtr = path_[level - 1].node;
    Node& parent = *parentPtr;
    const size_t i = path_[level - 1].index;
    bool changed = false;
    const std::string_view childLast = child.key(child.size() - 1);
    if (parent.recnos[i] != child.recnos.back() || parent.key(i) != childLast) {
        parent.set(i, childLast, child.recnos.back());
        changed = true;
    }
    const bool inRun = parent.lastInsert >= 0 && parent.lastInsert == static_cast<int32_t>(i);
    if (newRight != nullptr) {
        reshaped(tree);
        parent.insert(i + 1, newRight->key(newRight->size() - 1), newRight->recnos.back(),
                      newRight->offset);
        changed = true;
    }
    if (!changed) return {};
    touch(parentPtr);
    const size_t last = newRight != nullptr ? i + 1 : i;
    if (parent.size() > interiorCapacity(parent.keyLength)) {
        if (last + 1 != parent.size() && !inRun) {
            auto shifted = shiftRight(tree, parentPtr);
            if (!shifted) return shifted.status();
            if (*shifted) return propagate(tree, level - 1, parentPtr, nullptr);
        }
        Node* right = nullptr;
        if (auto st = splitNode(tree, parentPtr, right, last, inRun); !st) return st;
        return propagate(tree, level - 1, parentPtr, right);
    }
    if (last + 1 != parent.size()) return {};  // the parent's last entry stayed
    return propagate(tree, level - 1, parentPtr, nullptr);
}

void CdxIndex::markRightEdgeStale(const Tree& tree) {
    if (std::find(staleEdges_.begin(), staleEdges_.end(), tree.header) == staleEdges_.end())
        staleEdges_.push_back(tree.header);
}

Status CdxIndex::fixRightEdges() {
    while (!staleEdges_.empty()) {
        const uint32_t header = staleEdges_.back();
        const TagState* state = nullptr;
        for (const TagState& t : tags_)
            if (t.info.headerOffset == header) state = &t;
        if (state != nullptr) {
            const Tree tree = treeOf(*state);
            // Down the right edge, then each last entry set from the node below it.
            std::vector<Node*> edge;
            uint32_t offset = rootOf(tree);
            for (int depth = 0;; ++depth) {
                if (depth > kMaxDepth) return damaged(path() + ": index tree too deep");
                auto node = readPage(tree, offset);
                if (!node) return node.status();
                if ((*node)->empty()) break;
                edge.push_back(*node);
                if ((*node)->leaf()) break;
                offset = (*node)->children.back();
            }
            for (size_t level = edge.size(); level-- > 1;) {
                const Node& child = *edge[level];
                Node& parent = *edge[level - 1];
                const size_t last = parent.size() - 1;
                const std::string_view childLast = child.key(child.size() - 1);
                if (parent.recnos[last] == child.recnos.back() && parent.key(last) == childLast)
                    continue;
                parent.set(last, childLast, child.recnos.back());
                touch(&parent);
            }
        }
        staleEdges_.pop_back();
    }
    return {};
}

Result<bool> CdxIndex::shiftRight(const Tree& tree, Node* nodePtr) {
    // Instead of a split: entries from the end of an overflowing node to the front of its right
    // neighbour, when that one has room (the neighbour's own parent entry, its last, stays).
    Node& node = *nodePtr;
    if (node.right == kNoPage) return false;
    auto read = readPage(tree, node.right);
    if (!read) return read.status();
    Node& right = **read;
    if (right.leaf() != node.leaf() || right.left != node.offset || right.empty()) return false;
    const size_t n = node.size();
    const uint16_t klen = node.keyLength;
    size_t move = 0;
    size_t movedLeftBytes = 0, movedRightBytes = 0;
    if (node.leaf()) {
        if (leafUsedBytes(right) + kShiftRoom > kPageSize) return false;
        auto bytesOf = [&](const char* keys, const uint32_t* recnos, size_t count) {
            uint32_t maxRecno = 0;
            for (size_t i = 0; i < count; ++i)
                maxRecno = std::max(maxRecno, recnos[i]);
            return leafBytes(keys, recnos, count, klen, tree.packFill, leafSizing(klen, maxRecno));
        };
        // About half the difference, as the bytes of the two pages tell; then adjusted until
        // both fit (or given up).
        auto rightBytes = [&](size_t m) {
            const size_t from = n - m;
            shiftKeys_.assign(node.keys, from * klen, std::string::npos);
            shiftKeys_.append(right.keys);
            shiftRecnos_.assign(node.recnos.begin() + static_cast<std::ptrdiff_t>(from),
                                node.recnos.end());
            shiftRecnos_.insert(shiftRecnos_.end(), right.recnos.begin(), right.recnos.end());
            return bytesOf(shiftKeys_.data(), shiftRecnos_.data(), shiftRecnos_.size());
        };
        auto leftBytes = [&](size_t m) {
            return bytesOf(node.keys.data(), node.recnos.data(), n - m);
        };
        const size_t used = leafUsedBytes(node);
        const size_t perEntry = std::max<size_t>(1, (used - kLeafData) / n);
        const size_t roomRight = kPageSize - leafUsedBytes(right);
        size_t m = std::clamp<size_t>(
            (used > kPageSize - roomRight ? used - (kPageSize - roomRight) : 0) / (2 * perEntry), 1,
            n - 1);
        while (m < n - 1 && leftBytes(m) > kPageSize)
            ++m;
        while (m > 1 && rightBytes(m) > kPageSize)
            --m;
        movedLeftBytes = leftBytes(m);
        movedRightBytes = rightBytes(m);
        if (movedLeftBytes <= kPageSize && movedRightBytes <= kPageSize) move = m;
        if (move == 0) return false;
    } else {
        const size_t capacity = interiorCapacity(klen);
        if (right.size() >= capacity) return false;
        move = std::min(std::max<size_t>(1, (n - right.size()) / 2), capacity - right.size());
    }
    const size_t from = n - move;
    reshaped(tree);
    right.keys.insert(0, node.keys, from * klen, std::string::npos);
    right.recnos.insert(right.recnos.begin(),
                        node.recnos.begin() + static_cast<std::ptrdiff_t>(from), node.recnos.end());
    if (!node.leaf())
        right.children.insert(right.children.begin(),
                              node.children.begin() + static_cast<std::ptrdiff_t>(from),
                              node.children.end());
    node.keys.resize(from * klen);
    node.recnos.resize(from);
    if (!node.leaf()) node.children.resize(from);
    node.keyBytes = -1;
    right.keyBytes = -1;
    if (node.leaf()) {  // counted above for exactly these entries
        setLeafUsedBytes(node, movedLeftBytes);
        setLeafUsedBytes(right, movedRightBytes);
    }
    if (node.lastInsert >= static_cast<int32_t>(from)) node.lastInsert = -2;
    right.lastInsert = -2;
    touch(nodePtr);
    touch(&right);
    return true;
}

Status CdxIndex::readSiblingsForSplit(const Tree& tree) {
    // A split patches the right neighbour of each node it cuts: read them (into the cache, which
    // keeps them for the rest of the call) while nothing has changed yet, so a damaged page
    // stops the insert before it starts.
    for (size_t level = pathSize_; level-- > 0;) {
        const Node* n = path_[level].node;
        if (n->right != kNoPage)
            if (auto sibling = readPage(tree, n->right); !sibling) return sibling.status();
        if (level > 0 && path_[level - 1].node->size() < interiorCapacity(n->keyLength)) break;
    }
    return {};
}

Status CdxIndex::preferLeftNeighbour(const Tree& tree, std::string_view key, uint32_t recno) {
    // A key that falls at the very front of a leaf may end the left one instead, taking the one
    // or two entries before it along. Keys arriving in order then grow at the end of a page,
    // which splits full, even when they pass older entries on their way.
    const Step at = path_[pathSize_ - 1];
    Node* r = at.node;
    const size_t take = at.index;
    if (take > kMaxTakenAlong || r->left == kNoPage || pathSize_ < 2 || r->size() <= take)
        return {};
    auto left = readPage(tree, r->left);
    if (!left) return left.status();
    Node* l = *left;
    if (!l->leaf() || l->empty() || l->right != r->offset) return {};
    // Whether they all fit, the new entry last.
    shiftKeys_.assign(r->keys, 0, take * r->keyLength);
    shiftKeys_.append(key);
    shiftRecnos_.assign(r->recnos.begin(), r->recnos.begin() + static_cast<std::ptrdiff_t>(take));
    shiftRecnos_.push_back(recno);
    if (!leafFitsAppended(*l, shiftKeys_.data(), shiftRecnos_.data(), take + 1)) return {};
    // The path to the left leaf: its parent's entry before ours when both share the parent,
    // else the descent to its last entry.
    Step& parent = path_[pathSize_ - 2];
    if (parent.index > 0 && parent.node->children[parent.index - 1] == l->offset) {
        --parent.index;
        path_[pathSize_ - 1] = Step{l, l->size() - 1};
    } else {
        const std::string_view lastKey = l->key(l->size() - 1);
        if (auto st = descendTo(tree, lastKey, l->recnos.back()); !st) return st;
        if (path_[pathSize_ - 1].node != l || path_[pathSize_ - 1].index + 1 != l->size())
            return descendTo(tree, key, recno);  // an odd routing: insert where it leads
    }
    if (take > 0) {
        for (size_t k = 0; k < take; ++k)
            l->insert(l->size(), r->key(k), r->recnos[k], 0);
        r->eraseFront(take);
        touch(r);
        touch(l);
    }
    path_[pathSize_ - 1].index = l->size();
    return {};
}

Result<bool> CdxIndex::treeInsert(const Tree& tree, std::string_view key, uint32_t recno) {
    if (!descendByFinger(tree, key, recno))
        if (auto st = descendTo(tree, key, recno); !st) return st;
    {
        const Step at = path_[pathSize_ - 1];
        if (at.index < at.node->size() && at.node->key(at.index) == key &&
            at.node->recnos[at.index] == recno)
            return false;
    }
    if (auto st = markDirty(); !st) return st;
    if (auto st = preferLeftNeighbour(tree, key, recno); !st) return st;
    rememberPath(tree);
    Node* leafPtr = path_[pathSize_ - 1].node;
    Node& leaf = *leafPtr;
    const size_t i = path_[pathSize_ - 1].index;
    if (mayOverflow(leaf, recno))
        if (auto st = readSiblingsForSplit(tree); !st) return st;
    const bool inRun = leaf.lastInsert >= 0 && leaf.lastInsert + 1 == static_cast<int32_t>(i);
    leaf.insert(i, key, recno, 0);
    touch(leafPtr);
    noteUndo(tree, true, key, recno);
    const size_t level = pathSize_ - 1;
    Status st;
    if (leafFits(leaf)) {
        if (i + 1 != leaf.size()) return true;  // the last key of the leaf did not change
        st = propagate(tree, level, leafPtr, nullptr);
    } else {
        Result<bool> shifted = false;
        if (i + 1 != leaf.size() && !inRun) shifted = shiftRight(tree, leafPtr);
        if (!shifted) {
            st = shifted.status();
        } else if (*shifted) {
            st = propagate(tree, level, leafPtr, nullptr);
        } else {
            Node* right = nullptr;
            st = splitNode(tree, leafPtr, right, i, inRun);
            if (st) st = propagate(tree, level, leafPtr, right);
        }
    }
    if (!st) {
        torn_ = true;
        return st;
    }
    return true;
}

Status CdxIndex::removeNode(const Tree& tree, size_t level) {
    reshaped(tree);
    Node* nodePtr = path_[level].node;
    const Node& node = *nodePtr;
    if (node.left != kNoPage) {
        if (auto st = patchSibling(tree, node.left, false, node.right); !st) return st;
    }
    if (node.right != kNoPage) {
        if (auto st = patchSibling(tree, node.right, true, node.left); !st) return st;
    }
    releasePage(node.offset);
    Node* parentPtr = path_[level - 1].node;
    Node& parent = *parentPtr;
    const size_t i = path_[level - 1].index;
    parent.erase(i);
    if (parent.empty()) {
        if (!parent.root()) return removeNode(tree, level - 1);
        // Every key is gone: the root becomes an empty leaf again.
        parent.attr = kAttrRoot | kAttrLeaf;
        parent.left = kNoPage;
        parent.right = kNoPage;
        parent.children.clear();
        parent.keyBytes = -1;
        touch(parentPtr);
        return {};
    }
    touch(parentPtr);
    if (i != parent.size()) return {};
    return propagate(tree, level - 1, parentPtr, nullptr);
}

Result<bool> CdxIndex::treeErase(const Tree& tree, std::string_view key, uint32_t recno) {
    if (auto st = descendTo(tree, key, recno); !st) return st;
    const size_t level = pathSize_ - 1;
    Node* leafPtr = path_[level].node;
    Node& leaf = *leafPtr;
    const size_t i = path_[level].index;
    if (i >= leaf.size() || leaf.key(i) != key || leaf.recnos[i] != recno) return false;
    if (auto st = markDirty(); !st) return st;
    if (leaf.size() == 1 && !leaf.root()) {
        // The leaf goes: read its neighbours before anything changes.
        for (uint32_t sibling : {leaf.left, leaf.right})
            if (sibling != kNoPage)
                if (auto n = readPage(tree, sibling); !n) return n.status();
    }
    noteUndo(tree, false, key, recno);
    leaf.erase(i);
    Status st;
    if (leaf.empty() && !leaf.root()) {
        st = removeNode(tree, level);
    } else {
        touch(leafPtr);
        if (i == leaf.size() && !leaf.empty()) st = propagate(tree, level, leafPtr, nullptr);
    }
    if (!st) {
        torn_ = true;
        return st;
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

Result<bool> CdxIndex::insert(const CdxTagId& tag, std::string_view key, uint32_t recno) {
    // One row's keys go in under the caller's write hold: no need to take it again for each.
    if (insideWriteHold()) {
        auto done = insertHeld(tag, key, recno);
        if (Status st = endKeyWrite(done.status()); !st) return st;
        return done;
    }
    auto hold = holdWrite();
    if (!hold) return hold.status();
    auto done = insertHeld(tag, key, recno);
    if (Status st = endKeyWrite(done.status()); !st) return st;
    return done;
}

Result<bool> CdxIndex::insertHeld(const CdxTagId& tag, std::string_view key, uint32_t recno) {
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

Result<bool> CdxIndex::erase(const CdxTagId& tag, std::string_view key, uint32_t recno) {
    auto hold = holdWrite();
    if (!hold) return hold.status();
    auto done = eraseHeld(tag, key, recno);
    if (Status st = endKeyWrite(done.status()); !st) return st;
    return done;
}

Result<bool> CdxIndex::eraseHeld(const CdxTagId& tag, std::string_view key, uint32_t recno) {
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
