#pragma once
// The lines of the police report, built from the reported rows grouped by transaction: the
// transaction line, then the items' word-wrapped texts beside the customer's details, then an
// empty line between transactions. Every line is 88 characters (cut or padded); dates have
// two-digit years.

#include <QDate>
#include <string>
#include <vector>

#include "platform/dbf/decimal.h"
#include "platform/ui/date_format.h"

namespace kelvora::reports {

inline constexpr int kPoliceLineWidth = 88;
inline constexpr int kPoliceTextWidth = 32;
inline constexpr int kPoliceTextLines = 19;
inline constexpr const char* kTooManyLines = "**TOO MANY DETAIL LINES**";
inline constexpr const char* kPoliceHeadingTrx =
    "TrxNo   Date     Time          Amount    Customer                      AgeRcSx  DOB";
inline constexpr const char* kPoliceHeadingPb =
    "PBNum   Date     Time          Amount    Customer                      AgeRcSx  DOB";
inline constexpr const char* kPoliceHeadingItems =
    " ItemNo Description                                                 Hgt Wt Hair Eye/ID1/2";

// The VENDORS fields the report prints, text as stored.
struct PoliceCustomer {
    std::string lname, fname, mi;
    QDate dob;  // null: none recorded
    std::string race, sex;
    std::string address1, address2, city, state, zip, phone1;
    std::string id1, id2;
    dbf::Decimal height;
    int weight = 0;
    std::string hair, eyes;  // the colour names
};

struct PoliceItem {
    std::string itemNo;
    std::string text;  // the category description, ", " and the trimmed memo
    dbf::Decimal amount;
};

struct PoliceTrx {
    std::string trxNo;   // as stored
    std::string type;    // "Pawn" or "Buy"
    std::string number;  // six positions: the transaction or its Pawn/Buy number
    QDate date;
    std::string time;  // as stored, "HH:MM:SS"
    PoliceCustomer customer;
    std::vector<PoliceItem> items;
};

// The item text in lines of at most 32: broken after the last blank that fits, a longer word cut
// at 32, a new line at each CR LF (or LF); more than 19 lines give 19 and the marker.
[[nodiscard]] std::vector<std::string> wrapItemText(const std::string& text);

// The customer's detail lines (beside the first detail lines), unpadded.
[[nodiscard]] std::vector<std::string> customerDetails(const PoliceCustomer& customer);

// The six positions of a transaction: its Pawn/Buy number right-aligned when it has one that fits,
// else the transaction number.
[[nodiscard]] std::string policeNumber(const std::string& trxNo, long long pawnBuyNo);

[[nodiscard]] std::vector<std::string> policeLines(const std::vector<PoliceTrx>& trxs,
                                                   const QDate& today, const ui::DateFormat& dates);

}  // namespace kelvora::reports
