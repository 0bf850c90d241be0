// The overdue list's procedures over a small shop: the days windows, the lines and the tickets'
// sums, ticking, the reminder letters, the list on paper and in a file, and the transfer to
// merchandise.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "overdue_fixture.h"
#include "platform/ui/date_format.h"
#include "reports/overdue_letters.h"
#include "reports/overdue_lines.h"
#include "reports/overdue_marks.h"
#include "reports/overdue_output.h"
#include "reports/overdue_transfer.h"
#include "reports/trx_lines.h"
#include "support/fault_env.h"
#include "support/stations.h"
#include "transactions/numbering/trxmark.h"

namespace kelvora::reports::test {
namespace {

using ::kelvora::testing::RecordedReports;

std::string itemOf(const std::string& line) {
    return line.size() >= 16 ? line.substr(9, 7) : std::string();
}

std::string dateText(const QDate& d) {
    return reportDate(ui::DateFormat::fromLocale(), d);
}

// What one shown line says: its item (or heading) and its tick.
struct Shown {
    std::string text;  // the item number, or the heading without its leading blanks
    bool mark;
    friend bool operator==(const Shown&, const Shown&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Shown& s) {
        return os << s.text << (s.mark ? " X" : "");
    }
};

class Overdue : public OverdueShop {
  protected:
    void SetUp() override {
        OverdueShop::SetUp();
        lists = std::make_unique<OverdueLists>(s->rs);
        lists->load(0, true);
        showWindow(lines(), 0);
    }
    void TearDown() override { lists.reset(); }

    dbf::WorkArea& lines() { return lists->lines(); }

    std::vector<Shown> shown() {
        std::vector<Shown> out;
        for (core::check(lines().goTop()); !lines().eof(); core::check(lines().skip())) {
            const std::string text = core::rawTextOf(lines(), "XLINE");
            out.push_back({headingLine(lines()) ? core::trimBoth(text) : itemOf(text),
                           core::logicalOf(lines(), "MARK")});
        }
        return out;
    }

    // The record of the shown line of `item`.
    uint32_t lineOf(const char* item) {
        for (core::check(lines().goTop()); !lines().eof(); core::check(lines().skip()))
            if (itemOf(core::rawTextOf(lines(), "XLINE")) == item) return lines().recno();
        ADD_FAILURE() << "no line of " << item;
        return 0;
    }

    void view(int window) {
        lists->load(window);
        showWindow(lines(), window);
    }

    std::unique_ptr<OverdueLists> lists;
};

struct WindowCase {
    const char* name;
    int window;
    std::vector<Shown> expected;
};

const WindowCase kWindows[] = {
    {"OverdueAtOpeningAllUnticked",
     0,
     {{"------- Overdue Pawns -------", false},
      {"0000101", false},
      {"0000102", false},
      {"0000103", false},
      {"0000104", false},
      {"0000105", false},
      {"------- OverDue LayAways -------", false},
      {"0000120", false},
      {"0000121", false}}},
    {"EightDaysAgoLoadedLaterTicked",
     -7,
     {{"------- Pawns Due in -7 Days -------", false},
      {"0000104", true},
      {"0000105", false},  // held
      {"------- LayAways Due in -7 Days -------", false}}},
    {"OneIsDueToday",
     1,
     {{"------- Pawns Due in 1 Days -------", false},
      {"0000106", false},
      {"------- LayAways Due in 1 Days -------", false}}},
    {"TwoIsDueTomorrow",
     2,
     {{"------- Pawns Due in 2 Days -------", false},
      {"0000107", false},
      {"------- LayAways Due in 2 Days -------", false}}},
    {"NothingDueGivesTheHeadingsAlone",
     5,
     {{"------- Pawns Due in 5 Days -------", false},
      {"------- LayAways Due in 5 Days -------", false}}},
};

class OverdueWindows : public Overdue, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(OverdueWindows, ListTheRowsDueInTheWindow) {
    view(GetParam().window);
    EXPECT_EQ(shown(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Windows, OverdueWindows, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Overdue, LinesAndTicketSumsAreExact) {
    const std::string due = dateText(kToday.addDays(-1));
    EXPECT_EQ(core::rawTextOf(lines(), "XLINE"),
              std::string(28, ' ') + "------- Overdue Pawns -------" + std::string(53, ' '));
    core::check(lines().goTo(lineOf("0000101")));
    EXPECT_EQ(core::trimRight(core::rawTextOf(lines(), "XLINE")),
              due +
                  " 0000101 RING 14K GOLD            CASE 1    SMITH, JOHN         "
                  "217-555-0101");
    EXPECT_EQ(core::rawTextOf(lines(), "TRXTYPE"), "Pawn ");
    EXPECT_EQ(core::numberOf(lines(), "VENDNO"), 101);
    EXPECT_EQ(core::rawTextOf(lines(), "ORDERCODE"), "A");
    // Held: HOLD in columns 86 to 89, never ticked.
    core::check(lines().goTo(lineOf("0000105")));
    const std::string held = core::rawTextOf(lines(), "XLINE");
    EXPECT_EQ(held.substr(85, 4), "HOLD");
    EXPECT_FALSE(tickable(lines()));
    core::check(lines().goTo(lineOf("0000121")));
    EXPECT_EQ(core::rawTextOf(lines(), "XLINE").substr(85, 4), "HOLD");
    EXPECT_EQ(core::rawTextOf(lines(), "TRXTYPE"), "LayAw");
    // A customer missing from VENDORS has no phone.
    view(1);
    core::check(lines().goTo(lineOf("0000106")));
    EXPECT_EQ(core::trimRight(core::rawTextOf(lines(), "XLINE")),
              dateText(kToday) + " 0000106 DRILL                    CASE 1    NOBODY, KNOWN");

    // Three principals and a redeem today: 10 % for the 30 days and the 3.00 fee.
    EXPECT_EQ(lists->totalPrincipal("000010").text(2), "175.00");
    EXPECT_EQ(lists->totalNowDue("000010").text(2), "195.50");
    EXPECT_EQ(lists->totalPrincipal("000020").text(2), "120.00");
    EXPECT_EQ(lists->totalNowDue("000020").text(2), "70.00");
    EXPECT_EQ(*s->db.area("TRX")->recordCount(), 0u) << "TRX emptied after each ticket";
    EXPECT_TRUE(s->rs.trx.loancharge.isZero());
}

TEST_F(Overdue, TicksFollowTheTicketGroupAndMarkAll) {
    const auto marks = [&] {
        std::string out;
        for (const Shown& line : shown())
            out += line.mark ? 'X' : '.';
        return out;
    };
    clickMark(lines(), lineOf("0000102"), true);
    EXPECT_EQ(marks(), ".XXX.....");
    clickMark(lines(), lineOf("0000101"), true);
    EXPECT_EQ(marks(), ".........");
    clickMark(lines(), lineOf("0000103"), false);
    EXPECT_EQ(marks(), "...X.....");
    // The held item stays unticked, alone or with its ticket.
    clickMark(lines(), lineOf("0000105"), false);
    clickMark(lines(), lineOf("0000104"), true);
    EXPECT_EQ(marks(), "...XX....");
    markAll(lines(), true, 0);
    EXPECT_EQ(marks(), ".XXXX..X.");
    markAll(lines(), false, 0);
    EXPECT_EQ(marks(), ".........");

    view(1);
    clickMark(lines(), lineOf("0000106"), true);
    markAll(lines(), true, 1);
    EXPECT_EQ(marks(), "...") << "a window ahead can't be ticked";
}

TEST(OverdueLetterText, FillsEveryPlaceholderAsWritten) {
    LetterFields f{
        "12/21/2026",     "JOHN",
        "SMITH",          letterAddress(" 12 ELM ST ", "", "SPRINGFIELD ", "IL", "62701"),
        "$195.50",        "LIST",
        "SHOP\r\nMAIN ST"};
    EXPECT_EQ(letterText("_date_\r\nDear _Fname_ _Lname_,\r\n_address_\r\nDue _NowDue_ _ItemList_ "
                         "_Shop_ _Fname_ _DATE_ _fname_",
                         f),
              "12/21/2026\r\nDear JOHN SMITH,\r\n12 ELM ST\r\nSPRINGFIELD, IL 62701\r\nDue "
              "$195.50 LIST SHOP\r\nMAIN ST JOHN _DATE_ _fname_");
    EXPECT_EQ(letterAddress("4 OAK AVE", " APT 2 ", "SPRINGFIELD", "IL", "62702"),
              "4 OAK AVE\r\nAPT 2\r\nSPRINGFIELD, IL 62702");
}

class OverdueLetters : public Overdue {
  protected:
    void SetUp() override {
        Overdue::SetUp();
        ASSERT_TRUE(s->db.area("PARAMS")->goTop().ok());
        core::store(*s->db.area("PARAMS"), "WARNING",
                    dbf::Value::character("_Fname_ owes _NowDue_\r\n_ItemList_"));
        ASSERT_TRUE(s->db.area("LOCAL")->goTop().ok());
        core::store(*s->db.area("LOCAL"), "REP_PRT", dbf::Value::character("Office"));
    }

    // The letters' texts, one per job.
    std::vector<std::string> letters() {
        std::vector<std::string> out;
        for (const auto& job : reports.jobs)
            out.push_back(job.texts.join(u'|').toStdString());
        return out;
    }

    print::FixedPrinterCatalog printers{{QStringLiteral("Office")}, QStringLiteral("Office")};
    RecordedReports reports;
    core::PrintServices print{printers, reports};
};

TEST_F(OverdueLetters, OneLetterPerTicketWithAnUntickedLine) {
    // Ticket 000010 partly ticked: reminded whole, both ticks gone.
    clickMark(lines(), lineOf("0000101"), false);
    clickMark(lines(), lineOf("0000102"), false);
    // The verifier records its calls beside the program.
    const QString log = QString::fromStdString(program(1) + "/calls.txt");
    const QString hook = QString::fromStdString(program(1) + "/RVerify");
    QFile script(hook);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ncat >> \"" + log.toUtf8() + "\"\necho >> \"" + log.toUtf8() +
                 "\"\necho '{}'\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_EQ(printLetters(s->rs, print, *lists, 0), 3);
    const std::string due1 = dateText(kToday.addDays(-1)), due8 = dateText(kToday.addDays(-8)),
                      due2 = dateText(kToday.addDays(-2));
    const std::string heading = std::string(kItemListHeading);
    const std::vector<std::string> expected{
        "JOHN owes $195.50\r\n" + heading + "\r\n" + due1 +
            " 0000101 RING 14K GOLD             Pawn\r\n" + due1 +
            " 0000102 WATCH SEIKO               Pawn\r\n" + due1 +
            " 0000103 CHAIN SILVER              Pawn",
        "JOHN owes $" + lists->totalNowDue("000011").text(2) + "\r\n" + heading + "\r\n" + due8 +
            " 0000104 GUITAR FENDER             Pawn\r\n" + due8 +
            " 0000105 AMPLIFIER                 Pawn",
        "MARIA owes $70.00\r\n" + heading + "\r\n" + due2 +
            " 0000120 BRACELET                  LayAw\r\n" + due2 +
            " 0000121 BRACELET                  LayAw",
    };
    // The page draws the letter's CR LF line breaks as lines.
    std::vector<std::string> drawn;
    for (std::string letter : expected) {
        for (size_t at; (at = letter.find("\r\n")) != std::string::npos;)
            letter.replace(at, 2, "\n");
        drawn.push_back(letter);
    }
    EXPECT_EQ(letters(), drawn);
    for (const auto& job : reports.jobs)
        EXPECT_EQ(job.document, QStringLiteral("Blank"));
    EXPECT_EQ(tickedCount(lines(), 0), 0) << "ticket 000010 lost its ticks";
    EXPECT_EQ(lines().filterText(), "!DELETED()") << "every window shown afterwards";

    QFile calls(log);
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    QStringList got;
    for (const QByteArray& line : calls.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            got << QString::fromUtf8(
                QJsonDocument(QJsonDocument::fromJson(line).object().value(u"values").toArray())
                    .toJson(QJsonDocument::Compact));
    EXPECT_EQ(got,
              (QStringList{
                  QStringLiteral(R"([1,101,"JOHN","SMITH","12 ELM ST\r\nSPRINGFIELD, IL 62701"])"),
                  QStringLiteral(R"([1,101,"JOHN","SMITH","12 ELM ST\r\nSPRINGFIELD, IL 62701"])"),
                  QStringLiteral(
                      R"([1,102,"MARIA","GARCIA","4 OAK AVE\r\nAPT 2\r\nSPRINGFIELD, IL 62702"])"),
                  QStringLiteral("[10]")}));
}

TEST_F(OverdueLetters, EveryLineTickedPrintsNoneAndSaysWhy) {
    // The held lines too, as if they had been ticked before their holds.
    s->ui.expectWaitKey(
        QStringLiteral("Printing reminder letters requires item lines NOT marked with X!\n\n"
                       "Press any key or mouse click to continue....!"));
    core::check(lines().replaceFor({{"MARK", dbf::Value::logical(true)}}, "REC_NO > 0").status());
    EXPECT_EQ(printLetters(s->rs, print, *lists, 0), 0);
    EXPECT_TRUE(reports.jobs.empty());
    EXPECT_TRUE(s->ui.transcript().join(u'\n').contains(QStringLiteral("beep")));
    EXPECT_TRUE(s->ui.verifyDone());
}

TEST_F(OverdueLetters, TheFileHoldsTheHeaderAndTheShownLines) {
    const QString path = QString::fromStdString(dir.path() + "/OVERDUE.TXT");
    s->rs.thecompany = "Demo Pawn  ";
    core::store(*s->db.area("PARAMS"), "COMP_DAT", dbf::Value::character("1 MAIN ST\r\nTOWN"));
    view(2);
    s->ui.expectDialog(ui::Interaction::SaveFile, QStringLiteral("Overdue Pawns/Layaways file"),
                       path);
    EXPECT_TRUE(saveOverdueList(s->rs, 2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string today = dateText(kToday), ahead = dateText(kToday.addDays(2));
    EXPECT_EQ(file.readAll().toStdString(),
              "Demo Pawn\r\n1 MAIN ST\r\nTOWN\r\n\r\n\r\n\r\n" + today +
                  " OverDue Pawns & LayAways report to " + ahead +
                  "\r\n\r\n\r\nDueDate  ItemNo  Description              Location  Cust/Vendor   "
                  "      Phone No\r\n" +
                  std::string(79, '-') + "\r\n" + std::string(28, ' ') +
                  "------- Pawns Due in 2 Days -------\r\n" + dateText(kToday.addDays(1)) +
                  " 0000107 CAMERA                   CASE 1    SMITH, JOHN         "
                  "217-555-0101\r\n" +
                  std::string(28, ' ') + "------- LayAways Due in 2 Days -------\r\n");

    // A file that can't be written says where and why, and does not count as kept.
    const QString bad = QString::fromStdString(dir.path() + "/no/such/folder/OVERDUE.TXT");
    s->ui.expectDialog(ui::Interaction::SaveFile, QStringLiteral("Overdue Pawns/Layaways file"),
                       bad);
    s->ui.expectBoxTitled(QStringLiteral("Notice!"));
    EXPECT_FALSE(saveOverdueList(s->rs, 2));
    EXPECT_TRUE(s->ui.transcript().last().contains(bad)) << s->ui.transcript().last().toStdString();
    // No name chosen: nothing written, nothing kept.
    s->ui.expectDialog(ui::Interaction::SaveFile, QStringLiteral("Overdue Pawns/Layaways file"),
                       std::nullopt);
    EXPECT_FALSE(saveOverdueList(s->rs, 2));
}

TEST_F(OverdueLetters, OnlyARealPrintCountsAsKept) {
    EXPECT_TRUE(printOverdueList(s->rs, print, 0));
    ASSERT_EQ(reports.jobs.size(), 1u);
    EXPECT_FALSE(reports.jobs[0].preview);
    EXPECT_TRUE(reports.jobs[0].texts.contains(QStringLiteral(
        "DefDate  ItemNo  Description              Location  Cust/Vendor         Phone No")));
    QFile marker(QString::fromStdString(data() + "/TESTMODE"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_FALSE(printOverdueList(s->rs, print, 0)) << "a preview";
    EXPECT_TRUE(reports.jobs.back().preview);
    core::store(*s->db.area("LOCAL"), "REP_PRT", dbf::Value::character(""));
    s->ui.expectBox(QStringLiteral("Cannot print Report. No printer installed."),
                    QStringLiteral("Notice!"));
    EXPECT_FALSE(printOverdueList(s->rs, print, 0)) << "refused";
}

// A forfeited pawn's HISTORY row, field by field in the table's order.
std::vector<std::string> historyFields(dbf::WorkArea& history) {
    std::vector<std::string> out;
    for (size_t i = 0; i < history.columns().size(); ++i) {
        const dbf::Value v = *history.field(i);
        switch (v.type()) {
            case dbf::ValueType::Date:
                out.push_back(std::to_string(v.date().jd));
                break;
            case dbf::ValueType::Logical:
                out.push_back(v.logical() ? "T" : "F");
                break;
            case dbf::ValueType::Character:
                out.push_back(core::trimBoth(v.bytes()));
                break;
            default:
                out.push_back(core::valueDecimal(&v).text(history.columns()[i].decimals));
        }
    }
    return out;
}

TEST_F(Overdue, APawnOfTwoPiecesForfeitsAtItsUnitCost) {
    lists.reset();
    addPawn({"0000108", "000014", 101, "SMITH, JOHN", "SPEAKERS", -3, "50.00", 2});
    lists = std::make_unique<OverdueLists>(s->rs);
    lists->load(0, true);
    showWindow(lines(), 0);
    clickMark(lines(), lineOf("0000108"), true);
    const TransferDone done = transferTicked(s->rs, *lists, 0);
    EXPECT_EQ(done.pawns, 1);
    EXPECT_FALSE(done.failed);

    dbf::WorkArea& merch = *s->db.area("MERCH");
    ASSERT_TRUE(merch.goBottom().ok());
    EXPECT_EQ(core::textOf(merch, "ITEM_NO"), "0000108");
    EXPECT_EQ(core::decimalOf(merch, "COST_EA").text(2), "25.00");
    EXPECT_EQ(core::numberOf(merch, "QTY"), 2);
    EXPECT_EQ(core::numberOf(merch, "TRXSTN"), 0);
    dbf::WorkArea& history = *s->db.area("HISTORY");
    ASSERT_TRUE(history.goBottom().ok());
    const std::string today = std::to_string(kToday.toJulianDay());
    const std::string pawned = std::to_string(kToday.addDays(-30).toJulianDay());
    EXPECT_EQ(
        historyFields(history),
        (std::vector<std::string>{"0", "101",    today,  pawned,  "0000108", "",        "",  "2",
                                  "",  "50.00",  "0.00", "50.00", "0.00",    "Delinq",  "1", "7",
                                  "3", "000014", "F",    "0",     "1",       "10:00:00"}));
    dbf::WorkArea& pawn = *s->db.area("PAWN");
    ASSERT_TRUE(pawn.setFilter("").ok());
    ASSERT_TRUE(pawn.goBottom().ok());
    EXPECT_TRUE(pawn.deleted());
    EXPECT_EQ(core::numberOf(pawn, "TRXSTN"), 0) << "released";
    dbf::WorkArea& vendors = *s->db.area("VENDORS");
    ASSERT_TRUE(vendors.goTop().ok());
    EXPECT_EQ(core::numberOf(vendors, "DELINQUENT"), 1);
    EXPECT_EQ(core::textOf(vendors, "LAST_TTYPE"), "Delinq");
}

TEST_F(Overdue, ALayawayGoesBackToStockAndHeldItemsStay) {
    markAll(lines(), true, 0);
    const TransferDone done = transferTicked(s->rs, *lists, 0);
    EXPECT_EQ(done.pawns, 4);
    EXPECT_EQ(done.layaways, 1);
    EXPECT_EQ(transactions::test::rowCount(data(), "MERCH"), 5u);
    dbf::WorkArea& layaway = *s->db.area("LAYAWAY");
    ASSERT_TRUE(layaway.setFilter("").ok());
    ASSERT_TRUE(layaway.goTop().ok());
    EXPECT_EQ(core::numberOf(layaway, "QTY"), 0);
    ASSERT_TRUE(layaway.skip().ok());
    EXPECT_EQ(core::numberOf(layaway, "QTY"), 1) << "the held layaway stays";
    dbf::WorkArea& pawn = *s->db.area("PAWN");
    ASSERT_TRUE(pawn.setFilter("").ok());
    ASSERT_TRUE(pawn.goTo(5).ok());
    EXPECT_FALSE(pawn.deleted()) << "the held pawn stays";
    EXPECT_EQ(*s->db.area("HISTORY")->count("TRX_TYPE = 'Delinq'"), 4u);
}

TEST_F(Overdue, AHoldPlacedAfterLoadingIsPassedOver) {
    clickMark(lines(), lineOf("0000101"), true);
    addRow(data(), "HOLDCON", {{"ITEM_NO", text("0000102")}, {"CONFTYPE", num(1)}});
    ASSERT_TRUE(s->db.area("HOLDCON")->refresh().ok());
    const TransferDone done = transferTicked(s->rs, *lists, 0);
    EXPECT_EQ(done.pawns, 2);
    EXPECT_EQ(*s->db.area("HISTORY")->count("TRX_TYPE = 'Delinq'"), 2u);
}

// A shop of its own for each failure point.
struct FreshShop : OverdueShop {
    FreshShop() { SetUp(); }
    void TestBody() override {}
    using OverdueShop::data;
    using OverdueShop::s;
};

// Forfeited rows: the new stock rows, the deleted pawns and the Delinq rows.
struct Forfeited {
    uint32_t merch, pawnsGone, delinq;
};

Forfeited forfeited(FreshShop& shop) {
    dbf::Session session({shop.data()});
    auto merch = session.open("MERCH");
    auto pawn = session.open("PAWN");
    auto history = session.open("HISTORY");
    Forfeited f{};
    if (!merch || !pawn || !history) return f;
    f.merch = *(*merch)->count("!DELETED()");
    (void)(*pawn)->setFilter("");
    f.pawnsGone = *(*pawn)->count("DELETED()");
    f.delinq = *(*history)->count("TRX_TYPE = 'Delinq' AND !DELETED()");
    return f;
}

TEST(OverdueTransferFaults, AFailedWriteTakesBackItsRowAndKeepsTheEarlierOnes) {
    ::kelvora::testing::FaultEnv faults;
    const dbf::ScopedEnv installed(faults);
    int points = 0;
    {
        FreshShop shop;
        OverdueLists lists(shop.s->rs);
        lists.load(0, true);
        showWindow(lists.lines(), 0);
        markAll(lists.lines(), true, 0);
        core::check(lists.lines().setFilter("!DELETED() AND TRX_NO = '000010'"));
        faults.watch(shop.data());
        faults.failAt(0);
        EXPECT_EQ(transferTicked(shop.s->rs, lists, 0).pawns, 3);
        points = faults.points();
    }
    ASSERT_GT(points, 3);
    int shown = 0;
    for (int n = 1; n <= points; ++n) {
        SCOPED_TRACE("failure at point " + std::to_string(n));
        FreshShop shop;
        OverdueLists lists(shop.s->rs);
        lists.load(0, true);
        showWindow(lists.lines(), 0);
        markAll(lists.lines(), true, 0);
        core::check(lists.lines().setFilter("!DELETED() AND TRX_NO = '000010'"));
        faults.watch(shop.data());
        faults.failAt(n);
        TransferDone done;
        // A failure inside a row's write path is shown and stops the transfer; one outside it
        // (claiming a row, the counters, the flush) goes on to the error handler as a throw.
        bool thrown = false;
        shop.s->ui.setFailureReporter([](const QString&) {});
        shop.s->ui.expectBoxTitled(QStringLiteral("Program ERROR:"));
        try {
            done = transferTicked(shop.s->rs, lists, 0);
        } catch (const std::exception&) {
            thrown = true;
        }
        EXPECT_TRUE(faults.failed());
        faults.failAt(0);
        const Forfeited f = forfeited(shop);
        // Every row all or nothing, and those done before the failure kept.
        EXPECT_EQ(f.merch, f.pawnsGone);
        EXPECT_EQ(f.delinq, f.pawnsGone);
        if (!thrown) {
            EXPECT_EQ(f.pawnsGone, static_cast<uint32_t>(done.pawns));
            if (done.failed) {
                EXPECT_TRUE(
                    shop.s->ui.transcript().join(u'\n').contains(QStringLiteral("Program ERROR:")));
                ++shown;
            }
        }
    }
    EXPECT_GT(shown, 0) << "some failures fell inside a row's write path";
}

class OverdueStations : public Overdue {
  public:
    void openTablesOf(transactions::test::Station& st) { openTables(st); }
};

// Another workstation's run over the same shop.
struct OtherRun {
    OtherRun(OverdueStations& shop, const std::string& data, const std::string& program)
        : station(data, program) {
        station.clock.set(QDateTime(kToday, QTime(10, 0)));
        station.ui.setFailureReporter(
            [](const QString& m) { std::fprintf(stderr, "%s\n", qPrintable(m)); });
        shop.openTablesOf(station);
    }
    transactions::test::Station station;
};

TEST_F(OverdueStations, ARowAnotherStationHoldsIsPassedOverAndItsTicketCountedOnlyIfARowWent) {
    // Station 2 takes one item of each ticket into its open transaction.
    const int held = ::kelvora::testing::runStations(1, [&](int) {
        transactions::test::Station other(data(), program(2));
        for (const char* table : {"PAWN", "LOCAL"})
            if (!other.db.open(table).ok()) return 1;
        dbf::WorkArea& pawn = *other.db.area("PAWN");
        for (uint32_t row : {2u, 4u}) {  // 0000102 of ticket 000010, 0000104 of ticket 000011
            if (!pawn.goTo(row).ok() || !other.db.select("PAWN").ok()) return 2;
            if (!transactions::trxmark(other.rs, transactions::MarkAction::Claim)) return 3;
        }
        return 0;
    })[0];
    ASSERT_EQ(held, 0);
    markAll(lines(), true, 0);
    core::check(lines().setFilter("!DELETED() AND DAYS = 0 AND ORDERCODE = 'A'"));
    const TransferDone done = transferTicked(s->rs, *lists, 0);
    EXPECT_EQ(done.pawns, 2) << "0000101 and 0000103";
    EXPECT_EQ(*s->db.area("HISTORY")->count("TRX_TYPE = 'Delinq'"), 2u);
    dbf::WorkArea& vendors = *s->db.area("VENDORS");
    ASSERT_TRUE(vendors.goTop().ok());
    EXPECT_EQ(core::numberOf(vendors, "DELINQUENT"), 1) << "ticket 000011 lost no row";
    dbf::WorkArea& pawn = *s->db.area("PAWN");
    ASSERT_TRUE(pawn.setFilter("").ok());
    ASSERT_TRUE(pawn.goTo(2).ok());
    EXPECT_FALSE(pawn.deleted());
    EXPECT_EQ(core::numberOf(pawn, "TRXSTN"), 2) << "still the other station's";
}

TEST_F(OverdueStations, TwoStationsForfeitingOneTicketForfeitItOnce) {
    lists.reset();
    const std::vector<int> codes = ::kelvora::testing::runStations(2, [&](int n) {
        OtherRun run(*this, data(), program(n));
        OverdueLists other(run.station.rs);
        other.load(0, true);
        showWindow(other.lines(), 0);
        markAll(other.lines(), true, 0);
        core::check(other.lines().setFilter("!DELETED() AND TRX_NO = '000010'"));
        const TransferDone done = transferTicked(run.station.rs, other, 0);
        return done.failed ? 1 : 0;
    });
    EXPECT_EQ(codes, (std::vector<int>{0, 0}));
    for (const char* item : {"0000101", "0000102", "0000103"}) {
        const std::string is = std::string("ITEM_NO = '") + item + "'";
        dbf::Session session({data()});
        auto merch = session.open("MERCH");
        auto history = session.open("HISTORY");
        ASSERT_TRUE(merch.ok() && history.ok());
        EXPECT_EQ(*(*merch)->count(is + " AND !DELETED()"), 1u) << item;
        EXPECT_EQ(*(*history)->count(is + " AND TRX_TYPE = 'Delinq'"), 1u) << item;
    }
}

TEST(OverduePerUnit, RoundsHalfAwayAndNeverDividesByZero) {
    const auto dec = [](const char* t) { return *dbf::Decimal::parse(t); };
    EXPECT_EQ(perUnit(dec("50.00"), dec("2")).text(2), "25.00");
    EXPECT_EQ(perUnit(dec("10.00"), dec("3")).text(2), "3.33");
    EXPECT_EQ(perUnit(dec("0.05"), dec("2")).text(2), "0.03");
    EXPECT_EQ(perUnit(dec("50.00"), dec("0")).text(2), "0.00");
}

}  // namespace
}  // namespace kelvora::reports::test
