#pragma once
// The meaning of the bits of the shop record's PARAMS.flags. The records themselves (LOCAL in the
// program folder, PARAMS in the data folder) are defined in core, which reads their fields; their
// names are brought in here for the code that edits them.

#include "core/core_tables.h"

namespace kelvora::config {

// Bits of PARAMS.flags: bit n is bit n mod 8 of character n div 8 + 1, lowest bit first.
enum class ParamsFlag : int {
    RenewFromTrxDate = 0,
    CalcBeforeDefaultDate = 1,
    Alphanumeric = 3,
    ExtraPawnBuyNumbers = 4,
    KeepVoidHistory = 5,
    ShowPrincipalPayment = 8,
    ShowItemRetail = 9,
    PoliceReportPawnBuyNumbers = 10,
    SmallReceiptPrinter = 11,
    FourDigitYearsShortColours = 12,  // also "Use only 3 chars for eye/hair color"
};
static_assert(core::kFlagsWidth * 8 > static_cast<int>(ParamsFlag::FourDigitYearsShortColours));

using core::kFlagsWidth;
using core::localTable;
using core::noFlags;
using core::paramsTable;

}  // namespace kelvora::config
