// The register over the demo shop as kelvora-setup lays it out: its sample customers fill the
// picker; a customer is added (one with a sample customer's last name and phone gets the duplicate
// warning), edited, shown and deleted; a sample customer with history cannot be deleted.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <map>
#include <set>

#include "core/library_text.h"
#include "core/open_dats.h"
#include "core/record_fields.h"
#include "demo_inventory.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/text_controls.h"
#include "records/customer_register.h"
#include "records/dupvend_form.h"
#include "records/vendsrch_form.h"
#include "records/vndrset_form.h"
#include "records/vndrshow_form.h"
#include "shop_catalog.h"
#include "shop_setup.h"
#include "support/demo_shop.h"

namespace kelvora::records {
namespace {

TEST(DemoShopCustomers, ChosenAddedEditedShownAndDeleted) {
    testing::DemoShopRun shop;
    ASSERT_TRUE(shop.open());
    qputenv("TMPDIR", shop.root.path().toUtf8());
    ui::ScriptedUi& ui = shop.ui;
    dbf::Session& db = shop.db;
    core::RunState& rs = shop.rs;
    ASSERT_TRUE(db.select("VENDORS").ok());

    // The picker lists the samples; a new SMITH with JOHN SMITH's phone is added from it.
    ui.onForm(QStringLiteral("vndrset"), [](ui::Form& f) {
        auto& form = dynamic_cast<VndrSetForm&>(f);
        form.box("LNAME")->setText(QStringLiteral("SMITH"));
        form.box("FNAME")->setText(QStringLiteral("JANE"));
        form.box("PHONE_NO1")->setText(QStringLiteral("555-0101"));
        form.pressSave();
    });
    QString warned;
    ui.onForm(QStringLiteral("DUPVend"), [&](ui::Form& f) {
        auto& warning = dynamic_cast<DupVendForm&>(f);
        warned = warning.previousLine();
        warning.pressUseNew();
    });
    ui.onForm(QStringLiteral("vendsrch"), [](ui::Form& f) {
        auto& picker = dynamic_cast<VendSrchForm&>(f);
        EXPECT_EQ(picker.currentLine().toStdString(),
                  "GARCIA                MARIA             102 555-0102     62701");
        picker.pressAddNew();
        picker.typeLetter(u's', 5000);
        EXPECT_EQ(picker.currentLine().toStdString(),
                  "SMITH                 JANE              104 555-0101     ");
        picker.pressSelect();
    });
    EXPECT_EQ(vendsrch(rs, 1), 104);
    EXPECT_EQ(warned.toStdString(),
              " SMITH, JOHN - 12 MAIN ST, SPRINGFIELD - 555-0101 - DL S530-1234-5678");

    // Edited, shown, deleted; JOHN SMITH has history and stays.
    dbf::WorkArea& vendors = *db.area("VENDORS");
    EXPECT_EQ(core::numberOf(vendors, "VEND_NO"), 104);
    ui.onForm(QStringLiteral("vndrset"), [](ui::Form& f) {
        auto& form = dynamic_cast<VndrSetForm&>(f);
        form.box("PHONE_NO2")->setText(QStringLiteral("555-7777"));
        form.pressSave();
    });
    EXPECT_EQ(vndrset(rs, false), 104);
    ui.onForm(QStringLiteral("VndrShow"), [](ui::Form& f) {
        auto& card = dynamic_cast<VndrShowForm&>(f);
        EXPECT_EQ(card.shown("PHONE_NO2"), QStringLiteral("555-7777"));
        card.pressExit();
    });
    EXPECT_TRUE(VndrShow(rs, 104));
    ui.expectBox(QStringLiteral("Delete JANE SMITH from list?"), QStringLiteral("Notice:"));
    ui.expectBox(QStringLiteral("Cannot delete Customer/Vendor! Related data still exists in "
                                "HISTORY inventory database"),
                 QStringLiteral("Notice!"));
    ui.onForm(QStringLiteral("vendsrch"), [](ui::Form& f) {
        auto& picker = dynamic_cast<VendSrchForm&>(f);
        picker.typeLetter(u's', 5000);
        picker.pressDelete();  // JANE
        picker.typeLetter(u's', 5000);
        EXPECT_EQ(picker.currentLine().left(26).toStdString(), "SMITH                 JOHN");
        picker.pressDelete();  // JOHN has history
        picker.pressQuit();
    });
    EXPECT_EQ(vendsrch(rs, 2), 0);
    EXPECT_TRUE(ui.verifyDone());
    qunsetenv("TMPDIR");
}

// The counters count transactions, one step each: an open pawn ticket or layaway in `active`, a
// buy not voided in `buy_only`. Counted here from the sample tables themselves.
TEST(DemoShopCustomers, ActivityCountersMatchTheSampleTransactions) {
    testing::DemoShopRun shop;
    ASSERT_TRUE(shop.open());
    dbf::Session& db = shop.db;
    std::map<int, std::set<std::string>> open, bought;
    auto walk = [&](const char* table, auto visit) {
        dbf::WorkArea& area = *db.area(table);
        ASSERT_TRUE(area.setFilter("").ok());
        ASSERT_TRUE(area.goTop().ok());
        while (!area.eof()) {
            visit(area);
            ASSERT_TRUE(area.skip().ok());
        }
    };
    walk("PAWN", [&](dbf::WorkArea& a) {
        if (!a.deleted())
            open[static_cast<int>(core::numberOf(a, "VEND_NO"))].insert(core::textOf(a, "TRX_NO"));
    });
    walk("LAYAWAY", [&](dbf::WorkArea& a) {
        if (core::numberOf(a, "QTY") > 0)
            open[static_cast<int>(core::numberOf(a, "CUST_NO"))].insert(core::textOf(a, "TRX_NO"));
    });
    walk("HISTORY", [&](dbf::WorkArea& a) {
        const bool voided = core::fieldOf(a, "PBVOID").logical();
        if (core::trimBoth(core::textOf(a, "TRX_TYPE")) == "Buy" && !voided)
            bought[static_cast<int>(core::numberOf(a, "VEND_NO"))].insert(
                core::textOf(a, "TRX_NO"));
    });
    int customers = 0;
    walk("VENDORS", [&](dbf::WorkArea& a) {
        const int no = static_cast<int>(core::numberOf(a, "VEND_NO"));
        SCOPED_TRACE(no);
        ++customers;
        EXPECT_EQ(core::numberOf(a, "ACTIVE"), static_cast<double>(open[no].size()));
        EXPECT_EQ(core::numberOf(a, "BUY_ONLY"), static_cast<double>(bought[no].size()));
        EXPECT_EQ(core::numberOf(a, "REDEEMED") + core::numberOf(a, "DELINQUENT"), 0);
        EXPECT_FALSE(core::fieldOf(a, "LAST_DATE").date().empty());
    });
    EXPECT_EQ(customers, 3);
}

}  // namespace
}  // namespace kelvora::records
