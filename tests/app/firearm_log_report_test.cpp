// The firearm log report in the running program over the demo shop: Reports > FireArm Log on the
// real main window with the menu's own actions; the sample handgun's Buy reconciled into the log,
// then listed under "All" and not under "Today", printed to a PDF and saved to a file, the main
// window hidden meanwhile.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "app/main_screen.h"
#include "app/main_window_host.h"
#include "app/run_wiring.h"
#include "core/record_fields.h"
#include "menu/main_menu.h"
#include "menu/menu_actions.h"
#include "records/faentry_form.h"
#include "report_run.h"
#include "reports/repfa_form.h"
#include "reports/repshow.h"
#include "support/demo_shop.h"
#include "support/recorded_reports.h"

namespace kelvora::app {
namespace {

using ::kelvora::testing::RecordedReports;

class FirearmLogReport : public ReportRun {
  protected:
    void SetUp() override {
        ReportRun::SetUp();
        shop.ui.onForm(QStringLiteral("cal"), [](ui::Form& f) { f.done(0); });
        shop.ui.onForm(QStringLiteral("faentry"),
                       [](ui::Form& f) { dynamic_cast<records::FaEntryForm&>(f).pressDone(); });
        keepViewerLines();
    }

    bool listed(const QString& itemNo) const {
        for (const QString& line : viewerLines)
            if (line.startsWith(itemNo + QLatin1Char(' '))) return true;
        return false;
    }
};

TEST_F(FirearmLogReport, TheSampleHandgunIsReconciledThenListedPrintedAndSaved) {
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("GunLog.TXT"));
    reports.pdfPath = out.filePath(QStringLiteral("gunlog.pdf"));
    shop.ui.expectBox(QStringLiteral("Please select history acquisition (Pawn or Buy) start date."),
                      QStringLiteral("Firearm reconcile!"), ui::Button::Ok);
    shop.ui.expectBoxTitled(QStringLiteral("Missing Firearm log entry"), ui::Button::Yes);
    shop.ui.expectDialog(ui::Interaction::SaveFile, QStringLiteral("GunLog Report File"), file);
    shop.ui.expectBox(QStringLiteral("Report saved to file: ") + file, QStringLiteral("Notice"));

    bool hidden = false;
    QStringList underAll, underToday;
    shop.ui.onForm(QStringLiteral("repfa"), [&](ui::Form& f) {
        auto& form = dynamic_cast<reports::RepfaForm&>(f);
        hidden = !shop.ui.mainWindowVisible();
        form.pressReconcile();
        form.choosePreset(3);
        form.pressView();
        underAll = viewerLines;
        form.choosePreset(1);
        form.pressView();
        underToday = viewerLines;
        form.choosePreset(3);
        form.pressPrint();
        form.pressSave();
        form.pressExit();
    });
    ASSERT_EQ(model->choose({QStringLiteral("Reports"), QStringLiteral("FireArm Log")}),
              ui::ShortcutOutcome::Ran);
    EXPECT_TRUE(shop.ui.verifyDone());
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(shop.ui.mainWindowVisible()) << "shown again after the run";

    if (!shop.db.area("FALOG")) {
        ASSERT_TRUE(shop.db.open("FALOG").ok());
    }
    dbf::WorkArea* falog = shop.db.area("FALOG");
    ASSERT_TRUE(falog->goTop().ok());
    ASSERT_FALSE(falog->eof());
    EXPECT_EQ(core::textOf(*falog, "ITEM_NO"), "0000103");
    const QDate bought = shop.today.addDays(-60);
    EXPECT_EQ(core::dateOf(*falog, "DATE_A").jd, bought.toJulianDay()) << "dated as its Buy";
    viewerLines = underAll;
    EXPECT_TRUE(listed(QStringLiteral("0000103")))
        << underAll.join(QLatin1Char('\n')).toStdString();
    viewerLines = underToday;
    EXPECT_FALSE(listed(QStringLiteral("0000103")));

    ASSERT_EQ(reports.jobs.size(), 1u);
    EXPECT_FALSE(reports.jobs[0].texts.filter(QStringLiteral("0000103")).isEmpty());
    EXPECT_TRUE(QFile::exists(reports.pdfPath));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("0000103 "));
    EXPECT_EQ(shop.db.area(reports::kPawnTemp), nullptr) << "closed after the run";
}

}  // namespace
}  // namespace kelvora::app
