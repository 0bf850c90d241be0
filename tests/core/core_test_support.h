#pragma once
// What the core tests share: a run state over a scripted Ui and a test clock, and small tables in
// temporary folders.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "support/fields.h"

namespace kelvora::core::test {

// A run of the program inside the test: scripted Ui, clock standing still, one session.
struct TestRun {
    TestRun() : state(ui, clock, db) {
        ui.setFailureReporter(
            [](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    }
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    ui::HotKeys keys;
    ui::ScriptedUi ui{keys, clock};
    dbf::Session db;
    RunState state;
};

// Makes a table with these fields and rows (values by field position).
inline void makeTable(const QString& folder, const std::string& name,
                      const std::vector<dbf::FieldSpec>& fields,
                      const std::vector<std::vector<dbf::Value>>& rows = {}) {
    const std::string path = QDir(folder).filePath(QString::fromStdString(name)).toStdString();
    auto made = dbf::Table::create(path, fields);
    ASSERT_TRUE(made.ok()) << made.status().message();
    ASSERT_TRUE(made->close().ok());
    if (rows.empty()) return;
    dbf::Session session({folder.toStdString()});
    auto area = session.open(path);
    ASSERT_TRUE(area.ok()) << area.status().message();
    for (const auto& row : rows) {
        ASSERT_TRUE((*area)->appendBlank().ok());
        for (size_t i = 0; i < row.size(); ++i)
            ASSERT_TRUE((*area)->replaceAt(i, row[i]).ok());
    }
    ASSERT_TRUE(session.closeAll().ok());
}

using ::kelvora::testing::num;
using ::kelvora::testing::text;

}  // namespace kelvora::core::test
