#pragma once
// The lines of the transaction report: the summary (ShowBrif) and the details (ShowFull), built
// from the counted rows and their sums, and the customer's name as the details show it (CustName).
// Dates have two-digit years; amounts are right-aligned in the report's widths.

#include <QDate>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/library_tables.h"
#include "core/run_state.h"
#include "platform/ui/date_format.h"
#include "reports/trx_sums.h"

namespace kelvora::reports {

struct ReportLine {
    std::string text;
    uint32_t recno = 0;  // the HISTORY row of the transaction listed; 0 on the other lines
    friend bool operator==(const ReportLine&, const ReportLine&) = default;
};

struct LineContext {
    ui::DateFormat dates;
    QDate first;
    QDate last;
    std::string namePrefix;  // one customer: "Last, First: "; else empty
    // CustName of a customer number.
    std::function<std::string(int number)> custName;
};

// The date with a two-digit year, as the report writes it.
[[nodiscard]] std::string reportDate(const ui::DateFormat& dates, const QDate& date);
// "for " + date when both dates are equal, else "from " + first + " to " + last.
[[nodiscard]] std::string reportSpan(const LineContext& context);

[[nodiscard]] std::vector<ReportLine> ShowBrif(const TrxSums& sums, const LineContext& context);
[[nodiscard]] std::vector<ReportLine> ShowFull(const std::vector<CountedRow>& rows,
                                               const TrxSums& sums, const LineContext& context);

// The detail line's name: a blank, the last name, ", " and the first name (each without
// surrounding blanks), cut and padded to 20 characters; 20 blanks for a number not in the
// register. Names are looked up once per customer; VENDORS is borrowed from the first look-up
// until the object ends.
class CustomerNames {
  public:
    explicit CustomerNames(core::RunState& rs);
    ~CustomerNames();
    CustomerNames(const CustomerNames&) = delete;
    CustomerNames& operator=(const CustomerNames&) = delete;
    [[nodiscard]] std::string CustName(int number);
    // The register's last and first name, trimmed; false when the number is not there.
    bool names(int number, std::string& last, std::string& first);

  private:
    core::RunState& rs_;
    std::unique_ptr<core::Borrow> vendors_;
    std::unordered_map<int, std::string> known_;
};

// The one-customer prefix: "Last, First: ".
[[nodiscard]] std::string namePrefix(const std::string& last, const std::string& first);

}  // namespace kelvora::reports
