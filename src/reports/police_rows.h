#pragma once
// The rows of the police report: the HISTORY rows of Pawn and Buy transactions of customers above
// 99 (house and store accounts left out) in the date range and, with one customer chosen, of that
// customer; deleted rows left out, rows a void kept reported. A range is read through the date
// tag, one customer through vend_no; the rows are taken in hist1 order (transaction, item, then
// record number). Each transaction is then given its customer's VENDORS fields and, with the
// sequential numbers asked for, its TrxPBnum number.

#include <QDate>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/run_state.h"
#include "reports/police_lines.h"

namespace kelvora::reports {

struct PoliceRange {
    QDate first;  // null: no date condition
    QDate last;
    int customer = 0;  // 0: every customer
};

struct PoliceRow {
    uint32_t recno = 0;
    std::string type;  // trimmed
    std::string trxNo, itemNo;
    QDate date;
    std::string time;
    dbf::Decimal amount;
    int vendNo = 0;
    std::string category;  // as stored
    std::string memo;
};

// The first and last date of a Pawn or Buy row, from the two ends of the date tag; nullopt when
// there is none.
[[nodiscard]] std::optional<std::pair<QDate, QDate>> pawnBuyDateSpan(core::RunState& rs);

// `progress` is told the share done (0 to 100) now and then.
[[nodiscard]] std::vector<PoliceRow> policeRows(core::RunState& rs, const PoliceRange& range,
                                                const std::function<void(double)>& progress = {});

// The customer's fields as the report prints them; blank for a number not in the register.
[[nodiscard]] PoliceCustomer policeCustomer(core::RunState& rs, int vendNo);

// The transaction's Pawn/Buy number from TrxPBnum; 0 when none (or no such table).
[[nodiscard]] long long pawnBuyNumberOf(core::RunState& rs, const std::string& trxNo);

// The rows grouped by transaction, each with its customer and shown number.
[[nodiscard]] std::vector<PoliceTrx> policeTransactions(core::RunState& rs,
                                                        const std::vector<PoliceRow>& rows,
                                                        bool pawnBuyNumbers);

}  // namespace kelvora::reports
