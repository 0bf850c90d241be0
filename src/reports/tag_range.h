#pragma once
// The reports' reads through a table's tags: the tag made current, and the rows whose keys lie in
// a range, without visiting any other row.

#include <cstdint>
#include <vector>

#include "platform/dbf/value.h"
#include "platform/dbf/workarea.h"

namespace kelvora::reports {

// `tag` made the area's order; a table without it is an unexpected failure.
[[nodiscard]] dbf::Order& tagOrder(dbf::WorkArea& area, const char* tag);

// The record numbers whose key lies from `from` to `to`, in tag order.
[[nodiscard]] std::vector<uint32_t> keyRange(dbf::Order& order, const dbf::Value& from,
                                             const dbf::Value& to);

}  // namespace kelvora::reports
