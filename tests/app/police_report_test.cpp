// The police report in the running program over the demo shop: Reports > Pawn/Buy Police Report
// on the real main window with the menu's own actions, viewed, printed (pages recorded in place of
// the printer) and saved to a file, and a file that cannot be written.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/main_screen.h"
#include "app/main_window_host.h"
#include "app/run_wiring.h"
#include "core/record_fields.h"
#include "menu/main_menu.h"
#include "menu/menu_actions.h"
#include "platform/ui/choice_controls.h"
#include "records/vendsrch_form.h"
#include "report_run.h"
#include "reports/police_lines.h"
#include "reports/report_pattern.h"
#include "reports/reppol.h"
#include "reports/reppol_form.h"
#include "reports/repshow.h"
#include "support/demo_shop.h"
#include "support/recorded_reports.h"

namespace kelvora::app {
namespace {

using ::kelvora::testing::RecordedReports;

class PoliceReportRun : public ReportRun {
  protected:
    // The options form answered with a preset and an output; later runs of the form exit.
    void answerOptions(int preset, reports::PoliceOutput output) {
        shop.ui.onForm(QStringLiteral("reppol"), [=, this](ui::Form& form) {
            auto& options = dynamic_cast<reports::RepPolForm&>(form);
            if (++formRuns > 1) return options.pressExit();
            options.choosePreset(preset);
            if (output == reports::PoliceOutput::View) options.pressView();
            if (output == reports::PoliceOutput::Print) options.pressPrint();
            if (output == reports::PoliceOutput::File) options.pressFile();
        });
    }

    void recordViewer() {
        shop.ui.onForm(QStringLiteral("Repshow"), [this](ui::Form& form) {
            auto& viewer = dynamic_cast<reports::RepshowForm&>(form);
            viewerTitle = viewer.windowTitle();
            viewerHeading = viewer.columnHeading();
            viewerLines.clear();
            for (int i = 0; i < viewer.lineCount(); ++i)
                viewerLines << viewer.lineAt(i);
            viewer.pressExit();
        });
    }

    ui::ShortcutOutcome run() {
        return model->choose({QStringLiteral("Reports"), QStringLiteral("Pawn/Buy Police Report")});
    }

    // The transaction lines by their first eight characters ("p000003 ").
    QStringList transactions() const {
        QStringList out;
        for (const QString& line : viewerLines)
            if (line.size() > 8 && (line[0] == QLatin1Char('p') || line[0] == QLatin1Char('b')) &&
                line[1].isDigit())
                out << line.left(7);
        return out;
    }

    int formRuns = 0;
    QString viewerTitle, viewerHeading;
};

TEST_F(PoliceReportRun, AllListsThePawnsAndBuysWithTheKeptVoidedBuy) {
    answerOptions(3, reports::PoliceOutput::View);
    recordViewer();
    ASSERT_EQ(run(), ui::ShortcutOutcome::Ran);
    EXPECT_TRUE(viewerTitle.startsWith(QStringLiteral("Pawn/Buy Police Report from ")))
        << viewerTitle.toStdString();
    EXPECT_EQ(viewerHeading, QString::fromLatin1(reports::kPoliceHeadingItems));
    const QString all = viewerLines.join(QLatin1Char('\n'));
    EXPECT_TRUE(transactions().contains(QStringLiteral("p000003"))) << all.toStdString();
    EXPECT_TRUE(transactions().contains(QStringLiteral("b000007"))) << "the kept voided Buy";
    EXPECT_TRUE(all.contains(QStringLiteral("SMITH, JOHN")));
    EXPECT_TRUE(all.contains(QStringLiteral("12 MAIN ST                    5'11\" 180 Bro Blu")))
        << all.toStdString();
    for (const char* name : {"GARCIA, MARIA", "NGUYEN, LINH"})
        EXPECT_TRUE(all.contains(QLatin1String(name))) << name;
    EXPECT_FALSE(all.contains(QStringLiteral("POWER TOOLS"))) << "the house account's Buy";
    EXPECT_TRUE(shop.ui.mainWindowVisible()) << "shown again after the run";
    EXPECT_EQ(shop.db.area(reports::kPawnTemp), nullptr) << "closed after the run";
}

TEST_F(PoliceReportRun, APawnTakenTodayShowsUnderToday) {
    dbf::WorkArea* history = shop.db.area("HISTORY");
    ASSERT_TRUE(history->appendBlank().ok());
    ASSERT_TRUE(history
                    ->replace({{"TRX_TYPE", dbf::Value::character("Pawn")},
                               {"TRX_NO", dbf::Value::character("000020")},
                               {"ITEM_NO", dbf::Value::character("0000120")},
                               {"VEND_NO", dbf::Value::number(103)},
                               {"TIME", dbf::Value::character("09:30:00")},
                               {"DATE", dbf::Value::date(dbf::Date{
                                            static_cast<int32_t>(shop.today.toJulianDay())})},
                               {"AMOUNT", dbf::Value::fromDecimal(*dbf::Decimal::parse("12.50"))}})
                    .ok());
    answerOptions(1, reports::PoliceOutput::View);
    recordViewer();
    ASSERT_EQ(run(), ui::ShortcutOutcome::Ran);
    EXPECT_EQ(transactions(), QStringList{QStringLiteral("p000020")});
    ASSERT_FALSE(viewerLines.isEmpty());
    EXPECT_TRUE(viewerLines[0].contains(QStringLiteral("09:30          12.50    NGUYEN, LINH")))
        << viewerLines[0].toStdString();
}

TEST_F(PoliceReportRun, OneCustomerWithThePickerQuitClosesTheFormWithoutOutput) {
    shop.ui.onForm(QStringLiteral("reppol"), [this](ui::Form& form) {
        auto& options = dynamic_cast<reports::RepPolForm&>(form);
        ++formRuns;
        options.customers()->setChoice(2);
        options.pressView();
    });
    shop.ui.onForm(QStringLiteral("vendsrch"),
                   [](ui::Form& form) { dynamic_cast<records::VendSrchForm&>(form).pressQuit(); });
    shop.ui.onForm(QStringLiteral("Repshow"),
                   [](ui::Form&) { ADD_FAILURE() << "no report expected"; });
    ASSERT_EQ(run(), ui::ShortcutOutcome::Ran);
    EXPECT_EQ(formRuns, 1);
    EXPECT_TRUE(reports.jobs.empty());
    EXPECT_TRUE(shop.ui.mainWindowVisible());
}

TEST_F(PoliceReportRun, PrintHandsGenformTheAddressHeadingsFooterAndLines) {
    answerOptions(3, reports::PoliceOutput::Print);
    ASSERT_EQ(run(), ui::ShortcutOutcome::Ran);
    ASSERT_EQ(reports.jobs.size(), 1u);
    const QStringList& texts = reports.jobs[0].texts;
    const QString joined = texts.join(QLatin1Char('|'));
    EXPECT_TRUE(texts.contains(QStringLiteral("Demo Pawn & Loan"))) << joined.toStdString();
    EXPECT_TRUE(texts.contains(QString::fromLatin1(reports::kPoliceHeadingTrx)));
    EXPECT_TRUE(texts.contains(QString::fromLatin1(reports::kPoliceHeadingItems)));
    EXPECT_FALSE(texts.filter(QStringLiteral(" - Pawn/Buy Police Report from ")).isEmpty());
    EXPECT_FALSE(texts.filter(QRegularExpression(QStringLiteral("^p000003 "))).isEmpty())
        << joined.toStdString();
}

TEST_F(PoliceReportRun, SaveToFileWritesCrLfLinesAndAnUnwritableFolderBringsTheFormBack) {
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("POLICE.TXT"));
    answerOptions(3, reports::PoliceOutput::File);
    shop.ui.expectDialog(ui::Interaction::SaveFile, QString::fromLatin1(reports::kPoliceFileTitle),
                         path);
    shop.ui.expectBox(QString::fromLatin1(reports::kPoliceWritten) + path,
                      QStringLiteral("Notice:"));
    ASSERT_EQ(run(), ui::ShortcutOutcome::Ran);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GT(lines.size(), 12);
    EXPECT_EQ(lines[0], QByteArray("Demo Pawn & Loan\r"));
    EXPECT_EQ(lines[10], QByteArray(88, '-') + '\r');
    EXPECT_TRUE(lines[11].startsWith("p000003 ") || lines[11].startsWith("b")) << lines[11].data();
    for (qsizetype i = 11; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 89) << i << ": " << lines[i].data();  // 88 and the CR
    EXPECT_TRUE(lines.last().isEmpty()) << "the last line ends in CR LF";

    // A folder that cannot be written (a file stands in its place, which refuses even the
    // superuser): the error names the file, no success, the form again.
    formRuns = 0;
    QFile blocker(out.filePath(QStringLiteral("ro")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString refused = out.filePath(QStringLiteral("ro/POLICE.TXT"));
    answerOptions(3, reports::PoliceOutput::File);
    shop.ui.expectDialog(ui::Interaction::SaveFile, QString::fromLatin1(reports::kPoliceFileTitle),
                         refused);
    shop.ui.expectBoxTitled(QStringLiteral("Error"));
    ASSERT_EQ(run(), ui::ShortcutOutcome::Ran);
    EXPECT_EQ(formRuns, 2) << "the form came back";
    EXPECT_FALSE(QFile::exists(refused));
    EXPECT_TRUE(shop.ui.transcript().filter(QString::fromLatin1(reports::kPoliceWritten)).size() ==
                1)
        << "only the first file was reported written";
    EXPECT_FALSE(shop.ui.transcript().filter(QStringLiteral("ro/POLICE.TXT")).isEmpty());
}

}  // namespace
}  // namespace kelvora::app
