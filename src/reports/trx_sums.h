#pragma once
// The sums of the transaction report (GetSums) over the counted HISTORY rows: the rows neither
// deleted nor voided, within the dates (none for "All", one day when both dates are equal), of one
// customer (by `vend_no` or `cust_no`, a row counted once) or of all. Rows are found through the
// tags: the `date` tag for a range, `cust_no` and `vend_no` for one customer, one pass for "All".

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_state.h"
#include "platform/dbf/decimal.h"
#include "platform/dbf/value.h"

namespace kelvora::reports {

// The report's transaction types in report order, with their titles (17 characters,
// right-aligned), whether their amounts count in the totals and whether they are paid out.
struct ReportType {
    std::string_view type;
    std::string_view title;
    bool counted;
    bool paidOut;
};
inline constexpr int kReportTypeCount = 12;
inline constexpr std::array<ReportType, kReportTypeCount> kReportTypes{{
    {"Refund", "          Refunds", true, true},
    {"Buy", "             Buys", true, true},
    {"Pawn", "            Pawns", true, true},
    {"Paymt", "    Pawn Payments", true, false},
    {"Redeem", "     Pawn Redeems", true, false},
    {"Fees", "        Pawn Fees", true, false},
    {"Delinq", "      Delinquents", false, false},
    {"Sale", "            Sales", true, false},
    {"LayAw", "        Lay Aways", true, false},
    {"LaSale", "   Lay Away Sales", true, false},
    {"LaPmt", "Lay Away Payments", true, false},
    {"Confis", "    Confiscations", false, false},
}};
enum TypeIndex {
    kRefund,
    kBuy,
    kPawn,
    kPaymt,
    kRedeem,
    kFees,
    kDelinq,
    kSale,
    kLayAw,
    kLaSale,
    kLaPmt,
    kConfis
};

// The index of a stored type (trailing blanks aside) in report order; -1 for the types the report
// leaves out (PrPmt, Scrap, ...).
[[nodiscard]] int reportTypeIndex(std::string_view trxType);

struct TrxRange {
    bool all = false;  // no date condition
    dbf::Date first;
    dbf::Date last;
    int customer = 0;  // 0: all customers and vendors
};

// One counted row, as the lines need it.
struct CountedRow {
    uint32_t recno = 0;
    int type = 0;  // the report index
    std::string trxNo;
    std::string itemNo;
    dbf::Date date;
    int custNo = 0;
    int vendNo = 0;
    int userNo = 0;
    int userNo0 = 0;
    dbf::Decimal amount;
    dbf::Decimal tax;
    dbf::Decimal cost;
};

struct TrxSums {
    // Per type, the sums as stored (not negated) and the number of counted rows.
    std::array<dbf::Decimal, kReportTypeCount> amount{};
    std::array<dbf::Decimal, kReportTypeCount> cost{};
    std::array<int, kReportTypeCount> rows{};
    dbf::Decimal payments;  // zero or negative
    dbf::Decimal receipts;
    dbf::Decimal income;
    dbf::Decimal taxCollected;
    dbf::Decimal taxRefunded;
    dbf::Decimal netTax;
    // The split of sales by the items' origin (an item with both kinds counts in both).
    dbf::Decimal fromBuys;
    dbf::Decimal delinquents;
    dbf::Decimal other;

    // The type's amount as the report shows it: negated for those paid out.
    [[nodiscard]] dbf::Decimal shown(int type) const {
        return kReportTypes[static_cast<size_t>(type)].paidOut ? -amount[static_cast<size_t>(type)]
                                                               : amount[static_cast<size_t>(type)];
    }
};

// The counted rows of the range (in record order) and their sums, from HISTORY (borrowed for the
// call). The split of sales looks each sold item up through the `item_no` tag, once per item; a
// run over every row ("All") takes the items' origins from the same pass instead.
struct TrxReportData {
    std::vector<CountedRow> rows;
    TrxSums sums;
};
[[nodiscard]] TrxReportData GetSums(core::RunState& rs, const TrxRange& range);

}  // namespace kelvora::reports
