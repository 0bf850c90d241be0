#pragma once
// A data folder in a temporary directory with a catalogue and two catalogued tables, and the run
// state over it with a scripted Ui, for the table opening, repair and pack tests.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/rebuild_catalog.h"
#include "core/run_state.h"
#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "support/temp_dir.h"

namespace kelvora::core::testing {

// The tests' one temporary folder.
using TempFolder = kelvora::testing::TempDir;

inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The Ui, clock and session of one station, over `folder`.
struct Station {
    explicit Station(const std::string& folder)
        : clock(QDateTime(QDate(2026, 12, 21), QTime(10, 0))),
          ui(keys, clock),
          db({folder}),
          rs(ui, clock, db) {
        ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        rs.datapath = folder + "/";
        rs.onProgramEnd = [this](int code) { endedWith = code; };
    }
    ui::HotKeys keys;
    os::TestClock clock;
    ui::ScriptedUi ui;
    dbf::Session db;
    RunState rs;
    int endedWith = -1;
};

// Creates `name` with these fields and tags (empty), then registers it in the catalogue.
inline void createCatalogued(Station& st, const std::string& name,
                             const std::vector<dbf::FieldSpec>& fields,
                             const std::vector<dbf::TagInfo>& tags) {
    auto t = dbf::Table::create(st.rs.datapath + name, fields);
    ASSERT_TRUE(t.ok()) << t.status().message();
    ASSERT_TRUE(t->close().ok());
    auto area = st.db.open(name, {.alias = "", .exclusive = true});
    ASSERT_TRUE(area.ok()) << area.status().message();
    for (const auto& tag : tags)
        ASSERT_TRUE((*area)->store().createTag(tag).ok());
    auto s = rebuildinsert(st.rs, name);
    ASSERT_TRUE(s.ok()) << s.message();
}

// The catalogue with its first, tool row.
inline void createCatalogue(Station& st) {
    auto t = dbf::Table::create(st.rs.datapath + "REBUILD", rebuildFields());
    ASSERT_TRUE(t.ok()) << t.status().message();
    auto recno = t->appendBlank();
    ASSERT_TRUE(recno.ok());
    ASSERT_TRUE(t->replace(*recno, 0, dbf::Value::character("RECOVER.FXP")).ok());
    ASSERT_TRUE(t->replace(*recno, 1, dbf::Value::character("/Q")).ok());
    ASSERT_TRUE(t->close().ok());
}

inline const std::vector<dbf::FieldSpec>& merchFields() {
    static const std::vector<dbf::FieldSpec> f = {
        {"ITEM_NO", 'C', 7, 0}, {"DESC0", 'C', 20, 0}, {"QTY", 'N', 5, 0}, {"NOTES", 'M', 4, 0}};
    return f;
}

inline std::string itemNo(int i) {
    std::string s = std::to_string(i);
    return std::string(7 - s.size(), '0') + s;
}

}  // namespace kelvora::core::testing
