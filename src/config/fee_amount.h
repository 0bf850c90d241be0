#pragma once
// Amounts and rates of the fee schedules as the editor reads them from its rows.

#include <string_view>

#include "core/record_fields.h"

namespace kelvora::config {

using Amount = double;

[[nodiscard]] inline Amount amountOf(const dbf::WorkArea& area, std::string_view field) {
    return core::numberOf(area, field);
}

}  // namespace kelvora::config
