// The inventory report's form over the fixture: the ticked boxes and Full or Summary, the lines
// built again only when the boxes changed, nothing ticked, no item, and the print read back from
// its PDF.
#include "reports/repinv.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>

#include "core/record_fields.h"
#include "inventory_fixture.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/date_format.h"
#include "reports/report_pattern.h"
#include "reports/repshow.h"
#include "support/recorded_reports.h"
#include "support/run_command.h"

namespace kelvora::reports::test {
namespace {

class RepInv : public InventoryShop {
  protected:
    void SetUp() override {
        InventoryShop::SetUp();
        dbf::WorkArea* local = s->db.area("LOCAL");
        ASSERT_TRUE(local->goTop().ok());
        core::store(*local, "REP_PRT", text("Office"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/genform.kly"),
                                QString::fromStdString(program(1) + "/genform.kly")));
        s->ui.onForm(QStringLiteral("Repshow"), [this](ui::Form& form) {
            auto& viewer = dynamic_cast<RepshowForm&>(form);
            Shown shown{
                viewer.windowTitle().toStdString(), viewer.columnHeading().toStdString(), {}};
            for (int i = 0; i < viewer.lineCount(); ++i)
                shown.lines.push_back(viewer.lineAt(i).trimmed().toStdString());
            views.push_back(shown);
            viewer.pressExit();
        });
    }
    // Runs the report with the person at the form played by `play`; the form is left with Exit.
    void run(const std::function<void(RepInvForm&)>& play) {
        s->ui.onForm(QStringLiteral("RepInv"), [&](ui::Form& form) {
            auto& options = dynamic_cast<RepInvForm&>(form);
            play(options);
            builds = options.builds();
            options.pressExit();
        });
        repinv(s->rs, print);
    }

    struct Shown {
        std::string title, heading;
        std::vector<std::string> lines;
    };
    std::vector<Shown> views;
    int builds = 0;
    print::FixedPrinterCatalog printers{{QStringLiteral("Office")}, QStringLiteral("Office")};
    kelvora::testing::RecordedReports reports;
    core::PrintServices print{printers, reports};
};

std::string today() {
    return ui::DateFormat::fromLocale().text(kInventoryDay, ui::YearDigits::Two).toStdString();
}

TEST_F(RepInv, FullAndSummaryShowTheLinesBuiltOnceForTheSameBoxes) {
    run([](RepInvForm& form) {
        form.pressView();
        form.chooseKind(2);
        form.pressView();
        form.chooseKind(1);
        form.pawnBox()->setChecked(false);
        form.pressView();
    });
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(builds, 2) << "Summary reads the lines built for Full";
    EXPECT_EQ(views[0].title, "Merch Pawn LayAway Inventory Report - " + today());
    EXPECT_EQ(views[0].heading, kInventoryHeading.toStdString());
    EXPECT_EQ(views[0].lines.size(), 17u);
    EXPECT_EQ(views[1].lines,
              std::vector<std::string>({"Item Count:        5", "Total Retail Value:     1110.00",
                                        "Total Inventory Cost:      730.00",
                                        "Inventory Cost Age:       13.2"}));
    EXPECT_EQ(views[2].title, "Merch LayAway Inventory Report - " + today());
    for (const std::string& line : views[2].lines)
        EXPECT_NE(line.rfind("Pawn ", 0), 0u) << "the pawns left out: " << line;
    EXPECT_EQ(s->db.area(kPawnTemp), nullptr) << "closed after the run";
    EXPECT_TRUE(s->ui.mainWindowVisible());
}

TEST_F(RepInv, NothingTickedDoesNothingAndNoItemSaysSo) {
    ASSERT_TRUE(s->db.area("MERCH")->deleteFor().ok());
    s->ui.expectBox(QStringLiteral("No inventory items exist for selected inventories"),
                    QStringLiteral("Notice:"));
    run([](RepInvForm& form) {
        for (QCheckBox* box : {form.merchBox(), form.pawnBox(), form.layawayBox()})
            box->setChecked(false);
        form.pressView();
        form.pressPrint();
        form.merchBox()->setChecked(true);
        form.pressView();
    });
    EXPECT_TRUE(views.empty());
    EXPECT_TRUE(reports.jobs.empty());
    EXPECT_TRUE(s->ui.verifyDone());
}

bool pdftotextInstalled() {
    return QFile::exists(QStringLiteral("/usr/bin/pdftotext"));
}

TEST_F(RepInv, PrintsTheLinesUnderItsTitle) {
    reports.pdfPath = QString::fromStdString(dir.path() + "/inventory.pdf");
    run([](RepInvForm& form) { form.pressPrint(); });
    ASSERT_EQ(reports.jobs.size(), 1u);
    EXPECT_EQ(reports.jobs[0].printer, QStringLiteral("Office"));
    const std::string footer = today() + " - Merch Pawn LayAway Inventory Report";
    EXPECT_TRUE(reports.jobs[0].texts.contains(QString::fromStdString(footer)))
        << reports.jobs[0].texts.join(QLatin1Char('|')).toStdString();
    if (!pdftotextInstalled()) GTEST_SKIP() << "pdftotext is not installed (poppler-utils)";
    int code = -1;
    const std::string out = ::kelvora::testing::runCommand(
        "/usr/bin/pdftotext -layout '" + reports.pdfPath.toStdString() + "' - 2>&1", code);
    ASSERT_EQ(code, 0) << out;
    for (const char* seen : {"0000201", "JEWELRY Summary:", "Total Inventory Cost:", "730.00"})
        EXPECT_NE(out.find(seen), std::string::npos) << seen << "\n" << out;
}

}  // namespace
}  // namespace kelvora::reports::test
