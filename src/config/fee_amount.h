#pragma once
// Amounts and rates of the fee schedules: exact decimals, read from rows and from masked boxes.

#include <string_view>

#include "core/record_fields.h"
#include "platform/dbf/decimal.h"
#include "platform/ui/number_mask.h"

namespace kelvora::config {

using Amount = dbf::Decimal;

[[nodiscard]] inline Amount amountOf(const dbf::WorkArea& area, std::string_view field) {
    return core::decimalOf(area, field);
}

// The exact number typed in a masked box (empty: 0).
[[nodiscard]] inline Amount amountOf(const ui::MaskedNumberEdit& box) {
    return box.decimalValue();
}

}  // namespace kelvora::config
