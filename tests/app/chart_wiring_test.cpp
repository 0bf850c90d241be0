// The chart hook as the program fills it, over the demo shop's station: the module draws the two
// tables of the program folder, printing on the station's report printer, previewing in test mode,
// and a chart it cannot draw says so.

#include "app/chart_wiring.h"

#include <gtest/gtest.h>

#include <QFile>

#include "app/run_wiring.h"
#include "platform/print/printers.h"
#include "platform/ui/form.h"
#include "support/chart_tables.h"
#include "support/demo_shop.h"
#include "support/recorded_reports.h"

namespace kelvora::app {
namespace {

class ChartHook : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(shop.open());
        wireChart(shop.rs, &services);
        setReportPrinter(QStringLiteral("Reports"));
    }

    void setReportPrinter(const QString& name) {
        dbf::WorkArea* local = shop.db.area("LOCAL");
        ASSERT_TRUE(local->goTop().ok());
        const dbf::Status set =
            local->replace("REP_PRT", dbf::Value::character(name.toStdString()));
        ASSERT_TRUE(set.ok()) << set.message();
    }

    int draw() {
        return shop.rs.hooks.yorlChart(shop.rs, tables.propertiesPath(), tables.dataPath());
    }

    testing::DemoShopRun shop;
    print::FixedPrinterCatalog printers{{QStringLiteral("Reports"), QStringLiteral("Office")},
                                        QStringLiteral("Office")};
    testing::RecordedReports reports;
    core::PrintServices services{printers, reports};
    testing::ChartTables tables{shop.program};
};

TEST_F(ChartHook, TheProgramFillsTheHook) {
    core::LibraryServices library(shop.rs);
    shop.rs.hooks.yorlChart = nullptr;
    wireCoreHooks(shop.rs, library);
    EXPECT_TRUE(static_cast<bool>(shop.rs.hooks.yorlChart));
}

TEST_F(ChartHook, AChartToPrintGoesToTheReportPrinterWithoutAWindow) {
    tables.write(testing::summaryProperties(true), testing::kSummaryRows);
    EXPECT_EQ(draw(), 0);
    ASSERT_EQ(reports.jobs.size(), 1u);
    EXPECT_FALSE(reports.jobs[0].preview);
    EXPECT_EQ(reports.jobs[0].printer, QStringLiteral("Reports"));
    EXPECT_EQ(reports.jobs[0].document, QStringLiteral("Chart"));
    EXPECT_EQ(reports.jobs[0].texts, QStringList{QStringLiteral("Demo Pawn Shop")});
}

TEST_F(ChartHook, TheDefaultPrinterChoiceIsTheSystemsDefault) {
    setReportPrinter(QLatin1String(core::kDefaultPrinterChoice));
    tables.write(testing::summaryProperties(true), testing::kSummaryRows);
    EXPECT_EQ(draw(), 0);
    ASSERT_EQ(reports.jobs.size(), 1u);
    EXPECT_EQ(reports.jobs[0].printer, QStringLiteral("Office"));
}

TEST_F(ChartHook, InTestModeTheChartIsPreviewed) {
    QFile marker(shop.program + QStringLiteral("/TESTMODE"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    tables.write(testing::summaryProperties(true), testing::kSummaryRows);
    EXPECT_EQ(draw(), 0);
    ASSERT_EQ(reports.jobs.size(), 1u);
    EXPECT_TRUE(reports.jobs[0].preview);
}

TEST_F(ChartHook, WithoutNoShowTheChartWindowOpensAndTheHotKeysComeBack) {
    tables.write(testing::summaryProperties(false), testing::kSummaryRows);
    shop.keys.bind(QKeyCombination(Qt::Key_F5), [] {});
    bool boundInWindow = true;
    shop.ui.onForm(QStringLiteral("ChartWindow"), [&](ui::Form& form) {
        boundInWindow = shop.keys.isBound(QKeyCombination(Qt::Key_F5));
        form.done(0);
    });
    EXPECT_EQ(draw(), 0);
    EXPECT_FALSE(boundInWindow);
    EXPECT_TRUE(shop.keys.isBound(QKeyCombination(Qt::Key_F5)));
    EXPECT_TRUE(reports.jobs.empty());
}

TEST_F(ChartHook, AChartThatCannotBeDrawnSaysSoAndReturnsAnError) {
    // No tables written; then a chart to print with no report printer chosen.
    shop.ui.expectBoxTitled(QStringLiteral("Notice!"));
    EXPECT_NE(draw(), 0);
    tables.write(testing::summaryProperties(true), testing::kSummaryRows);
    setReportPrinter(QString());
    shop.ui.expectBox(QLatin1String(kChartFailedText) + QStringLiteral("No printer installed."),
                      QStringLiteral("Notice!"));
    EXPECT_NE(draw(), 0);
    EXPECT_TRUE(shop.ui.verifyDone());
    EXPECT_TRUE(
        shop.ui.transcript().join(QLatin1Char('\n')).contains(QLatin1String(kChartFailedText)));
    EXPECT_TRUE(reports.jobs.empty());
}

}  // namespace
}  // namespace kelvora::app
