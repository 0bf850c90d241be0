#pragma once
// The journal of a unit of work: what its rows held before and will hold after, written to the
// station's program folder before the first shared write and removed once every write is
// through, so a start after a kill can put the rows back. A row's image is its raw record bytes
// (deleted flag first) with its memo texts beside them: a memo's block number says nothing once
// the memo file has reused the block.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dbf/replace_file.h"
#include "platform/dbf/status.h"

namespace kelvora::dbf {
class Table;
}

namespace kelvora::core {

class RunState;

struct RowImage {
    std::string record;              // raw record bytes, deleted flag first
    std::vector<std::string> memos;  // the memo fields' texts, in field order
};

struct JournalEntry {
    enum class Kind : uint8_t { Change = 1, Append = 2 };
    Kind kind = Kind::Change;
    std::string table;
    // A change: its row. An append: the record count before the unit wrote anything, so the row
    // it got lies after it (appends get their numbers only when written).
    uint32_t recno = 0;
    RowImage before;  // changes only
    RowImage after;
};

struct Journal {
    std::string caption;  // names the transaction to the user, e.g. "Transaction 000123"
    std::vector<JournalEntry> entries;
};

// UNDO.JNL in the station's program folder.
[[nodiscard]] QString journalPath(const RunState& rs);

// Written whole through os::Files::replace (synced); read back checked, nullopt when the bytes
// are not a whole journal.
[[nodiscard]] dbf::Status writeJournal(const QString& path, const Journal& journal,
                                       dbf::Durability durability = dbf::Durability::Synced);
[[nodiscard]] std::optional<Journal> parseJournal(const QByteArray& bytes);

// Row `recno` of `table` as stored now, its memo texts read.
[[nodiscard]] dbf::Result<RowImage> readImage(dbf::Table& table, uint32_t recno);
// Whether two images of `table` hold the same row: every byte but the memo fields' block numbers
// (the memo texts compared instead, when `withMemos`) and autoincrement values.
[[nodiscard]] bool sameRecordBytes(const dbf::Table& table, const std::string& a,
                                   const std::string& b);
[[nodiscard]] bool sameRow(const dbf::Table& table, const RowImage& a, const RowImage& b);

}  // namespace kelvora::core
