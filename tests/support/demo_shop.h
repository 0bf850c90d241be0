#pragma once
// The demo shop as kelvora-setup lays it out (data folder with the sample inventory, the program
// folder of station 1) and a level-5 run of station 1 over it, its working set open. For the tests
// of the set-up tool's demo shop; their targets link the tool.

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>

#include "core/open_dats.h"
#include "core/run_state.h"
#include "demo_inventory.h"
#include "platform/dbf/session.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "shop_catalog.h"
#include "shop_setup.h"

namespace kelvora::testing {

class DemoShopRun {
  public:
    explicit DemoShopRun(QTime at = QTime(9, 0)) : clock{QDateTime(today, at)} {
        ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    }

    // Lays the shop out and opens LOCAL and the working set the catalogue defines.
    ::testing::AssertionResult open() {
        if (!shop::createDataFolder(data, catalog, QStringLiteral("Demo")).ok())
            return ::testing::AssertionFailure() << "data folder not made";
        if (!shop::fillDemoInventory(data, today).ok())
            return ::testing::AssertionFailure() << "sample inventory not filled";
        if (!shop::createProgramFolder(program, 1, data, root.path()).ok())
            return ::testing::AssertionFailure() << "program folder not made";
        rs.catalog = &catalog;
        rs.datapath = data.toStdString() + "/";
        rs.localpath = program.toStdString() + "/";
        db.setFolders({data.toStdString(), program.toStdString()});
        if (!db.open("LOCAL").ok()) return ::testing::AssertionFailure() << "LOCAL not opened";
        if (const std::string failed = core::OpenDats(rs, core::WorkingSet::Defined);
            !failed.empty())
            return ::testing::AssertionFailure() << "working set: " << failed;
        rs.maccess = 5;
        return ::testing::AssertionSuccess();
    }

    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("data"));
    const QString program = root.filePath(QStringLiteral("station1"));
    const core::TableCatalog catalog = shop::shopCatalog();
    const QDate today{2026, 12, 21};
    ui::HotKeys keys;
    os::TestClock clock;
    ui::ScriptedUi ui{keys, clock};
    dbf::Session db;
    core::RunState rs{ui, clock, db};
};

}  // namespace kelvora::testing
