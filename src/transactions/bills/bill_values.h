#pragma once
// The values of one bill, as every bill layout receives them (beside the lines, the table Trx),
// and as the reprint store keeps them.

#include <string>

#include "core/report_values.h"

namespace kelvora::transactions {

struct BillValues {
    std::string trxtype;    // the type, trimmed
    std::string cusdat;     // the customer block
    std::string bv_str;     // the summary
    std::string lv_str;     // the legal footer
    std::string itemdat;    // the item text
    std::string pawntitle;  // the shop's legal title (Pawn, Paymt, Redeem, Buy)
    long long pbno = 0;     // the extra pawn/buy number, 0 when none
    std::string trxnum;
    std::string trxdate;
    std::string trxtime;
    std::string origtrx;
    std::string origdatec;
    int copies = 1;  // of the type's print texts; 1 when the type has no row
};

// The named values a bill layout reads.
[[nodiscard]] core::ReportValues reportValuesOf(const BillValues& values);

}  // namespace kelvora::transactions
