#pragma once
// The repair catalogue REBUILD: one row per data table with its definition (memo1), its tag list
// (memo2), the image of its empty compound index file (memo3) and its number of tags. The first row
// is the catalogue's own and names no table; its tool memos are kept but never run, since the
// repair and the definition writer are part of the program.

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_state.h"
#include "platform/dbf/header_format.h"

namespace kelvora::core {

inline constexpr std::string_view kCatalogueName = "REBUILD";

// The catalogue's layout (the widths of its text fields are ours).
[[nodiscard]] std::vector<dbf::FieldSpec> rebuildFields();

// A catalogue row as the repair and the pack read it.
struct CatalogueEntry {
    uint32_t recno = 0;
    std::string fileName;  // trimmed, upper case ("MERCH.DBF")
    std::string recOpts, genOpts;
    std::string definition;  // memo1
    std::string tagList;     // memo2
    std::string indexImage;  // memo3
    int tagCount = 0;
};

// "MERCH" or "merch.dbf " -> "MERCH.DBF": the name catalogue rows are matched by, exactly.
[[nodiscard]] std::string catalogueFileName(std::string_view tableOrFile);

// Every row of an open catalogue area in record order, deleted rows left out.
[[nodiscard]] dbf::Result<std::vector<CatalogueEntry>> readCatalogue(dbf::WorkArea& catalogue);

// Repairs one damaged table from its catalogue row; true when repaired (or when, once the repair
// turn came, the table opened without fault because another station had repaired it). Repairs are
// one at a time across stations: the catalogue's file lock is held for the whole repair.
// `failure`, when given, receives why a repair that ran did not complete (an IoError: a file or
// folder that could not be written, which is no damage).
// `opensAnyway`: the table opens but its rows showed damage (a memo pointer past the memo file),
// so the repair runs even though the table opens.
[[nodiscard]] bool rebuildats(RunState& rs, std::string_view alias, dbf::Status* failure = nullptr,
                              bool opensAnyway = false);

// Registers the selected, newly created (still empty) table in the catalogue: its row is replaced
// by one with the definition, the tag list, the tag count and the index image. The table is closed.
[[nodiscard]] dbf::Status rebuildinsert(RunState& rs, std::string_view file);

}  // namespace kelvora::core
