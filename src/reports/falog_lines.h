#pragma once
// The firearm log report's rows and lines: which FALOG rows the restrictions let through and the
// lines one row gives, with the acquisition party's details (GetVAddrFLL) from its VENDORS row.

#include <QDate>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dbf/workarea.h"
#include "platform/ui/date_format.h"

namespace kelvora::reports {

// Above the column heading, and the column heading as the viewer and the file show it; the print
// has a heading one blank shorter.
inline constexpr const char* kFalogHeading0 =
    "ItemNo Manufact.              RECEIPT Date Trx#           DISPOSAL Date Trx#     Record#";
inline constexpr const char* kFalogHeading =
    "Calibr Type/Modl/Ser#/Imprtr  Name/Address or FFL         Name/4473 or FFL             .";
inline constexpr const char* kFalogPrintHeading =
    "Calibr Type/Modl/Ser#/Imprtr  Name/Address or FFL         Name/4473 or FFL            .";

// One FALOG row as the report reads it (texts as stored).
struct FalogEntry {
    uint32_t recno = 0;
    std::string itemNo, manufact, model, serial, typeActn, calibre, importer;
    QDate dateA, dateD;
    std::string trxnoA, trxnoD, nameA, fflA, nameD, ffl4473;
    int vendNo = 0;
    int custNo = 0;
    bool fflType = false;
};
[[nodiscard]] FalogEntry falogEntryOf(const dbf::WorkArea& falog);

// What the form restricts the rows to; the defaults restrict nothing.
struct FalogRestrictions {
    bool dated = false;  // false: "All"
    QDate start, end;
    uint32_t fromRecord = 1;
    uint32_t toRecord = 0;  // 0, or the table's last record: no upper bound
    uint32_t lastRecord = 0;
    int customer = 0;  // 0: all customers and vendors
    std::string make, model, serial;
};

// Whether the row is listed. Dates: one day lists a row acquired or disposed that day; a range
// lists a row in the book during it (acquired by its end, not disposed before its start); a row
// without dates is listed under no dates. Make, model and serial match trimmed and upper-cased,
// exactly.
[[nodiscard]] bool falogListed(const FalogEntry& row, const FalogRestrictions& restrict);

// The acquisition party as VENDORS holds it (texts as stored).
struct FalogParty {
    std::string address1, address2, city, stateProv, postalZip;
};
// The party of `vendNo` from VENDORS in customer-number order; blank when there is none.
[[nodiscard]] FalogParty falogPartyOf(dbf::WorkArea& vendors, int vendNo);

// The acquisition party details of the row (GetVAddrFLL): one to three texts.
[[nodiscard]] std::vector<std::string> GetVAddrFLL(const FalogEntry& row, const FalogParty& party);

// The report lines of one row, dates with two-digit years in `dates`' order.
[[nodiscard]] std::vector<std::string> falogRowLines(const FalogEntry& row, const FalogParty& party,
                                                     const ui::DateFormat& dates);

}  // namespace kelvora::reports
