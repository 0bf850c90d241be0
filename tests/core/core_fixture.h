#pragma once
// A run state over a scratch folder (program and data folder in one), a scripted Ui whose
// failures become test failures, and a test clock; tables are made by the tests.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "core/run_state.h"
#include "platform/dbf/table.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "support/fields.h"

namespace kelvora::core::testing {

class CoreFixture : public ::testing::Test {
  protected:
    CoreFixture() {
        ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        rs = std::make_unique<RunState>(ui, clock, db);
        rs->localpath = folder() + "/";
        rs->datapath = folder() + "/";
        db.setFolders({folder()});
    }

    [[nodiscard]] std::string folder() const { return dir.path().toStdString(); }

    // A table in the scratch folder, opened (shared unless asked) and selected.
    dbf::WorkArea& makeTable(const std::string& name, const std::vector<dbf::FieldSpec>& fields,
                             bool exclusive = false) {
        auto made = dbf::Table::create(folder() + "/" + name, fields);
        EXPECT_TRUE(made.ok()) << made.status().message();
        EXPECT_TRUE(made->close().ok());
        dbf::AreaOpenOptions options;
        options.exclusive = exclusive;
        auto opened = db.open(name, options);
        EXPECT_TRUE(opened.ok()) << opened.status().message();
        return **opened;
    }

    // PARAMS with one row.
    dbf::WorkArea& makeParams() {
        dbf::WorkArea& params = makeTable("PARAMS", {{"HOLIDAYS", 'N', 3, 0},
                                                     {"SKIPDAYS", 'N', 1, 0},
                                                     {"YY_CENTURY", 'N', 2, 0},
                                                     {"YY_ROLLOV", 'N', 2, 0},
                                                     {"BARCODE", 'L', 1, 0},
                                                     {"PAWNBUY_NO", 'N', 10, 0},
                                                     {"COMP_DAT", 'M', 4, 0}});
        EXPECT_TRUE(params.appendBlank().ok());
        return params;
    }

    static void set(dbf::WorkArea& area, const std::string& field, dbf::Value value) {
        ASSERT_TRUE(area.replace(field, value).ok()) << field;
    }

    QTemporaryDir dir;
    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    ui::ScriptedUi ui{keys, clock};
    dbf::Session db;
    std::unique_ptr<RunState> rs;
};

using ::kelvora::testing::num;
using ::kelvora::testing::text;

}  // namespace kelvora::core::testing
