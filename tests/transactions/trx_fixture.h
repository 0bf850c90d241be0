#pragma once
// The open transaction over real tables: a run state on a scratch folder with HISTORY, MERCH, PAWN
// and LAYAWAY made from their definitions, a small PARAMS, the TRX cursor, a scripted Ui and a
// test clock. The station soft lock is played by a release that follows the real rules on the
// rows' trxstn (this station is 1) and records each call.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "core/library_tables.h"
#include "core/run_state.h"
#include "core/workarea_stack.h"
#include "platform/dbf/table.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "support/fields.h"
#include "support/session_rows.h"
#include "support/shop_tables.h"
#include "transactions/lines/start_trx.h"
#include "transactions/lines/trx_cancel.h"
#include "transactions/tables/inventory_tables.h"

namespace kelvora::transactions::testing {

using ::kelvora::testing::date;
using ::kelvora::testing::num;
using ::kelvora::testing::text;

constexpr int kStation = 1;

struct MarkCall {
    int brandtype;
    std::string alias;
    uint32_t recnum;
};

// Records what the transaction panel was told.
class RecordingWindow : public TrxWindow {
  public:
    void prepareTrxPanel(const TrxPanel& p) override { panels.push_back(p); }
    void clearTotals() override { ++totalsCleared; }
    void bindPrintAndCancel() override { ++printAndCancelBound; }
    std::vector<TrxPanel> panels;
    int totalsCleared = 0;
    int printAndCancelBound = 0;
};

class TrxFixture : public ::testing::Test {
  protected:
    TrxFixture() {
        ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        rs = std::make_unique<core::RunState>(ui, clock, db);
        rs->localpath = folder() + "/";
        rs->datapath = folder() + "/";
        rs->curdate = clock.today();  // closed days already counted today
        db.setFolders({folder()});
        for (const auto& def : {historyTable(), merchTable(), pawnTable(), layawayTable()})
            EXPECT_TRUE(shoptest::createTable(folder(), def).ok()) << def.name;
        makeParams(0, false);
        EXPECT_TRUE(core::CreateTrxCursor(*rs).ok());
    }

    [[nodiscard]] std::string folder() const { return dir.path().toStdString(); }

    // PARAMS with one row: tax rates 6 and 2 in slots 1 and 3 when `taxed`, and the redemption
    // tax switch.
    void makeParams(double rate1, bool pawnStax, double rate3 = 0) {
        if (db.area("PARAMS")) {
            EXPECT_TRUE(db.close("PARAMS").ok());
        }
        const std::string path = folder() + "/PARAMS";
        (void)dbf::Table::remove(path);  // absent the first time
        auto made = dbf::Table::create(path, {{"TAX1_PC", 'N', 7, 3},
                                              {"TAX2_PC", 'N', 7, 3},
                                              {"TAX3_PC", 'N', 7, 3},
                                              {"TAX4_PC", 'N', 7, 3},
                                              {"PAWN_STAX", 'L', 1, 0},
                                              {"HOLIDAYS", 'N', 3, 0},
                                              {"SKIPDAYS", 'N', 1, 0}});
        ASSERT_TRUE(made.ok()) << made.status().message();
        ASSERT_TRUE(made->close().ok());
        auto params = db.open("PARAMS");
        ASSERT_TRUE(params.ok());
        ASSERT_TRUE((*params)->appendBlank().ok());
        ASSERT_TRUE((*params)
                        ->replace({{"TAX1_PC", num(rate1)},
                                   {"TAX3_PC", num(rate3)},
                                   {"PAWN_STAX", dbf::Value::logical(pawnStax)}})
                        .ok());
    }

    dbf::WorkArea& area(const std::string& alias) {
        return ::kelvora::testing::openArea(db, alias);
    }

    // Appends a row with the given fields; returns its record number.
    uint32_t addRow(const std::string& alias, const std::vector<dbf::FieldAssignment>& fields,
                    bool deleted = false) {
        return ::kelvora::testing::appendRowWith(area(alias), fields, deleted);
    }

    dbf::Value field(const std::string& alias, uint32_t recno, const std::string& name) {
        dbf::WorkArea& a = area(alias);
        EXPECT_TRUE(a.goTo(recno).ok());
        auto v = a.field(name);
        EXPECT_TRUE(v.ok()) << name;
        return v.ok() ? *v : dbf::Value();
    }
    bool deleted(const std::string& alias, uint32_t recno) {
        dbf::WorkArea& a = area(alias);
        EXPECT_TRUE(a.goTo(recno).ok());
        return a.deleted();
    }
    uint32_t count(const std::string& alias) {
        auto n = area(alias).recordCount();
        EXPECT_TRUE(n.ok());
        return n.ok() ? *n : 0;
    }

    // The soft-lock release by its rules: the row must be held by this station; its trxstn is set
    // to 0 (and for -1 its deletion mark removed) under the row's lock.
    TrxMark trxmark = [this](core::RunState& state, int brandtype, std::string_view alias,
                             uint32_t recnum) {
        marks.push_back({brandtype, std::string(alias), recnum});
        if (recnum == 0) return true;
        core::UseFile(state, alias);
        dbf::WorkArea& a = *state.db().selected();
        bool ok = a.goTo(recnum).ok();
        auto stn = a.field("TRXSTN");
        ok = ok && stn.ok() && stn->number() == kStation;
        if (ok) {
            ok = a.lockRecord(recnum, dbf::LockWait::UntilGranted).ok() &&
                 a.replace("TRXSTN", num(0)).ok() && (brandtype != -1 || a.recall().ok());
            a.unlockRecord(recnum);
        }
        core::EndFile(state, alias);
        return ok;
    };

    QTemporaryDir dir;
    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 15, 30))};
    ui::ScriptedUi ui{keys, clock};
    dbf::Session db;
    std::unique_ptr<core::RunState> rs;
    std::vector<MarkCall> marks;
};

}  // namespace kelvora::transactions::testing
