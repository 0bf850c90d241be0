#pragma once
// The texts of a bill: the type's print-texts row, the dates as a bill writes them (bit 12 of
// PARAMS.flags: four-digit years, else two), the thirty customer codes of the party's VENDORS row
// and the customer block (GetVendorsData).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_state.h"
#include "transactions/bills/bill_values.h"
#include "transactions/tables/trx_types.h"

namespace kelvora::transactions {

struct PrintTexts {
    std::string key;      // trx_type as stored
    std::string trxname;  // as stored (blank-padded)
    std::string title_str;
    std::string bvalue_str;
    std::string trx_fnote;
    int copies = 1;
};

// The TRXPARAM row of a type name (or "Void  ", "X-defs"); nullopt when there is none.
[[nodiscard]] std::optional<PrintTexts> printTextsOf(core::RunState& rs, std::string_view type);

// Bit 12 of PARAMS.flags: four-digit years and three-letter colour names.
[[nodiscard]] bool fourDigitBillYears(core::RunState& rs);
// A date as a bill writes it; blanks in the date's shape for the empty date.
[[nodiscard]] std::string billDate(dbf::Date date, bool fourDigits);

// Whether a type's bill carries the customer title and the legal title (Pawn, Paymt, Redeem, Buy).
[[nodiscard]] bool titledType(std::optional<TrxType> type);
// The bill's party: cust_no for LayAw, LaSale, LaPmt, Sale and Refund, vend_no for the others.
[[nodiscard]] bool partyIsCustomer(std::optional<TrxType> type);

// The values of customer codes 01 to 30 from the current row of `vendors`; `customerTitle` is
// code 29.
[[nodiscard]] std::vector<std::string> customerCodeValues(const dbf::WorkArea& vendors,
                                                          bool fourDigits,
                                                          const std::string& customerTitle);

// Whether a layout of that name is in the data or program folder (PCu, PBCu).
[[nodiscard]] bool shopLayoutExists(core::RunState& rs, std::string_view name);
// LOCAL's fields the bill reads.
struct BillStation {
    int form = 1;  // 1 TransGr, 2 TransTxt, 3 TransCu
    std::string invPrinter;
    std::string pbPrinter;
};
[[nodiscard]] BillStation billStation(core::RunState& rs);

// Fills cusdat and pawntitle for the party `partyNo` (frames cusdat and bv_str for the text
// layout).
void GetVendorsData(core::RunState& rs, BillValues& values, int partyNo);

}  // namespace kelvora::transactions
