// The workstation setup in the running program over the demo shop: File > System Setup >
// WorkStation Setup on the real main window with the menu's own actions, the label printer it
// changes used by the next label print, and start-up opening the form through the hook the
// program fills.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "app/main_screen.h"
#include "app/main_window_host.h"
#include "app/menu_host.h"
#include "app/run_wiring.h"
#include "config/lsetup_form.h"
#include "core/record_fields.h"
#include "core/startup.h"
#include "core/startup_messages.h"
#include "menu/main_menu.h"
#include "menu/menu_actions.h"
#include "shop_catalog.h"
#include "shop_setup.h"
#include "support/demo_shop.h"
#include "support/recorded_reports.h"

namespace kelvora::app {
namespace {

using ::kelvora::testing::RecordedReports;

const QStringList kSetupPath{QStringLiteral("File"), QStringLiteral("System Setup"),
                             QStringLiteral("WorkStation Setup")};

QString storedLocal(const QString& program, const char* field) {
    dbf::Session other({program.toStdString()});
    auto area = other.open("LOCAL");
    EXPECT_TRUE(area.ok() && (*area)->goTop().ok());
    if (!area) return {};
    const dbf::Value value = core::fieldOf(**area, field);
    if (value.type() == dbf::ValueType::Numeric) return QString::number(value.number());
    return QString::fromStdString(core::textOf(**area, field));
}

class WorkstationSetupMenu : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(shop.open());
        for (const char* layout : {"itemlbl.kly", "itemlbl1.kly"})
            ASSERT_TRUE(
                QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/") + QLatin1String(layout),
                            shop.program + QLatin1Char('/') + QLatin1String(layout)));
        core::RunState& rs = shop.rs;
        wireCoreHooks(rs, library);
        rs.hooks.openMainWindow(rs);
        ASSERT_NE(mainWindow.window(), nullptr);
        model = std::make_unique<ui::MenuModel>(menu::buildXmain(
            [&rs] { return menu::menuStateOf(rs); }, menu::shopMenuActions(rs, {nullptr, &print})));
        shop.ui.onForm(QStringLiteral("GetFocus"), [](ui::Form& f) { f.done(0); });
    }
    void TearDown() override { shop.rs.hooks.releaseMainWindow(shop.rs); }

    testing::DemoShopRun shop;
    core::LibraryServices library{shop.rs};
    MainScreen screen{[] { return true; }};
    MainWindowHost mainWindow{shop.rs, screen, library.errors};
    print::FixedPrinterCatalog printers{{QStringLiteral("Office"), QStringLiteral("Labels")},
                                        QStringLiteral("Office")};
    RecordedReports reports;
    core::PrintServices print{printers, reports};
    std::unique_ptr<ui::MenuModel> model;
};

TEST_F(WorkstationSetupMenu, OpensWithTheRestartNoticeAndOkSavesLocal) {
    bool mainHidden = false;
    shop.ui.expectDialog(ui::Interaction::PickPrinter, QStringLiteral("Select Printer"),
                         QStringLiteral("Labels"));
    shop.ui.onForm(QStringLiteral("lsetup"), [&](ui::Form& form) {
        auto& f = dynamic_cast<config::LsetupForm&>(form);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Work Station Setup"));
        EXPECT_EQ(f.messageLabel->text(),
                  QStringLiteral("Changed parameters valid AFTER program is restarted."));
        mainHidden = !shop.ui.mainWindowVisible();
        f.stationBox->setValue(4);
        f.printerChoices[config::LsetupForm::Label].select->click();
        f.okButton->click();
    });
    ASSERT_EQ(model->choose(kSetupPath), ui::ShortcutOutcome::Ran);
    EXPECT_TRUE(mainHidden);
    EXPECT_TRUE(shop.ui.mainWindowVisible());
    EXPECT_EQ(storedLocal(shop.program, "STATION_NO"), QStringLiteral("4"));
    EXPECT_EQ(storedLocal(shop.program, "LBL_PRT"), QStringLiteral("Labels"));
    EXPECT_TRUE(shop.ui.verifyDone());

    // The next label goes to the printer just chosen, without a restart.
    ASSERT_FALSE(QFile::exists(shop.data + QStringLiteral("/TESTMODE")));  // printed, not previewed
    shop.rs.brno = 2;
    core::store(*shop.db.area("PARAMS"), "PRINT_IL", dbf::Value::logical(true));
    ASSERT_TRUE(shop.db.area("MERCH")->goTop().ok());
    reports.jobs.clear();
    // The label's quantity prompt, answered with the 1 it proposes.
    shop.ui.onForm(QStringLiteral("qcheck"), [](ui::Form& form) { form.accept(); });
    ASSERT_EQ(
        model->choose({QStringLiteral("Utilities"), QStringLiteral("Print Invtry Item Label")}),
        ui::ShortcutOutcome::Ran);
    ASSERT_EQ(reports.jobs.size(), 1u);
    EXPECT_EQ(reports.jobs[0].printer, QStringLiteral("Labels"));
}

TEST_F(WorkstationSetupMenu, ALevelFourUserFindsTheBarUnavailable) {
    shop.rs.maccess = 4;
    EXPECT_EQ(model->choose(kSetupPath), ui::ShortcutOutcome::Unavailable);
    EXPECT_TRUE(shop.ui.verifyDone());
}

// Start-up with the hook the program fills, up to the system record of the data folder found.
class WorkstationSetupStart : public ::testing::Test {
  protected:
    void SetUp() override {
        ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        ASSERT_TRUE(shop::createDataFolder(data, catalog, QStringLiteral("Demo")).ok());
        ASSERT_TRUE(shop::createProgramFolder(program, 1, data, root.path()).ok());
        rs.catalog = &catalog;
        saved = QDir::currentPath();
    }
    void TearDown() override {
        QDir::setCurrent(saved);
        (void)db.closeAll();
    }
    void setLocal(const char* field, const QString& value) {
        dbf::Session other({program.toStdString()});
        auto area = other.open("LOCAL");
        ASSERT_TRUE(area.ok() && (*area)->goTop().ok());
        ASSERT_TRUE((*area)->replace(field, dbf::Value::character(value.toStdString())).ok());
    }
    core::StepOutcome startToTheSystemRecord() {
        core::Startup start(rs, program);
        for (auto step : {&core::Startup::findWorkstationRecord, &core::Startup::claimWorkstation,
                          &core::Startup::enterDataFolder, &core::Startup::readSystemRecord})
            if ((start.*step)() == core::StepOutcome::Stop) return core::StepOutcome::Stop;
        return core::StepOutcome::Continue;
    }

    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("data"));
    const QString program = root.filePath(QStringLiteral("station1"));
    const core::TableCatalog catalog = shop::shopCatalog();
    QString saved;
    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(9, 0))};
    ui::ScriptedUi ui{keys, clock};
    dbf::Session db;
    core::RunState rs{ui, clock, db};
    MainScreen screen{[] { return true; }};
    MenuHost menuBar{rs, screen};
};

TEST_F(WorkstationSetupStart, FirstRunShowsTheHintAndOkStartsOnTheProposedFolders) {
    setLocal("SYSPATH", QString());
    setLocal("PICT_PATH", QString());
    ASSERT_TRUE(QDir(program + QStringLiteral("/IMAGES")).removeRecursively());
    // A single workstation: the shop's tables in the program folder itself.
    for (const QString& name : QDir(data).entryList(QDir::Files))
        ASSERT_TRUE(QFile::rename(QDir(data).filePath(name), QDir(program).filePath(name)));
    QStringList texts;
    ui.onForm(QStringLiteral("lsetup"), [&](ui::Form& form) {
        auto& f = dynamic_cast<config::LsetupForm&>(form);
        texts << f.messageLabel->text();
        EXPECT_FALSE(f.extraNumbers->isEnabled());
        f.okButton->click();
        EXPECT_TRUE(f.isClosed());
    });
    EXPECT_EQ(startToTheSystemRecord(), core::StepOutcome::Continue);
    EXPECT_EQ(texts, QStringList{core::msg::kFirstRunHint});
    const QString folder = program + QLatin1Char('/');
    EXPECT_EQ(QString::fromStdString(rs.datapath), folder);
    EXPECT_EQ(storedLocal(program, "SYSPATH"), folder);
    EXPECT_EQ(storedLocal(program, "PICT_PATH"), folder + QStringLiteral("IMAGES/"));
    EXPECT_TRUE(QDir(folder + QStringLiteral("IMAGES")).exists());
    EXPECT_TRUE(ui.verifyDone());
}

TEST_F(WorkstationSetupStart, RenamedDataFolderShowsTheErrorAndPickingItLetsTheStartGoOn) {
    const QString moved = root.filePath(QStringLiteral("moved"));
    ASSERT_TRUE(QDir().rename(data, moved));
    QStringList texts;
    ui.expectDialog(ui::Interaction::PickFolder, QStringLiteral("Server Directory?"), moved);
    ui.onForm(QStringLiteral("lsetup"), [&](ui::Form& form) {
        auto& f = dynamic_cast<config::LsetupForm&>(form);
        texts << f.messageLabel->text();
        f.dataSelect->click();
        f.okButton->click();
    });
    EXPECT_EQ(startToTheSystemRecord(), core::StepOutcome::Continue);
    EXPECT_EQ(texts, QStringList{core::msg::kInvalidServerDirectory});
    EXPECT_EQ(QString::fromStdString(rs.datapath), moved + QLatin1Char('/'));
    EXPECT_EQ(storedLocal(program, "SYSPATH"), moved + QLatin1Char('/'));
    EXPECT_EQ(rs.thecompany, "Demo");
    EXPECT_TRUE(ui.verifyDone());
}

}  // namespace
}  // namespace kelvora::app
