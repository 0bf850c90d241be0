#pragma once
// The workstation record LOCAL (in the program folder) and the shop record PARAMS (in the data
// folder), with the meaning of the bits of PARAMS.flags. Both hold exactly one row.

#include "core/table_definition.h"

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

// Width of PARAMS.flags: bit 12 is the highest in use, so at least two characters.
inline constexpr int kFlagsWidth = 4;

// A flags value with no bit set (a blank field would read as bits 5 and 13 set).
[[nodiscard]] inline std::string noFlags() {
    return std::string(kFlagsWidth, '\0');
}

[[nodiscard]] core::TableDefinition localTable();
[[nodiscard]] core::TableDefinition paramsTable();

void registerTables(core::TableCatalog& catalog);

}  // namespace kelvora::config
