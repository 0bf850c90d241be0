// The transaction report's run over the fixture's history: the viewer's keys and line details, the
// printer refusal, and the chart hand-off (the tables read back by Debian's python3-dbf, the call
// to the module, the notice without one).
#include "reports/reptrx.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>

#include "core/record_fields.h"
#include "history_fixture.h"
#include "platform/ui/hot_keys.h"
#include "reports/report_pattern.h"
#include "reports/repshow.h"
#include "reports/trx_chart.h"
#include "support/recorded_reports.h"
#include "support/run_command.h"

namespace kelvora::reports::test {
namespace {

class Reptrx : public HistoryShop {
  protected:
    void SetUp() override {
        HistoryShop::SetUp();
        setPrinter("Office");
        ASSERT_TRUE(QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/genform.kly"),
                                QString::fromStdString(program(1) + "/genform.kly")));
    }
    void setPrinter(const char* name) {
        dbf::WorkArea* local = s->db.area("LOCAL");
        ASSERT_TRUE(local->goTop().ok());
        core::store(*local, "REP_PRT", text(name));
    }
    RepTrx choices(int viewprint, bool details, bool chart = false) {
        RepTrx c;
        c.showdate = 3;
        c.mdate1 = kDayA;
        c.mdate2 = kToday;
        c.sumdet = details ? 2 : 1;
        c.viewprint = viewprint;
        c.chart = chart;
        return c;
    }
    void run(const RepTrx& c) {
        PawnTemp temp(s->rs, {{"RECNO", 'N', 10, 0}});
        ViewPrintV(s->rs, print, c);
    }

    print::FixedPrinterCatalog printers{{QStringLiteral("Office")}, QStringLiteral("Office")};
    kelvora::testing::RecordedReports reports;
    core::PrintServices print{printers, reports};
};

TEST_F(Reptrx, DetailViewerBindsTheLineDetailsAndGivesTheKeysBack) {
    s->keys.bind(
        QKeyCombination(Qt::Key_F9), [] {}, QStringLiteral("Before"));
    const QString before = s->keys.describe();
    std::vector<std::pair<uint32_t, uint32_t>> opened;  // HISTORY's row, rows shown
    s->rs.hooks.histDet = [&](core::RunState& rs) {
        dbf::WorkArea* history = rs.db().area("HISTORY");
        const uint32_t at = history->recno();
        auto shown = history->count();
        opened.emplace_back(at, shown ? *shown : 0);
    };
    s->ui.onForm(QStringLiteral("Repshow"), [&](ui::Form& form) {
        auto& viewer = dynamic_cast<RepshowForm&>(form);
        EXPECT_EQ(s->keys.boundKeys().size(), 1) << s->keys.describe().toStdString();
        dbf::WorkArea* temp = s->db.area(kPawnTemp);
        // The first line is the heading of the refunds: no transaction.
        viewer.pressDetails();
        QApplication::processEvents();
        EXPECT_TRUE(opened.empty());
        // Buy 000001, the fixture's first two rows.
        ASSERT_TRUE(temp->locate("XLINE = '    000001 '").ok());
        viewer.pressDetails();
        QApplication::processEvents();
        viewer.pressExit();
    });
    run(choices(1, true));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], std::make_pair(1u, 2u));
    EXPECT_EQ(s->keys.describe(), before);
    EXPECT_FALSE(s->db.area("HISTORY")->filterText().size() > 0) << "HISTORY given back";
}

TEST_F(Reptrx, WithoutAPrinterSaysSoAndPrintsNothing) {
    setPrinter("");
    s->ui.expectBox(QStringLiteral("Cannot print Report. No printer installed."),
                    QStringLiteral("Notice!"));
    run(choices(2, false));
    EXPECT_TRUE(reports.jobs.empty());
    EXPECT_TRUE(s->ui.verifyDone());
}

// A date as the report writes it, in this machine's order.
std::string shown(const QDate& date) {
    return ui::DateFormat::fromLocale().text(date, ui::YearDigits::Two).toStdString();
}

// The chart tables as python3-dbf reads them: fields, then rows.
std::vector<std::string> readBack(const QString& path) {
    int code = -1;
    const std::string out = ::kelvora::testing::runCommand("/usr/bin/python3 '" KELVORA_SOURCE_DIR
                                                           "/tests/reports/chart_tables.py' '" +
                                                               path.toStdString() + "' 2>&1",
                                                           code);
    EXPECT_EQ(code, 0) << out;
    std::vector<std::string> lines;
    for (const QString& line :
         QString::fromStdString(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines.push_back(line.toStdString());
    return lines;
}

bool python3DbfInstalled() {
    int code = -1;
    (void)::kelvora::testing::runCommand("/usr/bin/python3 -c 'import dbf' 2>/dev/null", code);
    return code == 0;
}

TEST_F(Reptrx, ChartTablesAreHandedToTheModule) {
    if (!python3DbfInstalled())
        GTEST_SKIP()
            << "python3-dbf is not installed (Debian package python3-dbf, see scripts/deps)";
    s->rs.thecompany = "Kelvora Pawn   ";
    for (const bool printing : {false, true}) {
        SCOPED_TRACE(printing);
        std::vector<std::pair<QString, QString>> calls;
        std::vector<std::string> properties, data;
        s->rs.hooks.yorlChart = [&](core::RunState&, const QString& cp, const QString& cd) {
            calls.emplace_back(cp, cd);
            properties = readBack(cp);
            data = readBack(cd);
            return 0;
        };
        s->ui.onForm(QStringLiteral("Repshow"), [](ui::Form& form) { form.done(0); });
        run(choices(printing ? 2 : 1, false, true));
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].first, chartTablePath(s->rs, kChartProperties));
        EXPECT_EQ(calls[0].second, chartTablePath(s->rs, kChartData));
        EXPECT_EQ(s->db.area("ChartP"), nullptr) << "the cursors are closed before the call";

        std::vector<std::string> expectedProperties{
            "field CHARTNO N 1 0",
            "field DATASET N 2 0",
            "field CHARTPROP C 30 0",
            "field VALUE C 100 0",
            printing ? "rows 8" : "rows 6",
            "1|0|ChartStyle|HorizBar;1",
            "1|0|DataSetCount|1",
            "1|0|TopTitle|Transaction summary from " + shown(kDayA) + " to " + shown(kToday),
            "1|0|BottomAxisTitle|Total $ amount",
            "1|1|DataSetTitle|",
            "0|0|PrintPageText|Kelvora Pawn;400;100;Arial;14;B",
        };
        if (printing)
            expectedProperties.insert(expectedProperties.end(), {"0|0|NoShow|", "0|0|Print|"});
        EXPECT_EQ(properties, expectedProperties);

        ASSERT_EQ(data.size(), 22u + 1 + 8);
        EXPECT_EQ(data[0], "field CHARTNO N 2 0");
        EXPECT_EQ(data[1], "field X_VALUE C 30 0");
        EXPECT_EQ(data[2], "field SET1_VALUE C 20 0");
        EXPECT_EQ(data[3], "field COLOR1 C 10 0");
        EXPECT_EQ(data[20], "field SET10_VALU C 20 0");
        EXPECT_EQ(data[21], "field COLOR10 C 10 0");
        EXPECT_EQ(data[22], "rows 8");
        const std::string rest = "||||||||||||||||||";
        const std::vector<std::string> bars{
            "1|Cash Income|180|Green", "1|Tot Recp|365|DkGray", "1|Tot Pmts|-185|DkGray",
            "1|LA income|80|Blue",     "1|Sales|160|Blue",      "1|Buys|-60|Yellow",
            "1|Pmt/Redm|122|Yellow",   "1|Pawns|-110|Yellow",
        };
        for (size_t i = 0; i < bars.size(); ++i)
            EXPECT_EQ(data[23 + i], bars[i] + rest);
    }
}

TEST_F(Reptrx, ChartOfALossIsRed) {
    if (!python3DbfInstalled()) GTEST_SKIP() << "python3-dbf is not installed";
    std::vector<std::string> data;
    s->rs.hooks.yorlChart = [&](core::RunState&, const QString&, const QString& cd) {
        data = readBack(cd);
        return 0;
    };
    RepTrx day = choices(2, false, true);
    day.showdate = 0;
    day.mdate1 = day.mdate2 = kDayA;  // the Buy and the pawn paid out more than came in
    run(day);
    ASSERT_GT(data.size(), 23u);
    EXPECT_EQ(data[23].rfind("1|Cash Income|-35|Red|", 0), 0u) << data[23];
}

TEST_F(Reptrx, WithoutTheModuleTheReportShowsAndTheNoticeFollows) {
    bool shown = false;
    s->ui.onForm(QStringLiteral("Repshow"), [&](ui::Form& form) {
        shown = true;
        EXPECT_EQ(s->ui.pending(), 1) << "the notice comes after the report";
        form.done(0);
    });
    s->ui.expectBox(QStringLiteral("The graphic run files need to be installed. You can download\n"
                                   "them from the free updates section of Kelvora web page."),
                    QStringLiteral("Chart Selection Notice"));
    run(choices(1, false, true));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(s->ui.verifyDone());
    EXPECT_FALSE(QFile::exists(chartTablePath(s->rs, kChartProperties)));
}

}  // namespace
}  // namespace kelvora::reports::test
