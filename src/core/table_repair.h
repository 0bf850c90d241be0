#pragma once
// The built-in repair of a damaged table (the catalogue's `recover`); the text of a table's
// definition that the catalogue keeps for it (what `gendef` writes) is in core/table_definition.h.
//
// The repair works only from the table's own files and the stored definition: the header's record
// count is set from the file's size, field descriptors that cannot be read are rebuilt from the
// definition, a memo file that cannot be salvaged is made anew and memo pointers that lead nowhere
// are blanked. The repaired record file is written beside the old one and swapped in only when
// complete, so a failed or interrupted repair leaves the table as it was. Nothing from the
// catalogue is run.

#include <string>
#include <string_view>
#include <vector>

#include "core/table_definition.h"
#include "platform/dbf/header_format.h"
#include "platform/dbf/status.h"
#include "platform/dbf/table.h"
#include "platform/dbf/value.h"

namespace kelvora::core {

// What a repair kept: rows and memos as the damaged files had them and as the repaired table has
// them, and where copies of the damaged files are.
struct RepairReport {
    uint32_t rowsCounted = 0;  // the damaged header's count (0 when it did not read)
    uint32_t rowsKept = 0;
    uint32_t memosBefore = 0;  // rows with a memo pointer
    uint32_t memosKept = 0;    // of them, those whose memo reads
    std::string damagedCopies;
    uint64_t damagedBytes = 0;  // what that folder takes, the copies just made included
    [[nodiscard]] bool lostAny() const { return rowsKept < rowsCounted || memosKept < memosBefore; }
};

// Repairs the record and memo files of the table at `tablePath` (the exact path of its record
// file). An empty definition trusts the file's own field descriptors. Needs the table closed
// everywhere: the open byte is held exclusively for the whole repair (InUse when another process
// keeps the table open for more than a few seconds). Returns the rows the repaired table holds.
// First the damaged files are copied into the data folder's "damaged" folder under dated names
// (the latest kDamagedCopiesKept of each file are kept there).
// A memo file whose header does not read is kept with every block where it was, under the block
// size its memos read by (64 by default). `report`, when given, says what was kept.
[[nodiscard]] dbf::Result<uint32_t> recoverTable(const std::string& tablePath,
                                                 const std::vector<dbf::FieldSpec>& definition,
                                                 RepairReport* report = nullptr);

// Replaces the table's compound index file by the empty-index `image`, opens the table
// exclusively and rebuilds every tag from its rows.
[[nodiscard]] dbf::Status restoreIndex(const std::string& tablePath, const dbf::Bytes& image);

// Clears the header's claim of a compound index file (for a table that has no tags).
[[nodiscard]] dbf::Status dropIndexClaim(const std::string& tablePath);

// Opens the table exclusively without its index, waiting a few seconds while another station holds
// it for a moment.
[[nodiscard]] dbf::Result<dbf::Table> openExclusiveRetrying(const std::string& tablePath);

// Writes `bytes` to `path` through a temporary file renamed over it when complete.
[[nodiscard]] dbf::Status writeFileReplacing(const std::string& path, std::string_view bytes);
// The whole file, or NotFound / IoError.
[[nodiscard]] dbf::Result<std::string> readWholeFile(const std::string& path);

}  // namespace kelvora::core
