// Work-area changes: replace, delete marks, appends, locks and row buffering.
#include "platform/dbf/cursor_store.h"
#include "platform/dbf/session_settings.h"
#include "platform/dbf/workarea.h"

namespace kelvora::dbf {

// Reports through tookLock whether a lock was really taken, and the same flag must go to
// autoUnlock(). A lock the caller already holds is thus neither requested again nor released after
// the write. Unshared stores and a held file lock need no record lock.
Status WorkArea::autoLock(uint32_t recno, bool& tookLock) {
    tookLock = false;
    if (!store_->shared() || fileLocked_ || heldLocks_.count(recno) > 0) return {};
    if (Status s = store_->lockRecord(recno, settings_.lockWait); !s) return s;
    tookLock = true;
    return {};
}

void WorkArea::autoUnlock(uint32_t recno, bool tookLock) {
    if (tookLock) store_->unlockRecord(recno);
}

Status WorkArea::lockRecord(LockWait wait) {
    if (eof_) return {ErrorCode::InvalidArgument, "no current row to lock in " + alias_};
    return lockRecord(recno_, wait);
}

Status WorkArea::lockRecord(uint32_t recno, LockWait wait) {
    // A record already locked is not requested from the store again, but the re-read below still
    // happens.
    if (heldLocks_.count(recno) == 0) {
        if (Status s = store_->lockRecord(recno, wait); !s) return s;
        heldLocks_.insert(recno);
    }
    // Every lock, re-read: the row may have changed while we waited.
    if (!eof_ && recno == recno_ && !pending_) return refresh();
    return {};
}

void WorkArea::unlockRecord(uint32_t recno) {
    if (heldLocks_.erase(recno) == 0) return;
    // The explicit lock is forgotten here while the store keeps the record locked; commit() or
    // revert() then finds no held lock and releases it.
    if (bufferLock_ && recno == recno_) return;  // still needed by the pending row
    store_->unlockRecord(recno);
}

Status WorkArea::lockFile(LockWait wait) {
    if (fileLocked_) return {};
    if (Status s = store_->lockFile(wait); !s) return s;
    fileLocked_ = true;
    return {};
}

void WorkArea::unlockAll() {
    for (uint32_t r : heldLocks_)
        store_->unlockRecord(r);
    heldLocks_.clear();
    // Pending changes survive this. With bufferLock_ cleared, a later commit() takes a lock of its
    // own for the write.
    if (bufferLock_) {
        store_->unlockRecord(recno_);
        bufferLock_ = false;
    }
    if (fileLocked_) {
        store_->unlockFile();
        fileLocked_ = false;
    }
}

Status WorkArea::checkWritable() const {
    if (readOnly_) return {ErrorCode::InvalidArgument, alias_ + " is read-only"};
    return {};
}

Status WorkArea::beginChange() {
    // Only the first change loads the buffer; reading the row again would throw away the earlier
    // changes to it.
    if (pending_) return {};
    if (buffering_ == Buffering::PessimisticRow && store_->shared() && !fileLocked_ &&
        heldLocks_.count(recno_) == 0) {
        if (Status s = store_->lockRecord(recno_, settings_.lockWait); !s) return s;
        // Marks the lock as owned by the buffer, so commit() and revert() know they must release
        // it. It stays false when an explicit record or file lock already covers the row.
        bufferLock_ = true;
    }
    // The buffer starts from the row as it is now (fresh after the lock).
    Row row;
    if (Status s = store_->read(recno_, row); !s) {
        if (bufferLock_) store_->unlockRecord(recno_);
        bufferLock_ = false;
        return s;
    }
    stored_ = view_ = row;
    changed_.assign(columns().size(), false);
    pendingDeleted_ = false;
    pending_ = true;
    return {};
}

Status WorkArea::changeFields(const std::vector<std::pair<size_t, Value>>& changes) {
    if (Status s = checkWritable(); !s) return s;
    if (eof_) return {ErrorCode::InvalidArgument, "no current row in " + alias_ + " (end of file)"};
    // All values are fitted before anything is locked or changed, so one value that does not fit
    // leaves the whole row untouched.
    std::vector<std::pair<size_t, Value>> fitted;
    for (const auto& [i, value] : changes) {
        auto v = fitToColumn(columns()[i], value);
        if (!v) return v.status();
        fitted.emplace_back(i, std::move(*v));
    }
    if (buffering_ != Buffering::None) {
        if (Status s = beginChange(); !s) return s;
        for (auto& [i, v] : fitted) {
            view_.values[i] = std::move(v);
            changed_[i] = true;
        }
        return {};
    }
    bool took = false;
    if (Status s = autoLock(recno_, took); !s) return s;
    Row row;
    // Read again under the lock, so that the new values are laid over the row's latest content and
    // not over what this area last saw. The mask tells the store which fields were changed.
    Status s = store_->read(recno_, row);
    std::vector<bool> mask(columns().size(), false);
    if (s) {
        for (auto& [i, v] : fitted) {
            row.values[i] = std::move(v);
            mask[i] = true;
        }
        s = store_->write(recno_, row, mask);
    }
    // Runs whether or not the read and write succeeded, so a failure does not leave the record
    // locked.
    autoUnlock(recno_, took);
    if (!s) return s;
    // Brings the view, the order entry and the child areas in line with what was written.
    return refresh();
}

Status WorkArea::replace(std::string_view name, const Value& value) {
    return replace({FieldAssignment{std::string(name), value}});
}

Status WorkArea::replace(const std::vector<FieldAssignment>& assignments) {
    std::vector<std::pair<size_t, Value>> changes;
    for (const auto& a : assignments) {
        const int i = findColumn(columns(), a.field);
        if (i < 0) return {ErrorCode::InvalidArgument, "no field " + a.field + " in " + alias_};
        if (a.expression.empty()) {
            changes.emplace_back(static_cast<size_t>(i), a.value);
            continue;
        }
        // Every expression is evaluated before any field changes. With A = 1 and B = 2, assigning
        // B to A and A to B in one call gives A = 2 and B = 1, a true swap.
        auto v = evaluate(a.expression);  // on the row as this area sees it now
        if (!v) return v.status();
        changes.emplace_back(static_cast<size_t>(i), std::move(*v));
    }
    return changeFields(changes);
}

Status WorkArea::replaceAt(size_t position, const Value& value) {
    if (position >= columns().size())
        return {ErrorCode::InvalidArgument, "no field at that position in " + alias_};
    return changeFields({{position, value}});
}

Status WorkArea::setDeletedMark(bool deleted) {
    if (Status s = checkWritable(); !s) return s;
    if (eof_) return {ErrorCode::InvalidArgument, "no current row in " + alias_ + " (end of file)"};
    if (buffering_ != Buffering::None) {
        if (Status s = beginChange(); !s) return s;
        view_.deleted = deleted;
        // Recorded apart from changed_, which covers fields only, so that commit() and refresh()
        // know the mark belongs to the buffer.
        pendingDeleted_ = true;
        return {};
    }
    bool took = false;
    if (Status s = autoLock(recno_, took); !s) return s;
    Status s = store_->setDeleted(recno_, deleted);
    autoUnlock(recno_, took);
    if (!s) return s;
    return refresh();
}

Status WorkArea::deleteRow() {
    return setDeletedMark(true);
}
Status WorkArea::recall() {
    return setDeletedMark(false);
}

Result<uint32_t> WorkArea::appendBlank() {
    return appendRow(blankRow(), std::vector<bool>(columns().size(), false));
}

Result<uint32_t> WorkArea::appendRow(const Row& row) {
    return appendRow(row, {});
}

Result<uint32_t> WorkArea::appendRow(const Row& row, const std::vector<bool>& given) {
    if (Status s = checkWritable(); !s) return s;
    if (Status s = leaveRow(); !s) return s;
    auto recno = given.empty() ? store_->append(row) : store_->appendGiven(row, given);
    if (!recno) return recno.status();
    if (Status s = goTo(*recno); !s) return s;
    return *recno;
}

Status WorkArea::commit() {
    if (!pending_) return {};
    bool took = false;
    // A pessimistic buffer has held its lock since the first change, so a lock is taken here only
    // for the other cases.
    if (!bufferLock_)
        if (Status s = autoLock(recno_, took); !s) return s;
    Status s = store_->write(recno_, view_, changed_);
    // The deleted mark goes through its own store call, and only after the fields were written.
    if (s && pendingDeleted_) s = store_->setDeleted(recno_, view_.deleted);
    autoUnlock(recno_, took);
    if (!s) return s;  // the buffer stays pending: the caller may fix it or revert
    // Must be cleared before refresh(), which would otherwise lay the buffered values over the row
    // again and leave the order entry and children unmoved.
    pending_ = false;
    pendingDeleted_ = false;
    changed_.assign(columns().size(), false);
    if (bufferLock_) {
        // An explicit lock on the same record outlives the buffer and stays until it is unlocked.
        if (heldLocks_.count(recno_) == 0) store_->unlockRecord(recno_);
        bufferLock_ = false;
    }
    return refresh();
}

void WorkArea::revert() {
    if (!pending_) return;
    pending_ = false;
    pendingDeleted_ = false;
    changed_.assign(columns().size(), false);
    // The store is not read: stored_ is the row without the buffered changes. The order entry
    // needs no update, since buffering did not alter it.
    view_ = stored_;
    if (bufferLock_) {
        if (heldLocks_.count(recno_) == 0) store_->unlockRecord(recno_);
        bufferLock_ = false;
    }
}

Status WorkArea::leaveRow() {
    return commit();
}

Status WorkArea::setBuffering(Buffering mode) {
    // If the pending row cannot be written, the old mode stays in force and the changes stay
    // buffered.
    if (Status s = commit(); !s) return s;
    buffering_ = mode;
    return {};
}

Status WorkArea::zap() {
    if (Status s = checkWritable(); !s) return s;
    // All rows are about to go, so pending changes are dropped instead of written.
    revert();
    if (Status s = store_->zap(); !s) return s;
    return goTop();
}

Status WorkArea::pack() {
    if (Status s = checkWritable(); !s) return s;
    // Committed first so that a buffered delete mark or recall counts when deleted rows are
    // removed. Packing can renumber the remaining rows, so the pointer restarts from the top.
    if (Status s = commit(); !s) return s;
    if (Status s = store_->pack(); !s) return s;
    return goTop();
}

Status WorkArea::flush() {
    if (Status s = commit(); !s) return s;
    return store_->flush();
}

Status WorkArea::close() {
    Status s = commit();
    if (!s) revert();  // a row that cannot be written is dropped rather than kept forever
    // Locks are released and the store flushed even after a failed commit.
    unlockAll();
    Status f = store_->flush();
    // The commit error takes precedence; a flush error is reported only when the commit succeeded.
    return s ? f : s;
}

}  // namespace kelvora::dbf
