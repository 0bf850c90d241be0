#pragma once
// A shop for the numbering tests: a data folder with PARAMS (one row), HISTORY, MERCH, PAWN,
// LAYAWAY and VENDORS made from the shop's definitions with their tags, and one program folder per
// station with its LOCAL row. A Station is one workstation's run (its own session, scripted Ui and
// clock) over those folders; forked processes make one each.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "config/workstation_tables.h"
#include "core/run_state.h"
#include "platform/dbf/session.h"
#include "platform/os/clock.h"
#include "platform/ui/form.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "records/vendors_table.h"
#include "support/fields.h"
#include "support/shop_tables.h"
#include "transactions/tables/inventory_tables.h"

namespace kelvora::transactions::test {

using Fields = std::vector<std::pair<std::string, dbf::Value>>;

using ::kelvora::testing::num;
using ::kelvora::testing::text;

// Appends a row with the given fields through a session of its own; its record number.
inline uint32_t addRow(const std::string& folder, const char* table, const Fields& fields,
                       bool deleted = false) {
    dbf::Session session({folder});
    auto area = session.open(table);
    EXPECT_TRUE(area.ok()) << area.status().message();
    if (!area) return 0;
    auto added = (*area)->appendBlank();
    EXPECT_TRUE(added.ok()) << added.status().message();
    for (const auto& [name, value] : fields)
        EXPECT_TRUE((*area)->replace(name, value).ok()) << name;
    if (deleted) {
        EXPECT_TRUE((*area)->deleteRow().ok());
    }
    EXPECT_TRUE(session.closeAll().ok());
    return added ? *added : 0;
}

inline dbf::Value valueAt(const std::string& folder, const char* table, uint32_t recno,
                          const char* field) {
    dbf::Session session({folder});
    auto area = session.open(table);
    if (!area || !(*area)->goTo(recno).ok()) return {};
    auto value = (*area)->field(field);
    return value ? *value : dbf::Value{};
}

inline uint32_t rowCount(const std::string& folder, const char* table) {
    dbf::Session session({folder});
    auto area = session.open(table);
    if (!area) return 0;
    auto count = (*area)->recordCount();
    return count ? *count : 0;
}

// The data folder: the shared tables, PARAMS with its counters and numbering.
inline void makeShop(const std::string& data, const std::string& lastItem = "0000099",
                     const std::string& lastTrx = "000000", bool alphanumeric = false) {
    std::filesystem::create_directories(data);
    for (const auto& def : {config::paramsTable(), historyTable(), merchTable(), pawnTable(),
                            layawayTable(), records::vendorsTable()})
        ASSERT_TRUE(shoptest::createTable(data, def).ok()) << def.name;
    std::string flags = config::noFlags();
    if (alphanumeric)
        flags[0] = static_cast<char>(1 << static_cast<int>(config::ParamsFlag::Alphanumeric));
    addRow(data, "PARAMS",
           {{"LAST_ITEM", text(lastItem)}, {"LAST_TRX", text(lastTrx)}, {"FLAGS", text(flags)}});
}

// A program folder with the station's LOCAL row.
inline void makeStationFolder(const std::string& program, int stationNo) {
    std::filesystem::create_directories(program);
    ASSERT_TRUE(shoptest::createTable(program, config::localTable()).ok());
    addRow(program, "LOCAL", {{"STATION_NO", num(stationNo)}, {"USER_NO", num(7)}});
}

struct Station {
    Station(const std::string& data, const std::string& program) : rs(ui, clock, db) {
        db.setFolders({data, program});
        rs.datapath = data + "/";
        rs.localpath = program + "/";
        // PrintReport puts the focus back through GetFocus after every print.
        ui.onForm(QStringLiteral("GetFocus"), [](ui::Form& f) { f.done(0); });
    }
    ~Station() { (void)db.closeAll(); }
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    ui::ScriptedUi ui{keys, clock};
    dbf::Session db;
    core::RunState rs;
};

// A shop with station folders 1..stations in a temporary folder.
class ShopTest : public ::testing::Test {
  protected:
    void makeShopWith(const std::string& lastItem = "0000099",
                      const std::string& lastTrx = "000000", bool alphanumeric = false,
                      int stations = 2) {
        makeShop(data(), lastItem, lastTrx, alphanumeric);
        for (int n = 1; n <= stations; ++n)
            makeStationFolder(program(n), n);
    }
    [[nodiscard]] std::string data() const { return dir.path() + "/data"; }
    [[nodiscard]] std::string program(int station) const {
        return dir.path() + "/station" + std::to_string(station);
    }
    // A station's run, with Ui failures reported as test failures.
    std::unique_ptr<Station> station(int n) {
        auto made = std::make_unique<Station>(data(), program(n));
        made->ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        // PrintReport gives the focus back before a layout runs.
        made->ui.onForm(QStringLiteral("GetFocus"), [](ui::Form& f) { f.done(0); });
        return made;
    }

    shoptest::TempDir dir;
};

}  // namespace kelvora::transactions::test
