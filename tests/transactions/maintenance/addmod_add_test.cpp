// An added record over the demo shop: the rows each page's add writes, the vendor's counter, the
// change-log row, and a failing write that leaves every table as it was.

#include "transactions/maintenance/addmod_add.h"

#include <gtest/gtest.h>

#include "core/record_fields.h"
#include "core/record_variable_names.h"
#include "support/demo_shop.h"
#include "support/fault_env.h"
#include "transactions/maintenance/addmod_change.h"

namespace kelvora::transactions {
namespace {

using dbf::Value;
using ui::Button;
namespace var = core::var;

Value money(const char* text) {
    return Value::fromDecimal(*dbf::Decimal::parse(text));
}

class AddRecord : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(shop.open()); }

    Value today() const {
        return Value::date(dbf::Date{static_cast<int32_t>(shop.today.toJulianDay())});
    }

    // What OK leaves for two rings bought from GARCIA at 10.00 each.
    void merchEntry() {
        dbf::Record& v = shop.rs.vars;
        v.set(var::kCategory, Value::character("0101"));
        v.set(var::kQty, Value::number(2));
        v.set(var::kUnit, Value::character("EA"));
        v.set(var::kCostEa, money("10"));
        v.set(var::kCost, money("20"));
        v.set(var::kRetailEa, money("15"));
        v.set(var::kMinimumEa, money("12"));
        v.set(var::kVendNo, Value::number(102));
        v.set(var::kADate, today());
        v.set(var::kMemo, Value::character("  two rings  "));
    }

    // The last row of `table` whose `field` holds `key`, read in a session of its own (deleted rows
    // hidden): what another station would see.
    struct Found {
        bool found = false;
        dbf::Record row;
    };
    Found rowOf(const char* table, const char* field, const Value& key) {
        dbf::Session session({shop.data.toStdString()});
        session.settings().hideDeleted = true;
        auto area = session.open(table);
        Found f;
        if (!area) return f;
        for (bool ok = (*area)->goTop().ok(); ok && !(*area)->eof(); ok = (*area)->skip(1).ok()) {
            auto value = (*area)->field(field);
            const bool same = key.type() == dbf::ValueType::Character
                                  ? core::valueText(&*value) == core::valueText(&key)
                                  : core::valueNumber(&*value) == core::valueNumber(&key);
            if (value && same) {
                f.found = true;
                f.row.load(**area);
            }
        }
        return f;
    }
    uint32_t rows(const char* table) {
        dbf::Session session({shop.data.toStdString()});
        auto area = session.open(table);
        if (!area) return 0;
        auto n = (*area)->recordCount();
        return n ? *n : 0;
    }
    double vendorCount(const char* counter) {
        return core::varNumber(rowOf("VENDORS", "VEND_NO", Value::number(102)).row, counter);
    }

    testing::DemoShopRun shop;
};

TEST_F(AddRecord, MerchandiseGetsItsRowItsBuyTheVendorsBuyOnlyAndTheChangeLog) {
    merchEntry();
    const double buyOnly = vendorCount("BUY_ONLY");
    const double active = vendorCount("ACTIVE");
    const dbf::Record vendorBefore = rowOf("VENDORS", "VEND_NO", Value::number(102)).row;
    const auto added = addRecord(shop.rs, AddModPage::Merch);
    ASSERT_TRUE(added.has_value());

    const Found merch = rowOf("MERCH", "ITEM_NO", Value::character(added->itemNo));
    ASSERT_TRUE(merch.found);
    EXPECT_EQ(core::varText(merch.row, "TRX_NO"), added->trxNo);
    EXPECT_EQ(core::varNumber(merch.row, "QTY"), 2);
    EXPECT_EQ(core::varDecimal(merch.row, "COST_EA"), *dbf::Decimal::parse("10"));
    EXPECT_EQ(core::varDecimal(merch.row, "RETAIL_EA"), *dbf::Decimal::parse("15"));
    EXPECT_EQ(core::varNumber(merch.row, "TRXSTN"), 0);
    EXPECT_EQ(core::varText(merch.row, "MEMO"), "two rings");

    const Found buy = rowOf("HISTORY", "TRX_NO", Value::character(added->trxNo));
    ASSERT_TRUE(buy.found);
    EXPECT_EQ(core::varText(buy.row, "TRX_TYPE"), "Buy");
    EXPECT_EQ(core::varDecimal(buy.row, "AMOUNT"), *dbf::Decimal::parse("20"));
    EXPECT_EQ(core::varDecimal(buy.row, "COST"), *dbf::Decimal::parse("20"));
    EXPECT_EQ(core::varText(buy.row, "ITEM_NO"), added->itemNo);
    EXPECT_EQ(core::varNumber(buy.row, "CUST_NO"), 0);
    EXPECT_EQ(core::varNumber(buy.row, "WRKSTN"), 1);
    EXPECT_EQ(core::varText(buy.row, "TIME"), "09:00:00");

    EXPECT_EQ(vendorCount("BUY_ONLY"), buyOnly + 1);
    EXPECT_EQ(vendorCount("ACTIVE"), active);
    const dbf::Record vendorAfter = rowOf("VENDORS", "VEND_NO", Value::number(102)).row;
    EXPECT_EQ(core::valueText(vendorAfter.find("LAST_DATE")),
              core::valueText(vendorBefore.find("LAST_DATE")));
    EXPECT_EQ(core::varText(vendorAfter, "LAST_TTYPE"), core::varText(vendorBefore, "LAST_TTYPE"));

    const Found logged = rowOf("AMD", "ITEM_NO", Value::character(added->itemNo));
    ASSERT_TRUE(logged.found);
    EXPECT_EQ(core::varText(logged.row, "ACTION"), "MERCH - Add");
    EXPECT_EQ(core::varText(logged.row, "TRX_NO"), added->trxNo);
}

// A house account (below 100) counts as well here, unlike a transaction's activity.
TEST_F(AddRecord, AHouseAccountsBuyOnlyIsRaisedToo) {
    dbf::WorkArea* vendors = shop.db.area("VENDORS");
    ASSERT_TRUE(vendors->appendBlank().ok());
    ASSERT_TRUE(
        vendors->replace({{"VEND_NO", Value::number(50)}, {"BUY_ONLY", Value::number(4)}}).ok());
    ASSERT_TRUE(vendors->flush().ok());
    merchEntry();
    shop.rs.vars.set(var::kVendNo, Value::number(50));
    ASSERT_TRUE(addRecord(shop.rs, AddModPage::Merch).has_value());
    EXPECT_EQ(core::varNumber(rowOf("VENDORS", "VEND_NO", Value::number(50)).row, "BUY_ONLY"), 5);
}

TEST_F(AddRecord, ALayawayStoresThePriceOfOneUnitAndCountsTheVendorsActive) {
    dbf::Record& v = shop.rs.vars;
    v.set(var::kCategory, Value::character("0101"));
    v.set(var::kQty, Value::number(2));
    v.set(var::kCostEa, money("10"));
    v.set(var::kVendNo, Value::number(102));
    v.set(var::kCustNo, Value::number(101));
    v.set(var::kDeposit, money("40"));
    v.set(var::kAmtDue, money("40"));
    v.set(var::kDate, today());
    const double active = vendorCount("ACTIVE");
    const uint32_t history = rows("HISTORY");
    const auto added = addRecord(shop.rs, AddModPage::Layaway);
    ASSERT_TRUE(added.has_value());
    const Found row = rowOf("LAYAWAY", "ITEM_NO", Value::character(added->itemNo));
    ASSERT_TRUE(row.found);
    EXPECT_EQ(core::varDecimal(row.row, "PRICE_EA"), *dbf::Decimal::parse("40"));
    EXPECT_EQ(core::valueText(row.row.find("A_DATE")), core::valueText(v.find(var::kDate)));
    EXPECT_EQ(vendorCount("ACTIVE"), active + 1);
    EXPECT_EQ(rows("HISTORY"), history) << "only merchandise gets a Buy row";
    EXPECT_EQ(core::varText(rowOf("AMD", "ITEM_NO", Value::character(added->itemNo)).row, "ACTION"),
              "LAYAWAY - Add");
}

// Each write of an add failing in turn: a raised failure leaves no row of the transaction in
// MERCH, HISTORY or the change log and the vendor's counter as before.
TEST_F(AddRecord, AFailedWriteLeavesEveryTableAsItWas) {
    // The change log exists before, so every failure point is inside the add's own work.
    merchEntry();
    ASSERT_TRUE(addRecord(shop.rs, AddModPage::Merch).has_value());
    int raised = 0;
    for (int failing = 1;; ++failing) {
        SCOPED_TRACE(failing);
        const double buyOnly = vendorCount("BUY_ONLY");
        ::kelvora::testing::FaultEnv faults;
        bool failed = false;
        bool threw = false;
        {
            const dbf::ScopedEnv installed(faults);
            for (const char* t : {"MERCH", "HISTORY", "VENDORS"}) {
                ASSERT_TRUE(shop.db.close(t).ok());
                ASSERT_TRUE(shop.db.open(t).ok());
            }
            faults.watch(".DBF");
            faults.failAt(failing);
            merchEntry();
            shop.rs.vars.set(var::kTrxNo, Value::character(""));
            try {
                (void)addRecord(shop.rs, AddModPage::Merch);
            } catch (const std::exception&) {
                threw = true;
            }
            failed = faults.failed();
            faults.failAt(0);
            for (const char* t : {"MERCH", "HISTORY", "VENDORS"})
                ASSERT_TRUE(shop.db.close(t).ok());
        }
        for (const char* t : {"MERCH", "HISTORY", "VENDORS"})
            ASSERT_TRUE(shop.db.open(t).ok());
        if (!failed) break;  // past the last write point
        raised += threw ? 1 : 0;
        // Raised: nothing of the add is left. Not raised: the failure came after the add was
        // whole (its files were already written), and every row of it is there.
        EXPECT_EQ(vendorCount("BUY_ONLY"), threw ? buyOnly : buyOnly + 1);
        const std::string trxNo = core::varText(shop.rs.vars, var::kTrxNo);
        if (!trxNo.empty()) {  // drawn before the failure
            for (const char* t : {"MERCH", "HISTORY", "AMD"})
                EXPECT_EQ(rowOf(t, "TRX_NO", Value::character(trxNo)).found, !threw) << t;
        }
        ASSERT_LT(failing, 60) << "the add never stopped failing";
    }
    EXPECT_GT(raised, 3) << "the writes of the unit itself fail and are raised";
}

// Modify Record on a merchandise row while another station sells from it (no claim taken): the
// fields the form left alone keep the other's values; a quantity typed over a moved one asks.
class ChangeRecord : public AddRecord {
  protected:
    void SetUp() override {
        AddRecord::SetUp();
        dbf::WorkArea* merch = shop.db.area("MERCH");
        for (bool ok = merch->goTop().ok(); ok && !merch->eof(); ok = merch->skip(1).ok())
            if (core::textOf(*merch, "ITEM_NO") != "0000001" && core::numberOf(*merch, "QTY") > 0)
                break;
        ASSERT_FALSE(merch->eof());
        recno = merch->recno();
        opened.load(*merch);
        itemNo = core::varText(opened, "ITEM_NO");
    }
    // The other station's sale: the stored quantity becomes `qty`.
    void otherSells(double qty) {
        dbf::Session session({shop.data.toStdString()});
        auto area = session.open("MERCH");
        ASSERT_TRUE(area.ok());
        ASSERT_TRUE((*area)->goTo(recno).ok());
        ASSERT_TRUE((*area)->replace("QTY", Value::number(qty)).ok());
        ASSERT_TRUE(session.closeAll().ok());
    }
    Found stored() { return rowOf("MERCH", "ITEM_NO", Value::character(itemNo)); }
    int changeLogRows() {
        dbf::Session session({shop.data.toStdString()});
        session.settings().hideDeleted = true;  // an append put back is a deleted row
        auto area = session.open("AMD");
        if (!area) return 0;
        auto n = (*area)->count("ACTION = 'MERCH - Change'");
        return n ? static_cast<int>(*n) : -1;
    }

    uint32_t recno = 0;
    dbf::Record opened;
    std::string itemNo;
};

TEST_F(ChangeRecord, ALocationChangeKeepsTheQuantityAnotherStationSold) {
    dbf::Record entered = opened;
    entered.set("LOCATION", Value::character("CASE 9"));
    otherSells(0);
    EXPECT_EQ(changeRecord(shop.rs, AddModPage::Merch, recno, opened, entered),
              ChangeOutcome::Written);
    EXPECT_EQ(core::varText(stored().row, "LOCATION"), "CASE 9");
    EXPECT_EQ(core::varNumber(stored().row, "QTY"), 0);
    EXPECT_EQ(changeLogRows(), 1);
}

TEST_F(ChangeRecord, AQuantityTypedOverAMovedOneAsksAndNoKeepsTheStoredOne) {
    const double was = core::varNumber(opened, "QTY");
    struct Case {
        Button answer;
        double kept;
    };
    for (const Case c : {Case{Button::No, was + 5}, Case{Button::Yes, was + 1}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        dbf::Record entered = opened;
        entered.set("QTY", Value::number(was + 1));
        entered.set("LOCATION", Value::character(c.answer == Button::No ? "NO" : "YES"));
        otherSells(was + 5);
        shop.ui.expectBox(QStringLiteral("Quantity was changed meanwhile to ") +
                              QString::number(was + 5) + QStringLiteral(". Save your quantity?"),
                          QStringLiteral("Notice:"), c.answer);
        EXPECT_EQ(changeRecord(shop.rs, AddModPage::Merch, recno, opened, entered),
                  ChangeOutcome::Written);
        EXPECT_TRUE(shop.ui.verifyDone());
        EXPECT_EQ(core::varNumber(stored().row, "QTY"), c.kept);
        otherSells(was);
    }
}

// Each write of a change failing in turn: raised, the row keeps its old location and no
// change-log row is left; not raised, both are written.
TEST_F(ChangeRecord, AFailedWriteLeavesTheRowAsItWas) {
    dbf::Record logged = opened;
    logged.set("LOCATION", Value::character("FIRST"));
    ASSERT_EQ(changeRecord(shop.rs, AddModPage::Merch, recno, opened, logged),
              ChangeOutcome::Written);  // the change log exists from here on
    int raised = 0;
    for (int failing = 1;; ++failing) {
        SCOPED_TRACE(failing);
        const int logRows = changeLogRows();
        dbf::Record before;
        ASSERT_TRUE(shop.db.area("MERCH")->goTo(recno).ok());
        before.load(*shop.db.area("MERCH"));
        dbf::Record entered = before;
        entered.set("LOCATION", Value::character("TRY " + std::to_string(failing)));
        ::kelvora::testing::FaultEnv faults;
        bool failed = false;
        bool threw = false;
        {
            const dbf::ScopedEnv installed(faults);
            ASSERT_TRUE(shop.db.close("MERCH").ok());
            ASSERT_TRUE(shop.db.open("MERCH").ok());
            faults.watch(".DBF");
            faults.failAt(failing);
            try {
                (void)changeRecord(shop.rs, AddModPage::Merch, recno, before, entered);
            } catch (const std::exception&) {
                threw = true;
            }
            failed = faults.failed();
            faults.failAt(0);
            ASSERT_TRUE(shop.db.close("MERCH").ok());
        }
        ASSERT_TRUE(shop.db.open("MERCH").ok());
        if (!failed) break;
        raised += threw ? 1 : 0;
        EXPECT_EQ(core::varText(stored().row, "LOCATION"),
                  threw ? core::varText(before, "LOCATION") : core::varText(entered, "LOCATION"));
        EXPECT_EQ(changeLogRows(), threw ? logRows : logRows + 1);
        ASSERT_LT(failing, 60) << "the change never stopped failing";
    }
    EXPECT_GT(raised, 1) << "the writes of the unit itself fail and are raised";
}

TEST_F(ChangeRecord, NothingChangedWritesNothingAndLogsNothing) {
    EXPECT_EQ(changeRecord(shop.rs, AddModPage::Merch, recno, opened, opened),
              ChangeOutcome::Unchanged);
    EXPECT_EQ(changeLogRows(), 0);
}

}  // namespace
}  // namespace kelvora::transactions
