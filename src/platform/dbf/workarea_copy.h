#pragma once
// Copies between work areas and table files, by field name.
//
// copyToTable writes the rows an area shows (its filter and the deleted-row switch, in its current
// order; optionally only those for which `condition` holds) into a NEW table pair at `path`, memos
// and deleted marks included: a cursor written out as a transfer file, for instance. The target
// must not exist (AlreadyExists); on failure nothing is left behind.
//
// appendRowsFrom appends to `target` the rows `source` shows for which `condition` holds, field by
// field name (text cut to the target's widths; fields the source lacks start empty).
// Both leave `source` at EOF, as a scope command does.

#include <string_view>

#include "platform/dbf/workarea.h"

namespace kelvora::dbf {

[[nodiscard]] Result<uint32_t> copyToTable(WorkArea& source, std::string_view path,
                                           std::string_view condition = {});
[[nodiscard]] Result<uint32_t> appendRowsFrom(WorkArea& target, WorkArea& source,
                                              std::string_view condition = {});

}  // namespace kelvora::dbf
