// The firearm log report's rows and lines: the restrictions over a small log (dates as a table of
// rows and choices, record numbers, one customer, make/model/serial) and the lines of each kind of
// row as golden text.
#include "reports/falog_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvora::reports {
namespace {

const QDate kToday{2026, 12, 21};

FalogEntry dated(uint32_t recno, QDate acquired, QDate disposed = {}) {
    FalogEntry e;
    e.recno = recno;
    e.itemNo = "000010" + std::to_string(recno);
    e.manufact = "COLT";
    e.dateA = acquired;
    e.dateD = disposed;
    return e;
}

// One row per kind of history the dates must tell apart.
const std::vector<FalogEntry>& rows() {
    static const std::vector<FalogEntry> all{
        dated(1, {2026, 12, 1}),                  // in stock
        dated(2, {2026, 12, 1}, {2026, 12, 7}),   // sold within the range
        dated(3, {2026, 12, 1}, {2026, 12, 20}),  // acquired before, sold after
        dated(4, {2026, 12, 15}),                 // acquired after the range
        dated(5, {}),                             // cancelled, without dates
        dated(6, {2026, 12, 1}, {2026, 12, 3}),   // sold before the range
        dated(7, kToday),                         // acquired today
    };
    return all;
}

FalogRestrictions days(QDate start, QDate end) {
    FalogRestrictions r;
    r.dated = true;
    r.start = start;
    r.end = end;
    return r;
}

std::string listedRows(const FalogRestrictions& r) {
    std::string out;
    for (const FalogEntry& row : rows())
        out += falogListed(row, r) ? 'x' : '.';
    return out;
}

TEST(FalogRows, DatesListTheRowsInTheBookThen) {
    struct Case {
        const char* name;
        FalogRestrictions restrict;
        const char* listed;  // rows 1 to 7
    };
    const Case cases[] = {
        {"Today", days(kToday, kToday), "......x"},
        {"Yesterday", days(kToday.addDays(-1), kToday.addDays(-1)), "..x...."},
        {"All", {}, "xxxxxxx"},
        {"days 5 to 10", days({2026, 12, 5}, {2026, 12, 10}), "xxx...."},
        {"the range's end at the day of an acquisition", days({2026, 12, 5}, {2026, 12, 15}),
         "xxxx..."},
        {"one day, a sale that day", days({2026, 12, 7}, {2026, 12, 7}), ".x....."},
        {"one day, acquisitions that day", days({2026, 12, 1}, {2026, 12, 1}), "xxx..x."},
        {"one day of no entry", days({2026, 12, 8}, {2026, 12, 8}), "......."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listedRows(c.restrict), c.listed) << c.name;
}

TEST(FalogRows, RecordRangeCustomerAndFirearmRestrict) {
    FalogEntry row = dated(4, {2026, 12, 1});
    row.manufact = "COLT                ";
    row.model = " Python ";
    row.serial = "K123";
    row.vendNo = 103;
    row.custNo = 101;
    struct Case {
        const char* name;
        FalogRestrictions restrict;
        bool listed;
    };
    auto with = [](auto change) {
        FalogRestrictions r;
        r.lastRecord = 9;
        r.toRecord = 9;
        change(r);
        return r;
    };
    const Case cases[] = {
        {"the defaults", with([](FalogRestrictions&) {}), true},
        {"from past it", with([](FalogRestrictions& r) { r.fromRecord = 5; }), false},
        {"from it", with([](FalogRestrictions& r) { r.fromRecord = 4; }), true},
        {"to before it", with([](FalogRestrictions& r) { r.toRecord = 3; }), false},
        {"to it", with([](FalogRestrictions& r) { r.toRecord = 4; }), true},
        {"to the last record is no bound",
         with([](FalogRestrictions& r) { r.toRecord = r.lastRecord = 2; }), true},
        {"its vendor", with([](FalogRestrictions& r) { r.customer = 103; }), true},
        {"its customer", with([](FalogRestrictions& r) { r.customer = 101; }), true},
        {"another customer", with([](FalogRestrictions& r) { r.customer = 102; }), false},
        {"a make's first letters", with([](FalogRestrictions& r) { r.make = "COL"; }), false},
        {"the make in another case", with([](FalogRestrictions& r) { r.make = " colt "; }), true},
        {"another make", with([](FalogRestrictions& r) { r.make = "RUGER"; }), false},
        {"the model trimmed", with([](FalogRestrictions& r) { r.model = "PYTHON"; }), true},
        {"the model longer", with([](FalogRestrictions& r) { r.model = "PYTHON 357"; }), false},
        {"the serial", with([](FalogRestrictions& r) { r.serial = "k123"; }), true},
        {"a serial's first letters", with([](FalogRestrictions& r) { r.serial = "K12"; }), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(falogListed(row, c.restrict), c.listed) << c.name;
}

// `text` padded with blanks to `width`.
std::string col(const std::string& text, size_t width) {
    return text + std::string(width - text.size(), ' ');
}

FalogEntry sold() {
    FalogEntry e;
    e.recno = 7;
    e.itemNo = "0000103";
    e.manufact = "COLT                ";
    e.model = "PYTHON";
    e.serial = "K123";
    e.typeActn = "REVOLVER  ";
    e.calibre = ".357 ";
    e.dateA = {2026, 10, 22};
    e.trxnoA = "000045";
    e.vendNo = 103;
    e.nameA = "NGUYEN, LINH";
    e.dateD = {2026, 12, 20};
    e.trxnoD = "000051";
    e.custNo = 101;
    e.nameD = "SMITH, JOHN";
    e.ffl4473 = "A12345";
    return e;
}

const FalogParty kHome{"12 Elm St  ", "", "Springfield", "IL", "62701"};

std::vector<std::string> linesOf(const FalogEntry& e, const FalogParty& party = kHome) {
    return falogRowLines(e, party, ui::DateFormat(ui::DateOrder::MDY));
}

TEST(FalogLines, ASoldGunOfAnAddressWithoutASecondLine) {
    const std::vector<std::string> expected{
        col(col("0000103 COLT", 30) + col("10/22/26 000045", 30) + "12/20/26 000051", 87) + "7",
        "  " + col(".357 REVOLVER", 28) + col("NGUYEN, LINH", 30) + col("SMITH, JOHN", 30),
        "  " + col("Model:PYTHON", 28) + col("12 Elm St", 30) + "4473#:A12345",
        "  " + col("Ser#:K123", 28) + col("Springfield IL 62701", 30),
        " ",
    };
    EXPECT_EQ(linesOf(sold()), expected);
    EXPECT_EQ(expected[0].size(), 88u) << "the record number ends at column 88";
}

TEST(FalogLines, AnAddressWithASecondLineAndAnImporterTakeAFifthLine) {
    FalogEntry e = sold();
    e.recno = 1234;
    e.nameD = e.trxnoD = e.ffl4473 = "";
    e.dateD = {};
    const FalogParty apartment{"12 Elm St", "Apt 4", "Springfield", "IL", "62701"};
    const std::vector<std::string> withAddress2{
        col(col("0000103 COLT", 30) + col("10/22/26 000045", 30), 84) + "1234",
        "  " + col(".357 REVOLVER", 28) + col("NGUYEN, LINH", 30),
        "  " + col("Model:PYTHON", 28) + col("12 Elm St", 30),
        "  " + col("Ser#:K123", 28) + col("Apt 4", 30),
        std::string(30, ' ') + col("Springfield IL 62701", 30),
        " ",
    };
    EXPECT_EQ(linesOf(e, apartment), withAddress2);

    e.importer = "CENTURY ARMS";
    const std::vector<std::string> imported{
        withAddress2[0],
        withAddress2[1],
        withAddress2[2],
        "  " + col("Ser#:K123", 28) + col("Springfield IL 62701", 30),
        "  Imp: " + col("CENTURY ARMS", 29) + " ",
        " ",
    };
    EXPECT_EQ(linesOf(e), imported);
}

TEST(FalogLines, ADealerShowsItsFflAndADispositionItsNumber) {
    struct Case {
        const char* name;
        const char* fflA;
        const char* ffl4473;
        bool fflType;
        std::string line3;
        std::string line4;
    };
    const Case cases[] = {
        {"a 4473 to a person", "", "A12345", false, col("12 Elm St", 30) + "4473#:A12345",
         col("Springfield IL 62701", 30)},
        {"to a dealer", "", "9-99-999", true, col("12 Elm St", 30) + "FFL#:9-99-999",
         col("Springfield IL 62701", 30)},
        {"no number", "", "", false, col("12 Elm St", 30), col("Springfield IL 62701", 30)},
        {"from a dealer", " 1-23-456 ", "A12345", false, col("FFL#:1-23-456", 30) + "4473#:A12345",
         ""},
        {"from a dealer to a dealer", "1-23-456", "9-99", true,
         col("FFL#:1-23-456", 30) + "FFL#:9-99", ""},
        {"from a dealer, no number", "1-23-456", "", false,
         col("FFL#:1-23-456", 30) + "4473#:", ""},
    };
    for (const Case& c : cases) {
        FalogEntry e = sold();
        e.fflA = c.fflA;
        e.ffl4473 = c.ffl4473;
        e.fflType = c.fflType;
        const std::vector<std::string> lines = linesOf(e);
        ASSERT_EQ(lines.size(), 5u) << c.name;
        EXPECT_EQ(lines[2], "  " + col("Model:PYTHON", 28) + c.line3) << c.name;
        EXPECT_EQ(lines[3], "  " + col("Ser#:K123", 28) + c.line4) << c.name;
    }
}

TEST(FalogLines, ACancelledAcquisitionShowsWithoutItemOrDates) {
    FalogEntry e;
    e.recno = 12;
    e.itemNo = "       ";
    e.manufact = "COLT";
    e.trxnoA = "000045";
    e.nameA = "Transaction Cancelled";
    const std::vector<std::string> expected{
        col(col("        COLT", 30) + col("  /  /   000045", 30), 86) + "12",
        "  " + col(" ", 28) + col("Transaction Cancelled", 30),
        "  " + col("Model:", 28) + col("", 30),
        "  " + col("Ser#:", 28) + col("  ", 30),
        " ",
    };
    EXPECT_EQ(linesOf(e, {}), expected);
}

}  // namespace
}  // namespace kelvora::reports
