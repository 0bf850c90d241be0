#include "core/unit_of_work.h"

#include <map>
#include <optional>

#include "core/library_tables.h"
#include "core/lock_waiting.h"
#include "core/record_fields.h"
#include "core/table_failure.h"
#include "core/unit_journal.h"
#include "core/unit_tables.h"
#include "platform/dbf/cursor_store.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/table.h"
#include "platform/os/files.h"

namespace kelvora::core {

namespace {

// A row the unit changes: as re-read under its lock and as the changes left it.
struct HeldRow {
    std::string table;
    uint32_t recno = 0;
    dbf::Row before;
    dbf::Row after;
    RowImage beforeImage;
    bool attempted = false;  // its write was started
};

struct NewRow {
    std::string table;
    dbf::Row row;
    uint32_t startCount = 0;  // the table's record count before the unit wrote anything
    bool attempted = false;
};

RowImage afterImage(const dbf::Table& table, std::string record, const dbf::Row& row,
                    const dbf::Row* before) {
    RowImage image;
    const auto& fields = table.fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        const dbf::Value& v = row.values[i];
        if (fields[i].type == 'M') {
            image.memos.push_back(v.type() == dbf::ValueType::Character ? v.bytes() : "");
        } else if (before == nullptr || !sameValue(before->values[i], v)) {
            check(dbf::setFieldValue(table.header(), fields[i], record.data(), v));
        }
    }
    record[0] = row.deleted ? '*' : ' ';
    image.record = std::move(record);
    return image;
}

dbf::Row rowFrom(const dbf::WorkArea& area, const dbf::Record& values,
                 const dbf::Record& overrides) {
    dbf::Row row;
    for (const auto& column : area.columns()) {
        const dbf::Value* v = overrides.find(column.name);
        if (v == nullptr) v = values.find(column.name);
        if (v == nullptr) {
            row.values.push_back(dbf::blankValue(column));
            continue;
        }
        auto fitted = dbf::fitToColumn(column, *v);
        check(fitted.status());
        row.values.push_back(std::move(*fitted));
    }
    return row;
}

// What a failed undo left in the journal: the caption of its work, or nullopt when there is none
// (a note of work begun counts as none: it is replaced).
std::optional<std::string> workLeft(const QString& path) {
    if (!os::Files::exists(path)) return std::nullopt;
    auto bytes = os::Files::read(path);
    const std::optional<Journal> journal = bytes ? parseJournal(*bytes) : std::nullopt;
    if (journal && journal->entries.empty()) return std::nullopt;
    return journal && !journal->caption.empty() ? journal->caption : "A change";
}

// A table's name in one spelling, so a row is held once; a path to a table file as given.
std::string tableKey(std::string table) {
    return table.find('/') == std::string::npos ? dbf::upperAscii(table) : table;
}

}  // namespace

UnitOfWork::UnitOfWork(RunState& rs, std::string caption) : rs_(rs), caption_(std::move(caption)) {}

void UnitOfWork::change(std::string table, uint32_t recno, RowChange change) {
    changes_.push_back({tableKey(std::move(table)), recno, std::move(change)});
}

size_t UnitOfWork::append(std::string table, dbf::Record values, dbf::Record overrides) {
    appends_.push_back({tableKey(std::move(table)), std::move(values), std::move(overrides)});
    return appends_.size() - 1;
}

// One run of a unit: the borrowed tables and the held rows, given back however it ends.
class UnitRun {
  public:
    explicit UnitRun(UnitOfWork& unit) : unit_(unit), tables_(unit.rs_) {}

    UnitResult run() {
        for (const auto& c : unit_.changes_)
            tables_.use(c.table);
        for (const auto& a : unit_.appends_)
            tables_.use(a.table);
        tables_.borrowAll();
        if (auto refused = lockRows(); !refused.written()) return refused;
        if (auto refused = applyChanges(); !refused.written()) return refused;
        prepareAppends();
        write();
        return {};
    }

  private:
    HeldRow& held(const std::string& table, uint32_t recno) { return rows_[{table, recno}]; }

    UnitResult lockRows() {
        for (const auto& c : unit_.changes_)
            rows_.try_emplace({c.table, c.recno});
        for (auto& [key, row] : rows_) {  // in table name, then record number order
            row.table = key.first;
            row.recno = key.second;
            dbf::WorkArea& area = tables_.area(row.table);
            auto count = area.recordCount();
            check(count.status());
            if (row.recno == 0 || row.recno > *count)
                return {UnitOutcome::Gone, row.table, row.recno};
            check(area.goTo(row.recno));
            const bool heldBefore = area.holdsRecordLock(row.recno);
            const dbf::Status locked = unit_.wait_
                                           ? lockRowWaiting(unit_.rs_, area, row.recno)
                                           : area.lockRecord(row.recno, dbf::LockWait::OneTry);
            if (locked.code() == dbf::ErrorCode::LockRefused)
                return {UnitOutcome::LockRefused, row.table, row.recno};
            check(locked);
            if (!heldBefore) tables_.heldLock(row.table, row.recno);
            check(area.goTo(row.recno));  // read afresh under the lock
            row.before = area.row();
            row.after = row.before;
            auto image = readImage(tables_.table(row.table), row.recno);
            check(image.status());
            row.beforeImage = std::move(*image);
        }
        return {};
    }

    UnitResult applyChanges() {
        for (const auto& c : unit_.changes_) {
            HeldRow& row = held(c.table, c.recno);
            dbf::WorkArea& area = tables_.area(c.table);
            check(area.goTo(c.recno));
            check(putInBuffer(area, row.before, row.after));
            const bool accepted = c.change(area);
            if (area.recno() != c.recno)
                throw os::ProgramError(QString::fromStdString(
                    "a change of " + c.table + " moved off its row " + std::to_string(c.recno)));
            if (accepted) row.after = area.row();
            area.revert();
            if (!accepted) return {UnitOutcome::Refused, c.table, c.recno};
        }
        return {};
    }

    void prepareAppends() {
        for (const auto& a : unit_.appends_) {
            dbf::WorkArea& area = tables_.area(a.table);
            NewRow row{a.table, rowFrom(area, a.values, a.overrides)};
            auto count = area.recordCount();
            check(count.status());
            row.startCount = *count;
            newRows_.push_back(std::move(row));
        }
    }

    Journal journal() const {
        Journal journal{unit_.caption_, {}};
        for (const auto& [key, row] : rows_) {
            if (!rowChanged(row.before, row.after)) continue;
            const dbf::Table& table = tables_.table(row.table);
            journal.entries.push_back(
                {JournalEntry::Kind::Change, row.table, row.recno, row.beforeImage,
                 afterImage(table, row.beforeImage.record, row.after, &row.before)});
        }
        for (const NewRow& row : newRows_) {
            const dbf::Table& table = tables_.table(row.table);
            journal.entries.push_back({JournalEntry::Kind::Append,
                                       row.table,
                                       row.startCount,
                                       {},
                                       afterImage(table, table.blankRecord(), row.row, nullptr)});
        }
        return journal;
    }

    void write() {
        const Journal done = journal();
        const QString path = journalPath(unit_.rs_);
        if (done.entries.empty()) {
            check(os::Files::remove(path));  // a note of this work, nothing to write
            return;
        }
        journal_ = done;
        if (dbf::Status s = writeJournal(path, done); !s) {
            (void)os::Files::remove(path);  // in place but maybe not on the disk: nothing was done
            throw TableFailure(s);
        }
        dbf::Status status = writeAll();
        if (status) {
            status = os::Files::remove(path);
            if (status) return;
        }
        // The rows are put back while the locks are held; a journal the undo could not finish
        // is left for the next start.
        if (undo()) {
            (void)os::Files::remove(path);
            throw TableFailure(status);
        }
        throw TableFailure(dbf::Status(
            status.code(), status.message() + "\rThe changes could not be undone here; they are "
                                              "undone when Kelvora is started again."));
    }

    dbf::Status writeAll() {
        for (auto& [key, row] : rows_) {
            if (!rowChanged(row.before, row.after)) continue;
            row.attempted = true;
            if (dbf::Status s = writeRow(tables_.area(row.table), row.recno, row.before, row.after);
                !s)
                return s;
        }
        for (size_t i = 0; i < newRows_.size(); ++i) {
            NewRow& row = newRows_[i];
            row.attempted = true;
            auto added = tables_.area(row.table).appendRow(row.row);
            if (!added) return added.status();
            unit_.appends_[i].recno = *added;
        }
        return tables_.flushAll();
    }

    bool undo() {
        bool whole = true;
        for (auto& [key, row] : rows_) {
            if (!row.attempted) continue;
            dbf::WorkArea& area = tables_.area(row.table);
            area.revert();
            whole = writeRow(area, row.recno, row.after, row.before).ok() && whole;
        }
        for (size_t i = 0; i < newRows_.size(); ++i) {
            NewRow& row = newRows_[i];
            if (!row.attempted) continue;
            dbf::WorkArea& area = tables_.area(row.table);
            area.revert();
            uint32_t recno = unit_.appends_[i].recno;
            if (recno == 0) {
                // A failed append may still have stored its row: found by its bytes.
                auto found = findAppended(tables_.table(row.table), row.startCount,
                                          journal_.entries[appendEntry(i)].after, {});
                if (!found) {
                    whole = false;
                    continue;
                }
                recno = *found;  // 0: it was never stored
            }
            if (recno != 0) whole = markDeleted(area, recno).ok() && whole;
        }
        return tables_.flushAll().ok() && whole;
    }

    size_t appendEntry(size_t i) const { return journal_.entries.size() - newRows_.size() + i; }

    UnitOfWork& unit_;
    UnitTables tables_;
    std::map<std::pair<std::string, uint32_t>, HeldRow> rows_;
    std::vector<NewRow> newRows_;
    Journal journal_;
};

void noteUnfinished(RunState& rs, const std::string& caption) {
    const QString path = journalPath(rs);
    if (workLeft(path)) return;  // kept for the start; the unit's run refuses
    // Only a message hangs on the note, so it need not survive the system's own crash: a kill
    // leaves it whole, and it costs no sync.
    check(writeJournal(path, Journal{caption, {}}, dbf::Durability::KillSafe));
}

UnitResult UnitOfWork::run() {
    // Nothing else is changed before the start has undone what a failed undo left.
    if (auto left = workLeft(journalPath(rs_)))
        throw os::ProgramError(QString::fromStdString(*left) +
                               QStringLiteral(" could not be undone on this workstation. Start "
                                              "Kelvora again so that it is undone before anything "
                                              "else is changed."));
    UnitRun run(*this);
    return run.run();
}

}  // namespace kelvora::core
