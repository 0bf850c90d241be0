// The goods-out entry through the real main window over the demo shop: the Merch page's "Sell"
// and "LayAway" and the LayAway page's "La Sell" open the entry through the dispatcher, F11 posts
// through the posting pipeline, and the tables and pages show the new stock.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>
#include <tuple>
#include <vector>

#include "core/library_tables.h"
#include "core/open_dats.h"
#include "core/record_fields.h"
#include "demo_inventory.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "shop_catalog.h"
#include "shop_setup.h"
#include "transactions/goods_in/goods_in.h"
#include "transactions/goods_in/transfer_in.h"
#include "transactions/goods_out/goods_out_entry.h"
#include "transactions/goods_out/invgo_form.h"
#include "transactions/lines/trx_lines.h"
#include "transactions/posting/posting.h"
#include "transactions/window/dispatcher.h"
#include "transactions/window/main_window.h"

namespace kelvora::transactions::testing {
namespace {

// A second demo shop with its own station and main window, where goods-in takes transfers in.
struct OtherStore {
    explicit OtherStore(const QString& root) {
        const QString data = root + QStringLiteral("/other");
        const QString program = root + QStringLiteral("/other-station1");
        EXPECT_TRUE(shop::createDataFolder(data, catalog, QStringLiteral("Other")).ok());
        EXPECT_TRUE(shop::fillDemoInventory(data, today).ok());
        EXPECT_TRUE(shop::createProgramFolder(program, 1, data, root).ok());
        dataFolder = data.toStdString();
        ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        ui.onForm(QStringLiteral("GetFocus"), [](ui::Form& f) { f.done(0); });
        rs.catalog = &catalog;
        rs.datapath = dataFolder + "/";
        rs.localpath = program.toStdString() + "/";
        rs.curdate = today;
        db.setFolders({dataFolder, program.toStdString()});
        EXPECT_TRUE(db.open("LOCAL").ok());
        EXPECT_EQ(core::OpenDats(rs, core::WorkingSet::Defined), "");
        EXPECT_TRUE(core::CreateTrxCursor(rs).ok());
        EXPECT_TRUE(core::CreateLCTemp(rs).ok());
        rs.maccess = 5;
        rs.mainWindowOpen = true;
        window = std::make_unique<MainBrow>(rs, steps, nullptr);
        dispatcher = std::make_unique<Dispatcher>(rs, *window, cancellingEntries(rs, {}));
        posting.window = window.get();
        goodsIn.window = window.get();
        goodsIn.endTrx = [this] { (void)EndTrx(rs, posting); };
        goodsIn.postTransfer = [this] { (void)FinTrxV(rs, 1, posting); };
        goodsIn.pickStore = [](core::RunState&) { return std::optional<int>(102); };
        goodsIn.transfer = &transfer;
        dispatcher->entries().invget = [this](int kind) { (void)invget(rs, kind, goodsIn); };
        steps.transx = [this](int n) { dispatcher->transx(n); };
        steps.TrxTotals = [this](int page, int button) { dispatcher->TrxTotals(page, button); };
        steps.FinTrxV = [this](int how) { (void)FinTrxV(rs, how, posting); };
        window->show();
        window->selbrowse(2);
    }
    ~OtherStore() { window.reset(); }

    const core::TableCatalog catalog = shop::shopCatalog();
    const QDate today{2026, 12, 22};
    std::string dataFolder;
    ui::HotKeys keys;
    os::TestClock clock{QDateTime(today, QTime(10, 0))};
    ui::ScriptedUi ui{keys, clock};
    dbf::Session db;
    core::RunState rs{ui, clock, db};
    MainWindowSteps steps;
    PostingServices posting;
    TransferIn transfer;
    GoodsInServices goodsIn;
    std::unique_ptr<MainBrow> window;
    std::unique_ptr<Dispatcher> dispatcher;
};

class GoodsOutWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const QString data = root.filePath(QStringLiteral("data"));
        const QString program = root.filePath(QStringLiteral("station1"));
        ASSERT_TRUE(shop::createDataFolder(data, catalog, QStringLiteral("Demo")).ok());
        ASSERT_TRUE(shop::fillDemoInventory(data, today).ok());
        ASSERT_TRUE(shop::createProgramFolder(program, 1, data, root.path()).ok());
        ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        ui.onForm(QStringLiteral("GetFocus"), [](ui::Form& f) { f.done(0); });
        ui.onForm(QStringLiteral("invgo"), [this](ui::Form& f) {
            auto& form = static_cast<InvgoForm&>(f);
            if (onInvgo) onInvgo(form);
            if (!form.isClosed()) form.pressCancel();
        });
        rs.catalog = &catalog;
        rs.datapath = data.toStdString() + "/";
        rs.localpath = program.toStdString() + "/";
        rs.curdate = today;
        db.setFolders({data.toStdString(), program.toStdString()});
        ASSERT_TRUE(db.open("LOCAL").ok());
        ASSERT_EQ(core::OpenDats(rs, core::WorkingSet::Defined), "");
        ASSERT_TRUE(core::CreateTrxCursor(rs).ok());
        ASSERT_TRUE(core::CreateLCTemp(rs).ok());
        rs.maccess = 5;
        rs.mainWindowOpen = true;
        keys.install();

        window = std::make_unique<MainBrow>(rs, steps, nullptr);
        dispatcher = std::make_unique<Dispatcher>(rs, *window, cancellingEntries(rs, {}));
        services.window = window.get();
        goodsOut = std::make_unique<GoodsOutEntry>(
            rs, GoodsOutEntry::Steps{.runForm = {},
                                     .endTrx = [this] { (void)EndTrx(rs, services); },
                                     .window = window.get(),
                                     .pickCustomer = {},
                                     .override = {}});
        dispatcher->entries().invgo = [this](int kind) { goodsOut->invgo(kind); };
        steps.transx = [this](int n) { dispatcher->transx(n); };
        steps.TrxTotals = [this](int page, int button) { dispatcher->TrxTotals(page, button); };
        steps.FinTrxV = [this](int how) { (void)FinTrxV(rs, how, services); };
        window->show();
        window->selbrowse(0);
    }
    void TearDown() override {
        window.reset();
        keys.uninstall();
    }

    // The page's table on the item, as a click on its grid row leaves it.
    void pointAt(int page, const char* alias, const char* item) {
        window->selbrowse(page);
        dbf::WorkArea& area = *db.area(alias);
        auto found = area.locate(std::string("ITEM_NO = '") + item + "'");
        ASSERT_TRUE(found.ok() && *found) << item;
        rs.brrec[static_cast<size_t>(page)] = area.recno();
    }
    // A key as the person presses it: its binding runs queued, after the key event.
    void press(QKeyCombination key) {
        ASSERT_TRUE(keys.isBound(key)) << key.toCombined();
        ASSERT_TRUE(keys.trigger(key));
        QApplication::processEvents();
    }
    // What the table file holds now, read by a session of its own (no page filter).
    double qtyOf(const char* alias, const char* item) {
        dbf::Session other({root.filePath(QStringLiteral("data")).toStdString()});
        auto area = other.open(alias);
        EXPECT_TRUE(area.ok());
        if (!area) return -1;
        for (auto s = (*area)->goTop(); s.ok() && !(*area)->eof(); s = (*area)->skip(1))
            if (core::textOf(**area, "ITEM_NO") == item) return core::numberOf(**area, "QTY");
        ADD_FAILURE() << item;
        return -1;
    }
    // HISTORY rows of the item with the transaction type.
    int historyRows(const char* item, const char* type) {
        int n = 0;
        core::Borrow history(rs, "HISTORY");
        dbf::WorkArea& area = history.area();
        for (auto s = area.goTop(); s.ok() && !area.eof(); s = area.skip(1))
            if (core::textOf(area, "ITEM_NO") == item && core::textOf(area, "TRX_TYPE") == type)
                ++n;
        return n;
    }

    QTemporaryDir root;
    const core::TableCatalog catalog = shop::shopCatalog();
    const QDate today{2026, 12, 21};
    ui::HotKeys keys;
    os::TestClock clock{QDateTime(today, QTime(9, 0))};
    ui::ScriptedUi ui{keys, clock};
    dbf::Session db;
    core::RunState rs{ui, clock, db};
    MainWindowSteps steps;
    PostingServices services;
    std::unique_ptr<MainBrow> window;
    std::unique_ptr<Dispatcher> dispatcher;
    std::unique_ptr<GoodsOutEntry> goodsOut;
    std::function<void(InvgoForm&)> onInvgo;
};

TEST_F(GoodsOutWindowTest, SellAndLayAwayFromTheMerchPagePostWithF11) {
    const int soldBefore = historyRows("0000104", "Sale");
    onInvgo = [](InvgoForm& form) {
        form.customerBox()->setText(QStringLiteral("102"));
        EXPECT_TRUE(form.leave(form.customerBox()));
        EXPECT_EQ(form.shown(QStringLiteral("Last Name")), QStringLiteral("GARCIA"));
        form.pressOk();
    };
    pointAt(2, "MERCH", "0000104");  // two drill sets
    window->actionButton(2);         // "Sell"
    ASSERT_EQ(rs.trx.items, 1);
    EXPECT_EQ(qtyOf("MERCH", "0000104"), 1);  // taken at acceptance
    // The second line keeps the first line's customer.
    onInvgo = [](InvgoForm& form) { form.pressOk(); };
    pointAt(2, "MERCH", "0000104");
    window->actionButton(2);
    ASSERT_EQ(rs.trx.items, 2);
    press(QKeyCombination(Qt::Key_F11));
    EXPECT_EQ(rs.trx.items, 0);
    EXPECT_EQ(historyRows("0000104", "Sale"), soldBefore + 2);
    EXPECT_EQ(qtyOf("MERCH", "0000104"), 0);

    // A layaway of the ring, its deposit the shop's percentage of retail.
    const int laidBefore = historyRows("0000101", "LayAw");
    onInvgo = [](InvgoForm& form) {
        form.customerBox()->setText(QStringLiteral("102"));
        EXPECT_TRUE(form.leave(form.customerBox()));
        EXPECT_EQ(form.focusBox(), form.priceBox());
        form.pressOk();
    };
    pointAt(2, "MERCH", "0000101");
    window->actionButton(3);  // "LayAway"
    ASSERT_EQ(rs.trx.items, 1);
    press(QKeyCombination(Qt::Key_F11));
    EXPECT_EQ(rs.trx.items, 0);
    EXPECT_EQ(historyRows("0000101", "LayAw"), laidBefore + 1);
    EXPECT_EQ(qtyOf("MERCH", "0000101"), 0);
    EXPECT_EQ(qtyOf("LAYAWAY", "0000101"), 1);
    EXPECT_TRUE(ui.verifyDone());
}

TEST_F(GoodsOutWindowTest, LaSellOnTheSampleLayawayPostsWithF11) {
    onInvgo = [](InvgoForm& form) { form.pressOk(); };
    pointAt(4, "LAYAWAY", "0000108");
    window->actionButton(1);  // "La Sell"
    ASSERT_EQ(rs.trx.items, 1);
    EXPECT_EQ(qtyOf("LAYAWAY", "0000108"), 0);
    press(QKeyCombination(Qt::Key_F11));
    EXPECT_EQ(rs.trx.items, 0);
    EXPECT_EQ(historyRows("0000108", "LaSale"), 1);
    EXPECT_TRUE(ui.verifyDone());
}

TEST_F(GoodsOutWindowTest, PartPmtOnTheSampleLayawayPostsWithF11) {
    onInvgo = [](InvgoForm& form) {
        form.paymentBox()->setText(QStringLiteral("20"));
        EXPECT_TRUE(form.leave(form.paymentBox()));
        form.pressOk();
    };
    pointAt(4, "LAYAWAY", "0000108");
    window->actionButton(2);  // "Part Pmt"
    ASSERT_EQ(rs.trx.items, 1);
    press(QKeyCombination(Qt::Key_F11));
    EXPECT_EQ(rs.trx.items, 0);
    EXPECT_EQ(historyRows("0000108", "LaPmt"), 1);
    EXPECT_EQ(qtyOf("LAYAWAY", "0000108"), 1);
    dbf::Session other({root.filePath(QStringLiteral("data")).toStdString()});
    auto layaway = other.open("LAYAWAY");
    ASSERT_TRUE(layaway.ok());
    ASSERT_TRUE((*layaway)->goTop().ok());
    EXPECT_EQ(core::decimalOf(**layaway, "DEPOSIT"), dbf::Decimal(50));
    EXPECT_EQ(core::decimalOf(**layaway, "AMTDUE"), dbf::Decimal(70));
    EXPECT_TRUE(ui.verifyDone());
}

// A layaway of the two drill sets at 75 each, 50 paid, sold and paid on in steps, each posted
// with F11: the row after each posting, and in all the customer pays the price and its tax.
TEST_F(GoodsOutWindowTest, ALayawayOfTwoSoldAndPaidInStepsPaysItsPriceOnce) {
    struct Step {
        bool sell;  // "La Sell" of `qty`; else "Part Pmt" of `payment`, `qty` typed first
        int64_t qty;
        const char* payment;
        int64_t rowQty;  // the LAYAWAY row after the posting
        const char *rowPrice, *rowDeposit, *rowAmtdue;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"sold one at a time",
         {{true, 1, "", 1, "75", "0", "75"}, {true, 1, "", 0, "75", "0", "75"}}},
        {"a payment with the quantity lowered, then both sold",
         {{false, 1, "10", 2, "150", "60", "90"}, {true, 2, "", 0, "150", "60", "90"}}},
        {"a payment, then one at a time",
         {{false, 2, "10", 2, "150", "60", "90"},
          {true, 1, "", 1, "75", "0", "75"},
          {true, 1, "", 0, "75", "0", "75"}}},
    };
    const dbf::Decimal rate = readShopTaxes(rs).rateSum;
    {
        // The layaway sale shows its form, where the quantity is typed.
        core::Borrow params(rs, "PARAMS");
        ASSERT_TRUE(params.area().replace("SALE1_DET", dbf::Value::logical(true)).ok());
        ASSERT_TRUE(params.area().commit().ok());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The layaway: quantity 2, the total typed, then the deposit.
        onInvgo = [](InvgoForm& form) {
            form.customerBox()->setText(QStringLiteral("102"));
            EXPECT_TRUE(form.leave(form.customerBox()));
            form.quantityBox()->setText(QStringLiteral("2"));
            EXPECT_TRUE(form.leave(form.quantityBox()));
            form.priceBox()->setText(QStringLiteral("150"));
            EXPECT_TRUE(form.leave(form.priceBox()));
            form.depositBox()->setText(QStringLiteral("50"));
            EXPECT_TRUE(form.leave(form.depositBox()));
            form.pressOk();
        };
        ASSERT_EQ(qtyOf("MERCH", "0000104"), 2);
        pointAt(2, "MERCH", "0000104");
        window->actionButton(3);  // "LayAway"
        press(QKeyCombination(Qt::Key_F11));
        ASSERT_EQ(qtyOf("LAYAWAY", "0000104"), 2);

        for (const Step& step : c.steps) {
            onInvgo = [&step](InvgoForm& form) {
                form.quantityBox()->setText(QString::number(step.qty));
                EXPECT_EQ(form.leave(form.quantityBox()), step.sell || step.qty == 2);
                if (!step.sell) {
                    form.paymentBox()->setText(QString::fromLatin1(step.payment));
                    EXPECT_TRUE(form.leave(form.paymentBox()));
                }
                form.pressOk();
            };
            pointAt(4, "LAYAWAY", "0000104");
            window->actionButton(step.sell ? 1 : 2);  // "La Sell", "Part Pmt"
            ASSERT_EQ(rs.trx.items, 1);
            press(QKeyCombination(Qt::Key_F11));
            ASSERT_EQ(rs.trx.items, 0);
            dbf::Session other({root.filePath(QStringLiteral("data")).toStdString()});
            auto layaway = other.open("LAYAWAY");
            ASSERT_TRUE(layaway.ok());
            auto found = (*layaway)->locate("ITEM_NO = '0000104'");
            ASSERT_TRUE(found.ok() && *found);
            auto money = [&](const char* field) {
                return core::decimalOf(**layaway, field).text(2);
            };
            EXPECT_EQ(core::numberOf(**layaway, "QTY"), step.rowQty);
            EXPECT_EQ(money("PRICE"), dbf::Decimal::parse(step.rowPrice)->text(2));
            EXPECT_EQ(money("DEPOSIT"), dbf::Decimal::parse(step.rowDeposit)->text(2));
            EXPECT_EQ(money("AMTDUE"), dbf::Decimal::parse(step.rowAmtdue)->text(2));
        }

        // What HISTORY took for the layaway: the price once, and tax on each unit's price once.
        dbf::Decimal paid, tax, sold;
        {
            core::Borrow history(rs, "HISTORY");
            dbf::WorkArea& area = history.area();
            for (auto st = area.goTop(); st.ok() && !area.eof(); st = area.skip(1)) {
                if (core::textOf(area, "ITEM_NO") != "0000104") continue;
                const std::string type = core::textOf(area, "TRX_TYPE");
                if (type != "LayAw" && type != "LaPmt" && type != "LaSale") continue;
                paid += core::decimalOf(area, "AMOUNT");
                tax += core::decimalOf(area, "TAX");
                if (type == "LaSale") sold += core::decimalOf(area, "PRICE");
            }
        }
        EXPECT_EQ(paid, dbf::Decimal(150));
        EXPECT_EQ(sold, dbf::Decimal(150));
        EXPECT_EQ(tax, dbf::Decimal(75).percent(rate, 2) * dbf::Decimal(2));
        EXPECT_EQ(paid + tax, dbf::Decimal(150) + dbf::Decimal(150).percent(rate, 2));

        // The next case starts afresh: this one's rows put aside, the drill sets back on the
        // shelf (by a session of its own: the pages' filters hide rows of no quantity).
        dbf::Session other({root.filePath(QStringLiteral("data")).toStdString()});
        for (const char* alias : {"HISTORY", "LAYAWAY", "MERCH"}) {
            auto opened = other.open(alias);
            ASSERT_TRUE(opened.ok()) << alias;
            dbf::WorkArea& area = **opened;
            const bool merch = std::string(alias) == "MERCH";
            auto found = area.locate("ITEM_NO = '0000104'");
            for (; found.ok() && *found; found = area.locate("ITEM_NO = '0000104'")) {
                if (merch) {
                    ASSERT_TRUE(area.replace("QTY", dbf::Value::number(2)).ok());
                } else {
                    ASSERT_TRUE(area.replace("ITEM_NO", dbf::Value::character("0000990")).ok());
                }
                ASSERT_TRUE(area.commit().ok());
                if (merch) break;
            }
        }
    }
    EXPECT_TRUE(ui.verifyDone());
}

TEST_F(GoodsOutWindowTest, ATransferOutOfThreeItemsIsReadInByTheOtherStore) {
    rs.storeTransfer = true;
    // The single ring: no form, the picker for the first line's customer.
    ui.expectInput(QStringLiteral("Customer/Vendor"), QStringLiteral("Customer number:"),
                   QStringLiteral("102"));
    pointAt(2, "MERCH", "0000101");
    window->actionButton(2);
    // The drill sets: a row of two shows the form, priced at cost.
    onInvgo = [](InvgoForm& form) {
        EXPECT_EQ(form.priceBox()->text(), QStringLiteral("60.00"));
        form.pressOk();
    };
    pointAt(2, "MERCH", "0000104");
    window->actionButton(2);
    // The other drill set, now a row of one: no form, no picker.
    onInvgo = [](InvgoForm&) { ADD_FAILURE() << "no form for a single item"; };
    pointAt(2, "MERCH", "0000104");
    window->actionButton(2);
    ASSERT_EQ(rs.trx.items, 3);
    const QString file = root.filePath(QStringLiteral("Transfer_out"));
    ui.expectDialog(ui::Interaction::SaveFile, QStringLiteral("Transfer files name:"), file);
    ui.expectBoxTitled(QStringLiteral("Transfer-Out notice."));
    press(QKeyCombination(Qt::Key_F11));
    EXPECT_EQ(rs.trx.items, 0);
    EXPECT_TRUE(ui.verifyDone());

    dbf::Session reader({root.path().toStdString()});
    auto transfer = reader.open(file.toStdString() + ".DBF");
    ASSERT_TRUE(transfer.ok()) << transfer.status().message();
    dbf::WorkArea& lines = **transfer;
    std::vector<std::tuple<std::string, dbf::Decimal, dbf::Decimal>> priceAndCost;
    for (auto st = lines.goTop(); st.ok() && !lines.eof(); st = lines.skip(1)) {
        EXPECT_FALSE(core::logicalOf(lines, "TAXABLE"));
        EXPECT_TRUE(core::decimalOf(lines, "TAX").isZero());
        priceAndCost.emplace_back(core::textOf(lines, "ITEM_NO"), core::decimalOf(lines, "PRICE"),
                                  core::decimalOf(lines, "COST"));
    }
    using Line = std::tuple<std::string, dbf::Decimal, dbf::Decimal>;
    const std::vector<Line> expected = {{"0000101", dbf::Decimal(80), dbf::Decimal(80)},
                                        {"0000104", dbf::Decimal(60), dbf::Decimal(60)},
                                        {"0000104", dbf::Decimal(60), dbf::Decimal(60)}};
    EXPECT_EQ(priceAndCost, expected);
    EXPECT_EQ(qtyOf("MERCH", "0000104"), 0);
    (void)reader.closeAll();

    // The other store ticks "StoreTransfer" and clicks "Buy": the file comes in as three Buy
    // lines, posted once, with the same descriptions, quantities, costs and memos.
    OtherStore other(root.path());
    // The other store's new items (its demo numbers end at 0000109).
    auto newItems = [&other] {
        std::vector<std::tuple<std::string, double, dbf::Decimal, std::string>> buys;
        dbf::Session read({other.dataFolder});
        auto merch = read.open("MERCH");
        EXPECT_TRUE(merch.ok());
        if (!merch) return buys;
        dbf::WorkArea& rows = **merch;
        for (auto st = rows.goTop(); st.ok() && !rows.eof(); st = rows.skip(1))
            if (core::textOf(rows, "ITEM_NO") > "0000109")
                buys.emplace_back(core::textOf(rows, "DESC0"), core::numberOf(rows, "QTY"),
                                  core::decimalOf(rows, "COST_EA"), core::textOf(rows, "MEMO"));
        return buys;
    };
    auto buyRows = [&other] {
        int n = 0;
        dbf::Session read({other.dataFolder});
        auto history = read.open("HISTORY");
        EXPECT_TRUE(history.ok());
        for (auto st = (*history)->goTop(); st.ok() && !(*history)->eof(); st = (*history)->skip(1))
            n += core::textOf(**history, "TRX_TYPE") == "Buy" ? 1 : 0;
        return n;
    };
    const int buyRowsBefore = buyRows();
    const auto buysBefore = newItems();
    // The file as the transfer-out wrote it (the name's case as the table engine chose).
    auto found = dbf::Session({root.path().toStdString()}).findTableFile(file.toStdString());
    ASSERT_TRUE(found.ok());
    const QString written = QString::fromStdString(*found);
    other.ui.expectDialog(ui::Interaction::OpenFile, QStringLiteral("Transfer DBF file name:"),
                          written);
    other.ui.expectBoxTitled(QStringLiteral("Transfering items from another Kelvora store."));
    auto* box = other.window->findChild<QCheckBox*>(QStringLiteral("Transfer"));
    ASSERT_NE(box, nullptr);
    box->setChecked(true);
    other.window->actionButton(1);  // "Buy"
    EXPECT_EQ(other.rs.trx.items, 0);
    EXPECT_TRUE(other.ui.verifyDone());
    auto buys = newItems();
    EXPECT_EQ(buyRows(), buyRowsBefore + 3);
    ASSERT_EQ(buys.size(), buysBefore.size() + 3);
    buys.erase(buys.begin(), buys.begin() + static_cast<std::ptrdiff_t>(buysBefore.size()));
    using Buy = std::tuple<std::string, double, dbf::Decimal, std::string>;
    const std::vector<Buy> sent = {
        {"JEWELRY RING 14K GOLD", 1, dbf::Decimal(80), "Ladies band, size 7"},
        {"POWER TOOLS DEWALT", 1, dbf::Decimal(60), "Cordless drill set"},
        {"POWER TOOLS DEWALT", 1, dbf::Decimal(60), "Cordless drill set"}};
    EXPECT_EQ(buys, sent);
}

TEST_F(GoodsOutWindowTest, EscStillCancelsAfterSeveralLines) {
    onInvgo = [](InvgoForm& form) {
        form.customerBox()->setText(QStringLiteral("102"));
        (void)form.leave(form.customerBox());
        form.pressOk();
    };
    pointAt(2, "MERCH", "0000104");
    window->actionButton(2);
    onInvgo = [](InvgoForm& form) { form.pressOk(); };
    pointAt(2, "MERCH", "0000104");
    window->actionButton(2);
    ASSERT_EQ(rs.trx.items, 2);
    EXPECT_EQ(qtyOf("MERCH", "0000104"), 0);
    press(QKeyCombination(Qt::Key_Escape));
    EXPECT_EQ(rs.trx.items, 0);
    EXPECT_EQ(qtyOf("MERCH", "0000104"), 2);  // the cancel gave the stock back
    EXPECT_EQ(historyRows("0000104", "Sale"), 0);
}

}  // namespace
}  // namespace kelvora::transactions::testing
