// Cursors over one tag in the tag's own order, re-seeking whenever the index changed.
#include "platform/dbf/cdx_index.h"

namespace kelvora::dbf {

// Callers set pos_ first and still hold the read lock. The key and record number are copied out of
// the leaf so that move() can find the entry again after the index changed; when the cursor is off
// the entries, the old copies stay.
bool CdxCursor::settle(bool on) {
    valid_ = on && pos_.leaf && pos_.index < pos_.leaf->size();
    if (valid_) {
        key_.assign(pos_.leaf->key(pos_.index));
        recno_ = pos_.leaf->recnos[pos_.index];
    }
    epoch_ = index_->epoch_;
    return valid_;
}

// Also refreshes descending_, which the shortcut in move() uses without looking the tag up again.
Result<CdxIndex::Tree> CdxCursor::tree(bool& descending) {
    auto state = index_->tagState(tag_);
    if (!state) return state.status();
    descending = (*state)->info.descending;
    descending_ = descending;
    return index_->treeOf(**state);
}

Result<bool> CdxCursor::toEdge(bool logicalLast) {
    auto hold = index_->holdRead();
    if (!hold) return hold.status();
    bool descending = false;
    auto t = tree(descending);
    if (!t) return t.status();
    // The edge is chosen in stored order: first() on a descending tag gives false != true, so it
    // takes the last stored entry.
    auto pos = index_->edge(*t, logicalLast != descending);
    if (!pos) return pos.status();
    pos_ = *pos;
    return settle(true);
}

Result<bool> CdxCursor::first() {
    return toEdge(false);
}
Result<bool> CdxCursor::last() {
    return toEdge(true);
}
Result<bool> CdxCursor::next() {
    return move(true);
}
Result<bool> CdxCursor::prev() {
    return move(false);
}

Result<bool> CdxCursor::move(bool forward) {
    // Once a move has run off either end, the opposite move returns false too, until first(),
    // last() or a seek finds an entry.
    if (!valid_) return false;
    auto hold = index_->holdRead();
    if (!hold) return hold.status();
    // Nothing changed since the last call and the next entry is in the same leaf: step there.
    if (epoch_ == index_->epoch_) {
        // With 5 entries in the leaf and index 4, 4 + 1 < 5 fails, and the full path below crosses
        // to the next leaf.
        const bool storedForward = forward != descending_;
        if (storedForward ? pos_.index + 1 < pos_.leaf->size() : pos_.index > 0) {
            storedForward ? ++pos_.index : --pos_.index;
            return settle(true);
        }
    }
    bool descending = false;
    auto t = tree(descending);
    if (!t) return t.status();
    const bool storedForward = forward != descending;
    bool standsOnOld = true;
    if (epoch_ != index_->epoch_) {
        // The index changed: find our entry again, or the place it would be.
        auto pos = index_->seekEntry(*t, key_, recno_);
        if (!pos) return pos.status();
        pos_ = *pos;
        standsOnOld = pos_.index < pos_.leaf->size() && pos_.leaf->key(pos_.index) == key_ &&
                      pos_.leaf->recnos[pos_.index] == recno_;
    }
    Result<bool> on = true;
    // If the old entry is gone, pos_ already stands on its successor, and stepping forward would
    // skip it. With 10, 20, 30 stored and 20 removed, forward stays on 30 while backward steps to
    // 10.
    if (storedForward)
        on = standsOnOld ? index_->stepForward(*t, pos_)
                         : Result<bool>(pos_.index < pos_.leaf->size());
    else
        on = index_->stepBackward(*t, pos_);
    if (!on) return on.status();
    return settle(*on);
}

Result<bool> CdxCursor::seek(std::string_view key) {
    auto hold = index_->holdRead();
    if (!hold) return hold.status();
    bool descending = false;
    auto t = tree(descending);
    if (!t) return t.status();
    if (key.size() > t->keyLength)
        return Status(ErrorCode::InvalidArgument, "seek key longer than the tag's keys");
    // Descending: the first match in the tag's order is the last one stored.
    auto pos =
        index_->seekPrefix(*t, key, descending ? CdxIndex::Bound::Upper : CdxIndex::Bound::Lower);
    if (!pos) return pos.status();
    pos_ = *pos;
    bool on = pos_.index < pos_.leaf->size();
    // The upper bound lies just past the matches: for A, B, B, C and key B it is index 3, and one
    // step back gives the second B.
    if (descending) {
        auto back = index_->stepBackward(*t, pos_);
        if (!back) return back.status();
        on = *back;
    }
    if (!settle(on)) return false;
    // Only the given prefix is compared. On false the cursor may still be valid, standing on the
    // next entry in the tag's order.
    return std::string_view(key_).substr(0, key.size()) == key;
}

Result<bool> CdxCursor::seekEntry(std::string_view key, uint32_t recno) {
    auto hold = index_->holdRead();
    if (!hold) return hold.status();
    bool descending = false;
    auto t = tree(descending);
    if (!t) return t.status();
    if (key.size() != t->keyLength)
        return Status(ErrorCode::InvalidArgument, "seek key length does not match the tag");
    auto pos = index_->seekEntry(*t, key, recno);
    if (!pos) return pos.status();
    pos_ = *pos;
    // Must be worked out before the step back below, which moves pos_.
    const bool exact = pos_.index < pos_.leaf->size() && pos_.leaf->key(pos_.index) == key &&
                       pos_.leaf->recnos[pos_.index] == recno;
    bool on = pos_.index < pos_.leaf->size();
    // Without an exact match pos_ holds the next larger entry, but a descending tag continues with
    // the smaller one before it.
    if (descending && !exact) {
        auto back = index_->stepBackward(*t, pos_);
        if (!back) return back.status();
        on = *back;
    }
    settle(on);
    return exact;
}

}  // namespace kelvora::dbf
