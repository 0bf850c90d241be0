#pragma once
// Scoped table state for the counters and marks: a record lock released however the scope ends
// (a failure while it is held never leaves other stations waiting; a wait for it shows the wait
// window and repaints), and the session's exact and
// deleted-row switches set for a lookup and put back afterwards.

#include "core/lock_waiting.h"
#include "platform/dbf/session_settings.h"
#include "platform/dbf/workarea.h"

namespace kelvora::core {

class HeldRecordLock {
  public:
    // Locks the current row of `area` (re-reading it once granted), waiting until granted with the
    // wait window naming the table while another station holds it.
    HeldRecordLock(core::RunState& state, dbf::WorkArea& area)
        : area_(area),
          recno_(area.recno()),
          heldBefore_(area.holdsRecordLock(recno_)),
          status_(core::lockRowWaiting(state, area)) {}
    // With dbf::LockWait::OneTry: LockRefused at once while another station holds the row.
    HeldRecordLock(dbf::WorkArea& area, dbf::LockWait wait)
        : area_(area),
          recno_(area.recno()),
          heldBefore_(area.holdsRecordLock(recno_)),
          status_(area.lockRecord(wait)) {}
    ~HeldRecordLock() { release(); }
    HeldRecordLock(const HeldRecordLock&) = delete;
    HeldRecordLock& operator=(const HeldRecordLock&) = delete;

    [[nodiscard]] const dbf::Status& status() const noexcept { return status_; }
    [[nodiscard]] bool held() const noexcept { return status_.ok() && !released_; }
    void release() {
        // A lock the caller held already stays the caller's.
        if (held() && !heldBefore_) area_.unlockRecord(recno_);
        released_ = true;
    }

  private:
    dbf::WorkArea& area_;
    uint32_t recno_;
    bool heldBefore_;
    dbf::Status status_;
    bool released_ = false;
};

// Exact comparison on and deleted rows shown, for lookups where every stored row counts.
class ExactLookup {
  public:
    explicit ExactLookup(dbf::SessionSettings& settings)
        : settings_(settings), exact_(settings.exact), hideDeleted_(settings.hideDeleted) {
        settings_.exact = true;
        settings_.hideDeleted = false;
    }
    ~ExactLookup() {
        settings_.exact = exact_;
        settings_.hideDeleted = hideDeleted_;
    }
    ExactLookup(const ExactLookup&) = delete;
    ExactLookup& operator=(const ExactLookup&) = delete;

  private:
    dbf::SessionSettings& settings_;
    bool exact_;
    bool hideDeleted_;
};

}  // namespace kelvora::core
