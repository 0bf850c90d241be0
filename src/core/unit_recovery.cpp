#include "core/unit_recovery.h"

#include <QStringList>
#include <map>
#include <optional>
#include <set>

#include "core/lock_waiting.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/startup_messages.h"
#include "core/unit_journal.h"
#include "core/unit_tables.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workarea_table_store.h"
#include "platform/os/files.h"

namespace kelvora::core {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

QString rowName(const JournalEntry& entry, uint32_t recno) {
    return q(entry.table) + QStringLiteral(" record ") + QString::number(recno);
}

// The before-image as a row, its memos from their texts.
dbf::Row beforeRow(const dbf::Table& table, const RowImage& image) {
    dbf::Row row;
    check(dbf::decodeRecord(table, image.record.data(), row, false));
    size_t memo = 0;
    for (int i = 0; i < table.fieldCount(); ++i)
        if (table.field(i).type == 'M' && memo < image.memos.size())
            row.values[static_cast<size_t>(i)] = dbf::Value::character(image.memos[memo++]);
    return row;
}

// Whether the row holds what this station wrote, wholly or in part: a memo is written before its
// record (and may reuse its blocks in place), so a kill between the two leaves the new memo text
// beside the old record.
bool heldByThisStation(const dbf::Table& table, const RowImage& now, const JournalEntry& entry) {
    if (!sameRecordBytes(table, now.record, entry.after.record) &&
        !sameRecordBytes(table, now.record, entry.before.record))
        return false;
    if (now.memos.size() != entry.after.memos.size() ||
        now.memos.size() != entry.before.memos.size())
        return false;
    for (size_t i = 0; i < now.memos.size(); ++i)
        if (now.memos[i] != entry.after.memos[i] && now.memos[i] != entry.before.memos[i])
            return false;
    return true;
}

// Puts back what it can; the rows it could not put back.
QStringList putBack(RunState& rs, const Journal& journal) {
    UnitTables tables(rs);
    std::set<std::pair<std::string, uint32_t>> rows;
    for (const JournalEntry& entry : journal.entries) {
        tables.use(entry.table);
        if (entry.kind == JournalEntry::Kind::Change) rows.insert({entry.table, entry.recno});
    }
    tables.borrowAll();
    for (const auto& [table, recno] : rows) {  // the unit's own lock order
        dbf::WorkArea& area = tables.area(table);
        auto count = area.recordCount();
        check(count.status());
        if (recno == 0 || recno > *count) continue;  // gone (a pack since): named below
        const bool heldBefore = area.holdsRecordLock(recno);
        check(lockRowWaiting(rs, area, recno));
        if (!heldBefore) tables.heldLock(table, recno);
    }
    QStringList notBack;
    std::map<std::string, std::set<uint32_t>> taken;
    for (const JournalEntry& entry : journal.entries) {
        dbf::WorkArea& area = tables.area(entry.table);
        dbf::Table& table = tables.table(entry.table);
        if (entry.kind == JournalEntry::Kind::Append) {
            auto found = findAppended(table, entry.recno, entry.after, taken[entry.table]);
            check(found.status());
            if (*found == 0) continue;  // never stored
            taken[entry.table].insert(*found);
            check(markDeleted(area, *found));
            continue;
        }
        auto count = table.recordCount();
        check(count.status());
        if (entry.recno == 0 || entry.recno > *count) {
            notBack << rowName(entry, entry.recno);
            continue;
        }
        auto now = readImage(table, entry.recno);
        check(now.status());
        if (sameRow(table, *now, entry.before)) continue;  // never written
        if (!heldByThisStation(table, *now, entry)) {
            notBack << rowName(entry, entry.recno);
            continue;
        }
        check(area.goTo(entry.recno));
        const dbf::Row current = area.row();
        check(writeRow(area, entry.recno, current, beforeRow(table, entry.before)));
    }
    check(tables.flushAll());
    return notBack;
}

QString undoneText(const Journal& journal, const QStringList& notBack) {
    const QString what = journal.caption.empty() ? QStringLiteral("A change") : q(journal.caption);
    if (journal.entries.empty())
        return what + QStringLiteral(" was not finished on this workstation and was not saved.");
    QString text =
        what + QStringLiteral(" was not finished on this workstation and has been undone.");
    for (const QString& row : notBack)
        text += QStringLiteral("\r") + row +
                QStringLiteral(" was changed at another workstation since and was not put back.");
    return text;
}

// A journal that cannot be read: kept aside, nothing applied.
QString keepAside(RunState& rs, const QString& path) {
    auto kept = os::Files::copyToNew(path, q(rs.localpath), QStringLiteral("UNDO-UNREADABLE.JNL"));
    QString text = QStringLiteral("The record of an unfinished change on this workstation (") +
                   path + QStringLiteral(") cannot be read, so nothing was undone.");
    if (kept) {
        check(os::Files::remove(path));
        text += QStringLiteral(" It has been kept as ") + *kept + QStringLiteral(".");
    } else {
        text += QStringLiteral(" It stays where it is: ") + os::Files::text(kept.status());
    }
    return text;
}

}  // namespace

QString recoverUnfinishedWork(RunState& rs) {
    const QString path = journalPath(rs);
    if (!os::Files::exists(path)) return {};
    auto bytes = os::Files::read(path);
    std::optional<Journal> journal;
    if (bytes) journal = parseJournal(*bytes);
    QString text;
    if (!journal) {
        text = keepAside(rs, path);
    } else {
        text = undoneText(*journal, putBack(rs, *journal));
        check(os::Files::remove(path));
    }
    rs.ui().box(text, msg::kNotice);
    return text;
}

}  // namespace kelvora::core
