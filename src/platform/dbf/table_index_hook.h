#pragma once
// How an index layer keeps itself in step with a table's rows.
//
// The index layer attaches one hook to an open Table (Table::attachIndexHook). The table then calls
// it for every row change, BEFORE the change reaches the record file and while the table holds the
// locks of the write (the row's record lock or the file lock; the header lock for appends), so the
// index can lock and update its own file in the same critical section. A hook that returns an
// error stops the write: the record file is left unchanged and the error goes to the caller.
//
// Record images are the full raw records (deleted flag first, table record length), as the field
// functions of field_codec.h read them. For an append `oldRecord` is empty.
//
// A table whose header announces a structural index (flag 0x01) refuses writes until a hook is
// attached, so its index can never fall out of step with the rows.

#include <cstdint>
#include <string_view>

#include "platform/dbf/status.h"

namespace kelvora::dbf {

class Table;

class TableIndexHook {
  public:
    virtual ~TableIndexHook() = default;

    enum class Change { Append, Replace, Delete, Recall };

    // One row is about to change. Delete and Recall differ from Replace only in the deleted flag.
    // The hook may read the table but must not write to it from here.
    [[nodiscard]] virtual Status beforeRecordWrite(Change change, uint32_t recno,
                                                   std::string_view oldRecord,
                                                   std::string_view newRecord) = 0;

    // The row's write that beforeRecordWrite saw is over: `written` tells whether it reached the
    // record file. When it did not, the hook takes its own change back as far as it can.
    [[nodiscard]] virtual Status afterRecordWrite(Change change, uint32_t recno,
                                                  std::string_view oldRecord,
                                                  std::string_view newRecord, bool written) {
        (void)change, (void)recno, (void)oldRecord, (void)newRecord, (void)written;
        return {};
    }

    // Every row was removed (zap); called after the record file is empty.
    [[nodiscard]] virtual Status afterZap() = 0;
    // Rows were removed and renumbered (pack); called after the new files are in place, with the
    // table open exclusively: rebuild from the table's rows.
    [[nodiscard]] virtual Status afterPack(Table& table) = 0;
    // Table::flush was called; the index writes what it buffered. (Closing the table does not call
    // the hook: the index layer closes its own file.)
    [[nodiscard]] virtual Status flush(bool sync) = 0;
};

}  // namespace kelvora::dbf
