#pragma once
// The reports as the running program reaches them: the demo shop with the real main window and the
// menu's own actions, the list layout in the program folder, and the station's report printer
// "Office" printing into recorded pages.

#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <initializer_list>
#include <memory>

#include "app/main_screen.h"
#include "app/main_window_host.h"
#include "app/run_wiring.h"
#include "core/record_fields.h"
#include "menu/main_menu.h"
#include "menu/menu_actions.h"
#include "platform/print/printers.h"
#include "platform/ui/menu_model.h"
#include "reports/repshow.h"
#include "support/demo_shop.h"
#include "support/recorded_reports.h"

namespace kelvora::app {

class ReportRun : public ::testing::Test {
  protected:
    void SetUp() override { open({"genform.kly"}); }
    void TearDown() override { shop.rs.hooks.releaseMainWindow(shop.rs); }

    // The shop opened with these layouts of the program folder; `beforeWindow` runs before the
    // main window opens.
    void open(std::initializer_list<const char*> layouts,
              const std::function<void(core::RunState&)>& beforeWindow = {}) {
        ASSERT_TRUE(shop.open());
        for (const char* layout : layouts)
            ASSERT_TRUE(
                QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/") + QLatin1String(layout),
                            shop.program + QLatin1Char('/') + QLatin1String(layout)));
        core::RunState& rs = shop.rs;
        rs.thecompany = "Demo Pawn & Loan";
        wireCoreHooks(rs, library);
        wireReportHooks(rs, print);
        dbf::WorkArea* local = rs.db().area("LOCAL");
        ASSERT_TRUE(local->goTop().ok());
        core::store(*local, "REP_PRT", dbf::Value::character("Office"));
        if (beforeWindow) beforeWindow(rs);
        rs.hooks.openMainWindow(rs);
        ASSERT_NE(mainWindow.window(), nullptr);
        model = std::make_unique<ui::MenuModel>(menu::buildXmain(
            [&rs] { return menu::menuStateOf(rs); }, menu::shopMenuActions(rs, {nullptr, &print})));
        shop.ui.onForm(QStringLiteral("GetFocus"), [](ui::Form& f) { f.done(0); });
    }

    // Every viewer that opens keeps its lines in `viewerLines` (trimmed, when asked) and exits.
    void keepViewerLines(bool trimmed = false) {
        shop.ui.onForm(QStringLiteral("Repshow"), [this, trimmed](ui::Form& form) {
            auto& viewer = dynamic_cast<reports::RepshowForm&>(form);
            viewerLines.clear();
            for (int i = 0; i < viewer.lineCount(); ++i)
                viewerLines << (trimmed ? viewer.lineAt(i).trimmed() : viewer.lineAt(i));
            viewer.pressExit();
        });
    }

    testing::DemoShopRun shop;
    core::LibraryServices library{shop.rs};
    MainScreen screen{[] { return true; }};
    MainWindowHost mainWindow{shop.rs, screen, library.errors};
    print::FixedPrinterCatalog printers{{QStringLiteral("Office")}, QStringLiteral("Office")};
    testing::RecordedReports reports;
    core::PrintServices print{printers, reports};
    std::unique_ptr<ui::MenuModel> model;
    QStringList viewerLines;
};

}  // namespace kelvora::app
