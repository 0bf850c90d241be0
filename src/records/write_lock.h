#pragma once
// A record lock taken for one write (the row is read again once it is granted) and released
// however the write ends; a lock the caller held already stays the caller's. While another
// station holds the row the wait shows the wait window naming the table and repaints.

#include "core/lock_waiting.h"
#include "platform/dbf/workarea.h"

namespace kelvora::records {

class WriteLock {
  public:
    // Waits until granted.
    WriteLock(core::RunState& state, dbf::WorkArea& area, uint32_t recno)
        : area_(area),
          recno_(recno),
          heldBefore_(area.holdsRecordLock(recno)),
          status_(core::lockRowWaiting(state, area, recno)) {}
    // With dbf::LockWait::OneTry: LockRefused at once while another station holds the row.
    WriteLock(dbf::WorkArea& area, uint32_t recno, dbf::LockWait wait)
        : area_(area),
          recno_(recno),
          heldBefore_(area.holdsRecordLock(recno)),
          status_(area.lockRecord(recno, wait)) {}
    ~WriteLock() {
        if (status_.ok() && !heldBefore_) area_.unlockRecord(recno_);
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    [[nodiscard]] const dbf::Status& status() const { return status_; }

  private:
    dbf::WorkArea& area_;
    uint32_t recno_;
    bool heldBefore_;
    dbf::Status status_;
};

}  // namespace kelvora::records
