#pragma once
// One unit of work over held rows of one or several tables: the rows are locked in a fixed order
// (table name, then record number) and re-read, each change runs on its re-read row and may
// refuse (then nothing is written and every lock is released), the before- and after-images go
// to the station's journal, the changes and appends are written through, the journal is removed
// and the locks released. A failed write puts the rows back while the locks are still held and
// is raised as the program's error; a kill leaves the journal, and the next start puts the rows
// back (recoverUnfinishedWork).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dbf/record_vars.h"
#include "platform/dbf/status.h"

namespace kelvora::core {

class RunState;

// Changes the row the area stands on (locked, re-read, buffered) with replace, deleteRow or
// recall: never commit, never move the pointer. False refuses the whole unit.
using RowChange = std::function<bool(dbf::WorkArea&)>;

enum class UnitOutcome {
    Written,
    Refused,      // a change refused its re-read row
    LockRefused,  // one try only: another station holds a row
    Gone,         // a row to change is no longer in its table
};

struct UnitResult {
    UnitOutcome outcome = UnitOutcome::Written;
    // The row that refused, was refused or is gone.
    std::string table;
    uint32_t recno = 0;
    [[nodiscard]] bool written() const noexcept { return outcome == UnitOutcome::Written; }
};

class UnitOfWork {
  public:
    // `caption` names the work to the user if it has to be undone ("Transaction 000123").
    UnitOfWork(RunState& rs, std::string caption);
    UnitOfWork(UnitOfWork&&) = default;
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    // One try for every lock instead of waiting with the wait window.
    void lockOnce() noexcept { wait_ = false; }

    // `table`: a table's name (any case) or the path of its file. Changes of one row run in the
    // order given, each on the row as the ones before left it.
    void change(std::string table, uint32_t recno, RowChange change);
    // A new row taking every field that has a value (or an override) of its name; the others
    // start blank. Returns its index for appended().
    size_t append(std::string table, dbf::Record values, dbf::Record overrides = {});
    // The values of an append not yet run, for a later change to the same new row.
    [[nodiscard]] dbf::Record& appendValues(size_t index) { return appends_.at(index).values; }
    [[nodiscard]] bool empty() const noexcept { return changes_.empty() && appends_.empty(); }

    // Locks, re-reads, changes, journals, writes through, releases. A failure of the engine is
    // raised (TableFailure) after the rows are put back. While a journal an undo could not finish
    // waits for the next start, every run is refused as the program's error.
    [[nodiscard]] UnitResult run();

    // The record number the append got (after run()).
    [[nodiscard]] uint32_t appended(size_t index) const { return appends_.at(index).recno; }

  private:
    struct Change {
        std::string table;
        uint32_t recno;
        RowChange change;
    };
    struct Append {
        std::string table;
        dbf::Record values;
        dbf::Record overrides;
        uint32_t recno = 0;
    };
    friend class UnitRun;

    RunState& rs_;
    std::string caption_;
    bool wait_ = true;
    std::vector<Change> changes_;
    std::vector<Append> appends_;
};

// Notes work begun whose rows a unit writes later (a transaction number drawn), so a start after
// a kill before them tells the user; the unit's run replaces the note with its journal.
void noteUnfinished(RunState& rs, const std::string& caption);

}  // namespace kelvora::core
