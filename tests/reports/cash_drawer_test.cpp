// The cash-drawer report: its lines for the day's rows (paid out, received in, the taxes, the
// starting cash and who entered it), the rows it reads, and the form's starting cash (refused
// below level 5, Cancel, a text that is no number, a change, another day).
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <filesystem>

#include "cash_fixture.h"
#include "core/calendar.h"
#include "platform/ui/date_format.h"
#include "reports/cash_lines.h"
#include "reports/cdi.h"
#include "reports/repcash.h"
#include "reports/repshow.h"
#include "support/recorded_reports.h"
#include "support/run_command.h"

namespace kelvora::reports::test {
namespace {

dbf::Decimal dec(const char* typed) {
    return *dbf::Decimal::parse(typed);
}

// The name as USERS stores it: 30 wide.
std::string stored(const char* name) {
    std::string n(name);
    n.resize(30, ' ');
    return n;
}

std::string names(int userNo) {
    return userNo == 3 ? stored("ALICE") : userNo == 4 ? stored("BOB") : std::string();
}

DrawerRow row(const char* type, const char* trxNo, const char* amount, const char* tax) {
    DrawerRow r;
    r.trxNo = trxNo;
    r.type = type;
    r.type.resize(6, ' ');
    r.amount = dec(amount);
    r.tax = dec(tax);
    r.userNo = 4;
    r.userNo0 = 3;
    r.time = "10:00:00";
    return r;
}

const std::string kRule = "            --------------------";

TEST(CashDrawerLines, ABuyAndASaleOnAStartingCash) {
    const std::vector<std::string> lines =
        drawerLines({row("Buy", "000001", "50.00", "0.00"), row("Sale", "000003", "80.00", "5.60")},
                    dec("100.00"), " 4 BOB 2026-12-21 09:15(Mod  3 ALICE 2026-12-21 09:40)", names);
    const std::vector<std::string> expected{
        "000001 Buy        -50.00      0.00      3 ALICE                    10:00:00",
        "000003 Sale        80.00      5.60      4 BOB                      10:00:00",
        kRule,
        "    Paid Out:     -50.00         0.00 Tax",
        " Received In:      80.00        +5.60 Tax",
        kRule,
        " Net Cash In:      35.60",
        "  Start Cash:     100.00                4 BOB 2026-12-21 09:15",
        "                                  (Mod  3 ALICE 2026-12-21 09:40)",
        kRule,
        " Drawer cash:     135.60",
    };
    EXPECT_EQ(lines, expected);
}

TEST(CashDrawerLines, WhatCountsAsPaidOutAndWhatIsLeftOut) {
    struct Case {
        DrawerRow row;
        const char* paidOut;
        const char* received;
        size_t lines;
    };
    const Case cases[] = {
        {row("Refund", "000009", "15.00", "1.05"), "    Paid Out:     -15.00        -1.05 Tax",
         " Received In:       0.00        +0.00 Tax", 9},
        {row("Pawn", "000010", "100.00", "0.00"), "    Paid Out:    -100.00         0.00 Tax",
         " Received In:       0.00        +0.00 Tax", 9},
        {row("Redeem", "000011", "110.00", "0.00"), "    Paid Out:       0.00         0.00 Tax",
         " Received In:     110.00        +0.00 Tax", 9},
        {row("Delinq", "000012", "25.00", "0.00"), "    Paid Out:       0.00         0.00 Tax",
         " Received In:       0.00        +0.00 Tax", 8},
        {row("Confis", "000013", "8.00", "0.00"), "    Paid Out:       0.00         0.00 Tax",
         " Received In:       0.00        +0.00 Tax", 8},
        {row("Scrap", "000014", "9.00", "0.00"), "    Paid Out:       0.00         0.00 Tax",
         " Received In:       0.00        +0.00 Tax", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.type);
        const std::vector<std::string> lines = drawerLines({c.row}, dbf::Decimal(), "", names);
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines[c.lines - 7], c.paidOut);
        EXPECT_EQ(lines[c.lines - 6], c.received);
        EXPECT_EQ(lines[c.lines - 3], "  Start Cash:       0.00" + std::string(15, ' '));
    }
}

TEST(CashDrawerLines, BuysAndPawnsNameTheIntakeUser) {
    EXPECT_EQ(UserNoName(3, 4, "Buy   ", names), "     3 ALICE               ");
    EXPECT_EQ(UserNoName(3, 4, "Pawn  ", names), "     3 ALICE               ");
    EXPECT_EQ(UserNoName(3, 4, "Sale  ", names), "     4 BOB                 ");
    EXPECT_EQ(UserNoName(3, 9, "Sale  ", names), "     9                     ");
}

class CashDrawer : public CashShop {
  protected:
    print::FixedPrinterCatalog printers{{QStringLiteral("Office")}, QStringLiteral("Office")};
    kelvora::testing::RecordedReports reports;
    core::PrintServices print{printers, reports};
};

TEST_F(CashDrawer, TheDayOfOneStationInTableOrder) {
    std::vector<std::string> read;
    for (const DrawerRow& r : drawerRows(s->rs, 1, kCashDay))
        read.push_back(r.trxNo + " " + r.type);
    EXPECT_EQ(read, (std::vector<std::string>{"000001 Buy   ", "000002 Delinq", "000003 Sale  ",
                                              "000004 Confis", "000005 Scrap "}));
    EXPECT_EQ(drawerRows(s->rs, 2, kCashDay).size(), 1u);
    EXPECT_TRUE(drawerRows(s->rs, 3, kCashDay).empty());
}

TEST_F(CashDrawer, WithoutCdiTheStartingCashIsZeroAndNobodyEnteredIt) {
    EXPECT_EQ(GetStnData(s->rs, 1, kCashDay), dbf::Decimal());
    EXPECT_EQ(CashMod(s->rs, 1, kCashDay), "");
    s->ui.onForm(QStringLiteral("Repshow"), [](ui::Form& form) {
        auto& viewer = dynamic_cast<RepshowForm&>(form);
        EXPECT_EQ(viewer.windowTitle(), QString());
        EXPECT_EQ(viewer.columnHeading(), kCashHeading);
        EXPECT_TRUE(viewer.headingLabel()->text().startsWith(
            QStringLiteral("Workstation 1 Cash drawer report for ")));
        EXPECT_EQ(viewer.lineCount(), 10);
        EXPECT_EQ(viewer.lineAt(9).trimmed(), QStringLiteral("Drawer cash:      35.60"));
        viewer.pressExit();
    });
    repcash_program::ViewPrintV(s->rs, print, 1, 1, kCashDay);
    EXPECT_EQ(s->db.area("CDI"), nullptr);
}

TEST_F(CashDrawer, TheStartingCashIsChangedAtLevelFiveOnly) {
    s->rs.maccess = 4;
    s->ui.expectBox(QStringLiteral("Changing StartingCash requires level 5 login."),
                    QStringLiteral("Notice"));
    const QString title = inputTitle(1, kCashDay);
    const QString& prompt = kPrompt;
    s->ui.onForm(QStringLiteral("RepCash"), [&](ui::Form& form) {
        auto& cash = dynamic_cast<RepCashForm&>(form);
        EXPECT_EQ(cash.startingCash()->text(), QStringLiteral("0.00"));
        cash.pressChange();  // level 4: refused
        EXPECT_FALSE(std::filesystem::exists(data() + "/CDI.DBF"));
        s->rs.maccess = 5;
        s->ui.expectInput(title, prompt, std::nullopt);
        cash.pressChange();  // Cancel
        EXPECT_EQ(cash.startingCash()->text(), QStringLiteral("0.00"));
        EXPECT_TRUE(std::filesystem::exists(data() + "/CDI.DBF")) << "made before the amount";
        s->ui.expectInput(title, prompt, QStringLiteral("100"));
        cash.pressChange();
        EXPECT_EQ(cash.startingCash()->text(), QStringLiteral("100.00"));
        cash.pressExit();
    });
    repcash(s->rs, print);
    EXPECT_TRUE(s->ui.verifyDone());
    EXPECT_EQ(GetStnData(s->rs, 1, kCashDay), dec("100.00"));
    EXPECT_EQ(CashMod(s->rs, 1, kCashDay), " 4 BOB 2026-12-21 10:30");
    EXPECT_TRUE(s->ui.mainWindowVisible());
}

TEST_F(CashDrawer, AChangeIsLoggedAndANonNumberStoresZero) {
    storeStartingCash(s->rs, 1, kCashDay, dec("100.00"));
    setUser(150);
    s->clock.set(QDateTime(kCashDay, QTime(11, 5)));
    s->rs.maccess = 5;
    s->ui.expectInput(inputTitle(1, kCashDay), kPrompt, QStringLiteral("lots"))
        .expectInput(inputTitle(1, kCashDay), kPrompt, QStringLiteral("20.50"));
    s->ui.onForm(QStringLiteral("RepCash"), [&](ui::Form& form) {
        auto& cash = dynamic_cast<RepCashForm&>(form);
        EXPECT_EQ(cash.startingCash()->text(), QStringLiteral("100.00"));
        cash.pressChange();
        EXPECT_EQ(cash.startingCash()->text(), QStringLiteral("0.00"));
        cash.pressChange();
        cash.pressExit();
    });
    repcash(s->rs, print);
    EXPECT_EQ(GetStnData(s->rs, 1, kCashDay), dec("20.50"));
    EXPECT_EQ(CashMod(s->rs, 1, kCashDay),
              " 4 BOB 2026-12-21 10:30(Mod 150 CAROL 2026-12-21 11:05)");
    dbf::Session db({data()});
    auto cdi = db.open("CDI");
    ASSERT_TRUE(cdi.ok());
    EXPECT_EQ(*(*cdi)->recordCount(), 1u);
    ASSERT_TRUE((*cdi)->goTop().ok());
    EXPECT_EQ((*cdi)->field("MOD_USER")->number(), 150);
}

TEST_F(CashDrawer, AnotherDaysStartingCashIsFoundAgainOnThatDay) {
    s->rs.maccess = 5;
    const auto pickYesterday = [](ui::Form& f) {
        auto& calendar = dynamic_cast<core::CalendarForm&>(f);
        calendar.dayButton(calendar.month().currentButton() - 1)->click();
    };
    s->ui.onForm(QStringLiteral("cal"), pickYesterday);
    s->ui.expectInput(inputTitle(1, kCashDay.addDays(-1)), kPrompt, QStringLiteral("75.25"));
    s->ui.onForm(QStringLiteral("RepCash"), [&](ui::Form& form) {
        auto& cash = dynamic_cast<RepCashForm&>(form);
        cash.pressDay();
        EXPECT_EQ(cash.day(), kCashDay.addDays(-1));
        EXPECT_EQ(cash.dayButton()->text(),
                  ui::DateFormat::fromLocale().text(kCashDay.addDays(-1)));
        cash.pressChange();
        cash.stationBox()->setValue(2);
        EXPECT_EQ(cash.startingCash()->text(), QStringLiteral("0.00"));
        cash.stationBox()->setValue(1);
        EXPECT_EQ(cash.startingCash()->text(), QStringLiteral("75.25"));
        cash.pressExit();
    });
    repcash(s->rs, print);
    EXPECT_EQ(GetStnData(s->rs, 1, kCashDay.addDays(-1)), dec("75.25"));
    EXPECT_EQ(GetStnData(s->rs, 1, kCashDay), dbf::Decimal());
    // The day kept, with the time it was entered.
    EXPECT_EQ(CashMod(s->rs, 1, kCashDay.addDays(-1)), " 4 BOB 2026-12-20 10:30");
}

TEST_F(CashDrawer, PrintsTheDayThroughTheListLayout) {
    dbf::WorkArea* local = s->db.area("LOCAL");
    ASSERT_TRUE(local->goTop().ok());
    core::store(*local, "REP_PRT", text("Office"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/genform.kly"),
                            QString::fromStdString(program(1) + "/genform.kly")));
    storeStartingCash(s->rs, 1, kCashDay, dec("100.00"));
    reports.pdfPath = QString::fromStdString(dir.path() + "/cash.pdf");
    repcash_program::ViewPrintV(s->rs, print, 2, 1, kCashDay);
    ASSERT_EQ(reports.jobs.size(), 1u);
    EXPECT_TRUE(reports.jobs[0].texts.contains(kCashHeading));
    if (!QFile::exists(QStringLiteral("/usr/bin/pdftotext")))
        GTEST_SKIP() << "pdftotext is not installed (poppler-utils)";
    int code = -1;
    const std::string out = ::kelvora::testing::runCommand(
        "/usr/bin/pdftotext -layout '" + reports.pdfPath.toStdString() + "' - 2>&1", code);
    ASSERT_EQ(code, 0) << out;
    for (const char* seen :
         {"Workstation 1 Cash drawer report for", "Drawer cash:", "135.60", "Workstation Report"})
        EXPECT_NE(out.find(seen), std::string::npos) << seen << "\n" << out;
}

}  // namespace
}  // namespace kelvora::reports::test
