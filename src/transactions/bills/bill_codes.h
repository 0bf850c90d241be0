#pragma once
// The placeholder codes of the print texts. A code is "_" + group + two digits + "_" (the
// customer codes have no group: "_01_" to "_30_"); a group's slots are texts, and each code is
// replaced by its slot's text. For the fee groups "FM" and "FC" a range code "_FM01-03_" (capitals
// only, 9 characters) becomes the sum of those slots.

#include <span>
#include <string>
#include <string_view>

#include "platform/dbf/decimal.h"

namespace kelvora::transactions {

// Money in a slot: 8 characters with two decimals (STR(x, 8, 2)).
[[nodiscard]] std::string slotMoney(const dbf::Decimal& amount);

// `bvstr` with the codes of group `cdmf` ("SC", "SD", "SM", "FC", "FD", "FM", or empty for the
// customer codes) for slots 1 to `strcount` filled from `valstr` (slot n is valstr[n - 1]).
[[nodiscard]] std::string Bcode2Val(std::string_view cdmf, std::span<const std::string> valstr,
                                    std::string bvstr, int strcount);

// `text` without the lines (ended by CR, LF or CR LF) that hold the code of `group` and `slot`
// in any letter case: a summary line shown only for a value the bill does not have.
[[nodiscard]] std::string withoutLinesOfCode(const std::string& text, std::string_view group,
                                             int slot);

}  // namespace kelvora::transactions
