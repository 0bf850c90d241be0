#pragma once
// A shop for the charge engine: FEES, PARAMS and PAWN from their definitions, the TRX and
// loan-charge cursors, a run state with a test clock and a scripted Ui, and builders for fee
// entries (set 1, paid on and following "Either", default, maturity and renewal 30 days).

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "config/fee_tables.h"
#include "config/workstation_tables.h"
#include "core/library_tables.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "platform/dbf/session.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "support/fields.h"
#include "support/session_rows.h"
#include "support/shop_tables.h"
#include "transactions/tables/inventory_tables.h"

namespace kelvora::transactions::testing {

inline dbf::Date day(int month, int dayOfMonth, int year = 2024) {
    return dbf::Date::fromYmd(year, month, dayOfMonth);
}
inline dbf::Decimal dec(const char* text) {
    return ::kelvora::testing::decimal(text);
}
using ::kelvora::testing::money;

// One FEES row under construction.
struct Entry {
    std::vector<dbf::FieldAssignment> values;
    // Assignments are appended, never merged: markup(...).with("DEF_DAYS", 60) holds DEF_DAYS
    // twice, first 30 and then 60, so an override counts on the later one winning when the row is
    // written.
    Entry& with(const char* field, dbf::Value value) {
        values.push_back({field, std::move(value)});
        return *this;
    }
    Entry& with(const char* field, int n) { return with(field, dbf::Value::number(n)); }
    Entry& amount(const char* field, const char* text) { return with(field, money(text)); }
    Entry& flags(bool noSkip, bool cumulative) {
        // Only the first byte carries flags, noSkip as 1 and cumulative as 2, so both together
        // give 3; the rest stay zero to fill the field's width.
        std::string bits(config::kFeeFlagsWidth, '\0');
        bits[0] = static_cast<char>((noSkip ? 1 : 0) | (cumulative ? 2 : 0));
        return with("FLAGS", dbf::Value::character(bits));
    }
};

inline Entry entry(int type, int number, int part = 1) {
    Entry e;
    e.with("SET_NO", 1).with("FEETYPE", type).with("FEE_NO", number).with("PART_NO", part);
    e.with("WHEN", config::kPaidEither).with("AFTER", config::kFollowsEither);
    e.with("DEF_DAYS", 30).with("MAT_DAYS", 30).with("REN_DAYS", 30);
    e.with("FLAGS", dbf::Value::character(config::noFeeFlags()));
    return e;
}

// A markup period: `perc` % per `period` days, prorated in steps of `prorate`.
inline Entry markup(int number, const char* perc, int period = 30, int prorate = 10,
                    int unit = config::kUnitDays) {
    // The chain ends in a reference to a temporary, which is copied into the returned Entry before
    // the temporary ends.
    return entry(1, number)
        .amount("PERC1", perc)
        .with("PERIOD", period)
        .with("PRORATE", prorate)
        .with("TIME_UNIT", unit);
}

// A one-time other fee of a fixed amount.
inline Entry fixedFee(int number, const char* amount, int part = 1) {
    return entry(2, number, part)
        .amount("MIN_AMT", amount)
        .with("FEE_NAME", dbf::Value::character("Fee " + std::to_string(number)));
}

class ChargesFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        db.setFolders({folder()});
        for (const auto& def : {config::feesTable(), config::paramsTable(), pawnTable()})
            ASSERT_TRUE(shoptest::createTable(folder(), def).ok()) << def.name;
        // PARAMS needs this one row, because setParams goes to the top and replaces fields there
        // without appending.
        dbf::WorkArea& params = area("PARAMS");
        ASSERT_TRUE(params.appendBlank().ok());
        ASSERT_TRUE(params.replace("FLAGS", dbf::Value::character(config::noFlags())).ok());
        ASSERT_TRUE(core::CreateTrxCursor(rs).ok());
        ASSERT_TRUE(core::CreateLCTemp(rs).ok());
        // Set by hand to the clock's day; a test that moves curdate leaves the clock at February
        // 5.
        rs.curdate = QDate(2024, 2, 5);
    }
    // Closes the tables while the temporary folder still exists; dir goes only when the members
    // are destroyed.
    void TearDown() override { (void)db.closeAll(); }

    [[nodiscard]] std::string folder() const { return dir.path().toStdString(); }

    dbf::WorkArea& area(const std::string& alias) {
        return ::kelvora::testing::openArea(db, alias);
    }

    void addFees(const std::vector<Entry>& entries) {
        dbf::WorkArea& fees = area("FEES");
        for (const Entry& e : entries) {
            ASSERT_TRUE(fees.appendBlank().ok());
            ASSERT_TRUE(fees.replace(e.values).ok());
        }
    }

    uint32_t addRow(const std::string& alias, const std::vector<dbf::FieldAssignment>& fields,
                    bool deleted = false) {
        return ::kelvora::testing::appendRowWith(area(alias), fields, deleted);
    }

    void setParams(const std::vector<dbf::FieldAssignment>& fields) {
        dbf::WorkArea& params = area("PARAMS");
        ASSERT_TRUE(params.goTop().ok());
        ASSERT_TRUE(params.replace(fields).ok());
    }

    // Declaration order matters: ui is built from keys and clock, and rs from ui, clock and db,
    // while dir comes first so that it is destroyed last, after the session that works in it.
    QTemporaryDir dir;
    os::TestClock clock{QDateTime(QDate(2024, 2, 5), QTime(10, 0))};
    ui::HotKeys keys;
    ui::ScriptedUi ui{keys, clock};
    dbf::Session db;
    core::RunState rs{ui, clock, db};
};

}  // namespace kelvora::transactions::testing
