// The goods-out entry over real tables in one station: the stored line per kind, the layaway
// claim, the quick entry, the customer typed by number, the override, and the hot keys after every
// way out (checked by the fixture after each entry).

#include <gtest/gtest.h>

#include <QValidator>

#include "goods_out_fixture.h"

namespace kelvora::transactions::test {
namespace {

using dbf::Decimal;

struct StoredLine {
    const char* name;
    int kind;
    bool storeTransfer;
    std::function<void(InvgoForm&)> form;
    const char *price, *deposit, *amtdue, *amount;
    bool taxable;
    const char* stockAfter;
    std::optional<QString> picked;  // the quick sale's picker
};

class GoodsOutEntryTest : public GoodsOutFixture {};

TEST_F(GoodsOutEntryTest, TheStoredLinePerKind) {
    auto withCustomer = [](InvgoForm& form) {
        ASSERT_TRUE(type(form, form.customerBox(), QStringLiteral("500")));
        form.pressOk();
    };
    auto payment40 = [](InvgoForm& form) {
        ASSERT_TRUE(type(form, form.paymentBox(), QStringLiteral("40")));
        form.pressOk();
    };
    auto sellOne = [](InvgoForm& form) {
        ASSERT_TRUE(type(form, form.quantityBox(), QStringLiteral("1")));
        form.pressOk();
    };
    // A part payment pays on the whole layaway: the quantity box does not take a lower quantity.
    auto payment40OnOne = [](InvgoForm& form) {
        EXPECT_FALSE(type(form, form.quantityBox(), QStringLiteral("1")));
        ASSERT_TRUE(type(form, form.paymentBox(), QStringLiteral("40")));
        form.pressOk();
    };
    const StoredLine cases[] = {
        {"sale", 1, false, withCustomer, "100", "0", "0", "100", true, "2", {}},
        {"transfer-out", 1, true, {}, "40", "0", "0", "40", false, "0", QStringLiteral("500")},
        {"new layaway", 2, false, withCustomer, "100", "20", "80", "20", true, "2", {}},
        {"layaway sale", 3, false, {}, "150", "50", "100", "100", true, "0", {}},
        {"part payment", 4, false, payment40, "150", "90", "60", "40", true, "2", {}},
        {"layaway sale of one", 3, false, sellOne, "75", "50", "25", "25", true, "1", {}},
        {"qty 1 on a payment", 4, false, payment40OnOne, "150", "90", "60", "40", true, "2", {}},
    };
    for (const StoredLine& c : cases) {
        reset();
        rs().storeTransfer = c.storeTransfer;
        onInvgo = c.form;
        if (c.picked)
            s->ui.expectInput(QStringLiteral("Customer/Vendor"), QStringLiteral("Customer number:"),
                              c.picked);
        const uint32_t row = c.kind >= 3 ? layaway : (c.storeTransfer ? rowOf1 : rowOf3);
        enter(c.kind, row);
        ASSERT_EQ(lines(), 1u) << c.name;
        dbf::WorkArea& line = lastLine();
        EXPECT_EQ(core::decimalOf(line, "PRICE"), dec(c.price)) << c.name;
        EXPECT_EQ(core::decimalOf(line, "DEPOSIT"), dec(c.deposit)) << c.name;
        EXPECT_EQ(core::decimalOf(line, "AMTDUE"), dec(c.amtdue)) << c.name;
        EXPECT_EQ(core::decimalOf(line, "AMOUNT"), dec(c.amount)) << c.name;
        EXPECT_EQ(core::decimalOf(line, "TRXVAL"), dec(c.price)) << c.name;
        EXPECT_EQ(core::logicalOf(line, "TAXABLE"), c.taxable) << c.name;
        EXPECT_EQ(core::numberOf(line, "CUST_NO"), 500) << c.name;
        EXPECT_EQ(core::numberOf(line, "RECNO"), row) << c.name;
        EXPECT_EQ(core::textOf(line, "CUSTNAME"), "SMITH, JOHN") << c.name;
        EXPECT_EQ(stock(c.kind >= 3 ? "LAYAWAY" : "MERCH", row), dec(c.stockAfter)) << c.name;
        EXPECT_EQ(formsShown, c.picked ? 0 : 1) << c.name;
        EXPECT_EQ(window.printAndCancelBound, 1) << c.name;
        if (c.kind == 2) {
            EXPECT_EQ(line.field("DUEDATE")->date().jd, s->clock.today().addDays(30).toJulianDay());
        }
        if (c.kind >= 3) {
            EXPECT_EQ(holder(layaway), 1) << c.name;  // held until posting
            core::Borrow local(rs(), "LOCAL");
            EXPECT_EQ(core::textOf(local.area(), "LASTTRX"), "000050") << c.name;
        }
        EXPECT_TRUE(s->ui.verifyDone()) << c.name;
    }
}

TEST_F(GoodsOutEntryTest, AHouseItemNeverCountsItsStock) {
    onInvgo = [](InvgoForm& form) {
        ASSERT_TRUE(type(form, form.customerBox(), QStringLiteral("500")));
        ASSERT_TRUE(type(form, form.quantityBox(), QStringLiteral("7")));
        form.pressOk();
    };
    enter(1, houseOf2);
    enter(2, houseOf2);
    EXPECT_EQ(lines(), 2u);
    EXPECT_EQ(stock("MERCH", houseOf2), dec("2"));
}

TEST_F(GoodsOutEntryTest, TheLayawayClaimRefusesASecondStationAndCancelFreesIt) {
    setHolder(layaway, 2);
    s->ui.expectBox(QStringLiteral("Item is already being processed."), QStringLiteral("Notice!"));
    enter(3, layaway);
    EXPECT_EQ(formsShown, 0);
    EXPECT_EQ(rs().trx.items, 0);
    EXPECT_EQ(transactionsEnded, 1);
    EXPECT_EQ(holder(layaway), 2);

    setHolder(layaway, 0);
    int heldWhileOpen = -1;
    onInvgo = [&](InvgoForm& form) {
        heldWhileOpen = holder(layaway);
        form.pressCancel();
    };
    enter(4, layaway);
    EXPECT_EQ(heldWhileOpen, 1);
    EXPECT_EQ(holder(layaway), 0);  // free for the other station at once
    EXPECT_EQ(lines(), 0u);
    EXPECT_EQ(transactionsEnded, 2);
    EXPECT_TRUE(s->ui.verifyDone());
}

TEST_F(GoodsOutEntryTest, QuickEntryAsATable) {
    struct Case {
        const char* name;
        bool storeTransfer;
        bool saleDetail;
        int kind;
        const char* row;  // "3", "1", "house1"
        bool form;
    };
    const Case cases[] = {
        {"transfer-out of a single item", true, true, 1, "1", false},
        {"transfer-out from a row of 3", true, true, 1, "3", true},
        {"transfer-out of a single house item", true, true, 1, "house1", true},
        {"detail window on", false, true, 1, "1", true},
        {"detail window off, single item", false, false, 1, "1", false},
        {"detail window off, row of 3", false, false, 1, "3", true},
        {"detail window off, house item", false, false, 1, "house1", true},
        {"detail window off, layaway", false, false, 2, "1", true},
        {"detail window off, layaway sale", false, false, 3, "", false},
        {"detail window off, part payment", false, false, 4, "", true},
        {"detail window on, layaway sale", false, true, 3, "", true},
    };
    for (const Case& c : cases) {
        reset();
        rs().storeTransfer = c.storeTransfer;
        setLiveParams("SALE1_DET", dbf::Value::logical(c.saleDetail));
        onInvgo = [](InvgoForm& form) { form.pressCancel(); };
        const bool picker = !c.form && c.kind == 1;
        // The quick sale's picker, cancelled: the line goes and the transaction ends with it.
        if (picker)
            s->ui.expectInput(QStringLiteral("Customer/Vendor"), QStringLiteral("Customer number:"),
                              std::nullopt);
        const std::string row = c.row;
        enter(c.kind, c.kind >= 3 ? layaway : row == "3" ? rowOf3 : row == "1" ? rowOf1 : houseOf1);
        EXPECT_EQ(formsShown, c.form ? 1 : 0) << c.name;
        // A quick layaway sale is stored at once; everything else here was cancelled.
        EXPECT_EQ(lines(), !c.form && c.kind == 3 ? 1u : 0u) << c.name;
        EXPECT_EQ(transactionsEnded, lines() == 0 ? 1 : 0) << c.name;
        EXPECT_EQ(stock("MERCH", rowOf1), dec("1")) << c.name;
        EXPECT_TRUE(s->ui.verifyDone()) << c.name;
    }
}

TEST_F(GoodsOutEntryTest, AQuickSaleOnALaterLineTakesTheFirstLinesCustomer) {
    onInvgo = [](InvgoForm& form) {
        ASSERT_TRUE(type(form, form.customerBox(), QStringLiteral("500")));
        form.pressOk();
    };
    enter(1, rowOf3);
    setLiveParams("SALE1_DET", dbf::Value::logical(false));
    enter(1, rowOf1);  // no picker, no form
    ASSERT_EQ(lines(), 2u);
    EXPECT_EQ(formsShown, 1);
    EXPECT_EQ(core::numberOf(lastLine(), "CUST_NO"), 500);
    EXPECT_EQ(core::textOf(lastLine(), "CUSTNAME"), "SMITH, JOHN");
    EXPECT_EQ(stock("MERCH", rowOf1), dec("0"));
    EXPECT_EQ(window.printAndCancelBound, 1);  // F11 and Esc are bound by the first line only
    EXPECT_TRUE(s->ui.verifyDone());
}

TEST_F(GoodsOutEntryTest, ACustomerNumberNotInTheRegisterIsRefused) {
    onInvgo = [this](InvgoForm& form) {
        EXPECT_TRUE(type(form, form.customerBox(), QStringLiteral("999")));
        EXPECT_EQ(form.customerBox()->text(), QStringLiteral("0"));
        EXPECT_TRUE(transcriptHas(QStringLiteral("Customer not found in Database!")));
        s->ui.expectBox(QStringLiteral("Customer/Vendor needs to be selected"),
                        QStringLiteral("Notice:"));
        form.pressOk();
        EXPECT_FALSE(form.isClosed());
        EXPECT_TRUE(type(form, form.customerBox(), QStringLiteral("500")));
        EXPECT_EQ(form.shown(QStringLiteral("Last Name")), QStringLiteral("SMITH"));
        EXPECT_EQ(form.shown(QStringLiteral("Phone")), QStringLiteral("555-123-4567"));
        form.pressOk();
        EXPECT_TRUE(form.isClosed());
    };
    enter(1, rowOf3);
    EXPECT_EQ(lines(), 1u);
    EXPECT_TRUE(s->ui.verifyDone());
}

TEST_F(GoodsOutEntryTest, TheFormOpensAsTheKindWants) {
    struct Case {
        int kind;
        uint32_t* row;
        const char* caption;
        const char* focus;
    };
    const Case cases[] = {
        {1, &rowOf1, "Sale - Item 1", "price"},
        {1, &rowOf3, "Sale - Item 1", "quantity"},
        {2, &rowOf1, "Lay Away - Item 1", "price"},
        {3, &layaway, "Lay Away Sale - Item 1", "ok"},
        {4, &layaway, "Lay Away Payment - Item 1", "payment"},
    };
    for (const Case& c : cases) {
        reset();
        QString caption;
        QWidget* focus = nullptr;
        QWidget* expected = nullptr;
        bool ctrlO = false;
        bool taxableShown = false;
        onInvgo = [&](InvgoForm& form) {
            caption = form.windowTitle();
            focus = form.focusBox();
            const std::string f = c.focus;
            expected = f == "price"      ? static_cast<QWidget*>(form.priceBox())
                       : f == "quantity" ? form.quantityBox()
                       : f == "ok"
                           ? static_cast<QWidget*>(static_cast<QAbstractButton*>(form.okButton()))
                           : form.paymentBox();
            ctrlO = keys().isBound(QKeyCombination(Qt::ControlModifier, Qt::Key_O));
            // No main-window key works while the form is open.
            EXPECT_FALSE(keys().isBound(QKeyCombination(Qt::Key_F11)));
            taxableShown = !form.taxableBox()->isHidden();
            form.pressCancel();
        };
        enter(c.kind, *c.row);
        EXPECT_EQ(caption.toStdString(), c.caption);
        EXPECT_EQ(focus, expected) << c.caption;
        EXPECT_TRUE(ctrlO) << c.caption;
        EXPECT_EQ(taxableShown, c.kind == 1 || c.kind == 3) << c.caption;
    }
}

// "-5" once became 0.00 on leaving; the amount boxes now refuse the sign as they refuse letters.
TEST_F(GoodsOutEntryTest, TheAmountBoxesRefuseASignAsTheyRefuseLetters) {
    std::vector<std::string> verdicts;
    onInvgo = [&](InvgoForm& form) {
        for (ui::TextBox* box :
             {form.priceEachBox(), form.priceBox(), form.depositBox(), form.paymentBox()}) {
            std::string verdict;
            for (QString typed : {QStringLiteral("12.50"), QStringLiteral("-5"),
                                  QStringLiteral("-"), QStringLiteral("x")}) {
                int at = static_cast<int>(typed.size());
                const bool taken = box->validator()->validate(typed, at) != QValidator::Invalid;
                verdict += taken ? '+' : '-';
            }
            verdicts.push_back(verdict);
        }
        form.pressCancel();
    };
    enter(2, rowOf1);
    EXPECT_EQ(verdicts, (std::vector<std::string>{"+---", "+---", "+---", "+---"}));
}

struct OverrideCase {
    const char* name;
    int level;
    std::optional<QString> typed;  // nullopt: no Ctrl+O; "ESC": Esc in the window
    bool accepted;
};

TEST_F(GoodsOutEntryTest, TheOverrideAsATable) {
    const char* belowMinimum =
        "Cannot have price lower than minimum without override authorization (CTRL-O)!";
    const OverrideCase cases[] = {
        {"level 2, a level-3 password", 2, QStringLiteral("boss"), true},
        {"level 2, a level-2 password", 2, QStringLiteral("clerk"), false},
        {"level 2, a wrong password", 2, QStringLiteral("nobody"), false},
        {"level 2, an empty entry", 2, QString(), false},
        {"level 2, Esc", 2, QStringLiteral("ESC"), false},
        {"level 2, no override", 2, std::nullopt, false},
        {"level 3 needs none", 3, std::nullopt, true},
    };
    for (const OverrideCase& c : cases) {
        reset();
        rs().maccess = c.level;
        bool bound = false;
        Decimal priceAfterCheck;
        onInvgo = [&](InvgoForm& form) {
            ASSERT_TRUE(type(form, form.customerBox(), QStringLiteral("500")));
            ASSERT_TRUE(type(form, form.priceBox(), QStringLiteral("70")));
            const QKeyCombination ctrlO(Qt::ControlModifier, Qt::Key_O);
            bound = keys().isBound(ctrlO);
            if (c.typed) {
                overrideTyped = *c.typed == QStringLiteral("ESC") ? std::nullopt : c.typed;
                keys().binding(ctrlO)->action();
            }
            if (!c.accepted)
                s->ui.expectBox(QString::fromLatin1(belowMinimum), QStringLiteral("Notice:"));
            form.pressOk();
            priceAfterCheck = entry->line().amounts.price;
            if (!form.isClosed()) form.pressOk();  // raised to the minimum, it passes
        };
        enter(1, rowOf3);
        EXPECT_EQ(bound, c.level < 3) << c.name;
        EXPECT_EQ(priceAfterCheck, c.accepted ? dec("70") : dec("80")) << c.name;
        EXPECT_EQ(core::decimalOf(lastLine(), "PRICE"), c.accepted ? dec("70") : dec("80"))
            << c.name;
        const bool failedTry = c.typed && *c.typed != QStringLiteral("ESC") && !c.accepted;
        EXPECT_EQ(transcriptHas(QStringLiteral("Invalid override password")), failedTry) << c.name;
        EXPECT_TRUE(s->ui.verifyDone()) << c.name;
    }
}

TEST_F(GoodsOutEntryTest, AnOverrideCoversItsOwnLineOnly) {
    overrideTyped = QStringLiteral("boss");
    onInvgo = [this](InvgoForm& form) {
        ASSERT_TRUE(type(form, form.customerBox(), QStringLiteral("500")));
        ASSERT_TRUE(type(form, form.depositBox(), QStringLiteral("5")));
        keys().binding(QKeyCombination(Qt::ControlModifier, Qt::Key_O))->action();
        form.pressOk();
    };
    enter(2, rowOf3);
    ASSERT_EQ(lines(), 1u);
    EXPECT_EQ(core::decimalOf(lastLine(), "DEPOSIT"), dec("5"));
    // The next line starts at the user's own level again.
    onInvgo = [this](InvgoForm& form) {
        EXPECT_EQ(entry->line().auth, 2);
        ASSERT_TRUE(type(form, form.depositBox(), QStringLiteral("5")));
        s->ui.expectBox(QStringLiteral("Deposit must be at least 20% of retail - except with "
                                       "override authorization (CTRL-O)!"),
                        QStringLiteral("Notice:"));
        form.pressOk();
        EXPECT_FALSE(form.isClosed());
        EXPECT_EQ(form.focusBox(), form.depositBox());
        form.pressCancel();
    };
    enter(2, rowOf3);
    EXPECT_EQ(lines(), 1u);
    EXPECT_TRUE(s->ui.verifyDone());
}

TEST_F(GoodsOutEntryTest, TheFormsRulesKeepTheFocusAndShowTheirCorrection) {
    onInvgo = [this](InvgoForm& form) {
        s->ui.expectBox(QStringLiteral("There are only 3 available"), QStringLiteral("Notice:"));
        EXPECT_FALSE(type(form, form.quantityBox(), QStringLiteral("4")));
        EXPECT_EQ(form.quantityBox()->text(), QStringLiteral("1"));
        EXPECT_EQ(form.focusBox(), form.quantityBox());
        EXPECT_FALSE(type(form, form.quantityBox(), QStringLiteral("1.5")));
        EXPECT_FALSE(type(form, form.quantityBox(), QStringLiteral("-1")));
        EXPECT_TRUE(type(form, form.quantityBox(), QStringLiteral("2")));
        EXPECT_EQ(form.shown(QStringLiteral("Balance")), QStringLiteral("160.00"));
        EXPECT_EQ(form.depositBox()->text(), QStringLiteral("40.00"));
        s->ui.expectBox(QStringLiteral("There is only 160.00 owing"), QStringLiteral("Notice!"));
        EXPECT_FALSE(type(form, form.depositBox(), QStringLiteral("200")));
        EXPECT_EQ(form.depositBox()->text(), QStringLiteral("0.00"));
        form.pressCancel();
    };
    enter(2, rowOf3);
    // Each accepted quantity went into the workstation record.
    core::Borrow local(rs(), "LOCAL");
    EXPECT_EQ(core::numberOf(local.area(), "QTY"), 2);
    EXPECT_TRUE(s->ui.verifyDone());
}

TEST_F(GoodsOutEntryTest, StockTakenMeanwhileDropsOrShrinksTheLine) {
    // Another station sells the whole row while this one's form is open.
    auto sellAllElsewhere = [this](int left) {
        Station other(data(), program(2));
        auto merch = other.db.open("MERCH");
        ASSERT_TRUE(merch.ok());
        ASSERT_TRUE((*merch)->goTo(rowOf3).ok());
        ASSERT_TRUE((*merch)->replace("QTY", num(left)).ok());
        ASSERT_TRUE((*merch)->commit().ok());
    };
    onInvgo = [&](InvgoForm& form) {
        ASSERT_TRUE(type(form, form.customerBox(), QStringLiteral("500")));
        sellAllElsewhere(0);
        form.pressOk();
    };
    s->ui.expectBox(QStringLiteral("Sorry! All Gone"), QStringLiteral("Notice!"));
    enter(2, rowOf3);
    EXPECT_EQ(lines(), 0u);
    EXPECT_EQ(rs().trx.items, 0);
    EXPECT_EQ(transactionsEnded, 1);
    EXPECT_TRUE(s->ui.verifyDone());

    // Two of three asked, one left: Yes takes it with price and deposit scaled.
    reset();
    onInvgo = [&](InvgoForm& form) {
        ASSERT_TRUE(type(form, form.customerBox(), QStringLiteral("500")));
        ASSERT_TRUE(type(form, form.quantityBox(), QStringLiteral("2")));
        ASSERT_TRUE(type(form, form.priceBox(), QStringLiteral("190")));
        sellAllElsewhere(1);
        form.pressOk();
    };
    s->ui.expectBox(QStringLiteral("Sorry! 2 requested but only 1 in inventory.\nContinue with "
                                   "the smaller quantity?"),
                    QStringLiteral("Notice:"), ui::Button::Yes,
                    ui::box::kYesNo | ui::box::kDefaultSecond);
    enter(2, rowOf3);
    ASSERT_EQ(lines(), 1u);
    dbf::WorkArea& line = lastLine();
    EXPECT_EQ(core::numberOf(line, "QTY"), 1);
    EXPECT_EQ(core::decimalOf(line, "PRICE"), dec("95"));
    EXPECT_EQ(core::decimalOf(line, "DEPOSIT"), dec("20"));
    EXPECT_EQ(core::decimalOf(line, "AMTDUE"), dec("75"));
    EXPECT_EQ(core::decimalOf(line, "AMOUNT"), dec("20"));
    EXPECT_EQ(core::decimalOf(line, "COST"), dec("40"));
    EXPECT_EQ(core::decimalOf(line, "RETAIL"), dec("100"));
    EXPECT_EQ(core::decimalOf(line, "MINIMUM"), dec("80"));
    EXPECT_EQ(stock("MERCH", rowOf3), dec("0"));
    EXPECT_TRUE(s->ui.verifyDone());
}

TEST_F(GoodsOutEntryTest, ALayawaySaleCountsTheLayawayDownWhateverTheItemNumber) {
    const uint32_t house = addRow(data(), "LAYAWAY",
                                  {{"ITEM_NO", text("0000007")},
                                   {"TRX_NO", text("000051")},
                                   {"CUST_NO", num(500)},
                                   {"QTY", num(3)},
                                   {"PRICE_EA", num(10)},
                                   {"PRICE", num(30)},
                                   {"DEPOSIT", num(10)},
                                   {"AMTDUE", num(20)}});
    enter(3, house);
    ASSERT_EQ(lines(), 1u);
    EXPECT_EQ(stock("LAYAWAY", house), dec("0"));
    EXPECT_EQ(core::decimalOf(lastLine(), "AMOUNT"), dec("20"));
}

TEST_F(GoodsOutEntryTest, SelectNewAndDetailsThroughTheRegister) {
    std::vector<std::string> calls;
    registerSteps = [&](GoodsOutEntry::Steps& steps) {
        // Each window may leave other record variables behind (the entry form loads a whole
        // VENDORS row): the item's vend_no must come back.
        steps.selectCustomer = [&](core::RunState& state) -> int64_t {
            calls.push_back("select");
            state.vars.set("VEND_NO", num(4242));
            return 500;
        };
        steps.newCustomer = [&](core::RunState& state) -> int64_t {
            calls.push_back("new");
            state.vars.set("VEND_NO", num(4242));
            return 0;  // left without saving
        };
        steps.editCustomer = [&](core::RunState& state) {
            dbf::WorkArea* vendors = state.db().selected();
            calls.push_back("edit " + vendors->alias() + " " +
                            std::to_string(static_cast<int>(core::numberOf(*vendors, "VEND_NO"))));
            state.vars.set("VEND_NO", num(4242));
        };
    };
    onInvgo = [this](InvgoForm& form) {
        const dbf::Value itemVendor = *rs().vars.find("VEND_NO");
        form.pressSelect();
        EXPECT_EQ(form.shown(QStringLiteral("Last Name")), QStringLiteral("SMITH"));
        EXPECT_EQ(form.customerBox()->text(), QStringLiteral("500"));
        EXPECT_EQ(rs().vars.find("VEND_NO")->number(), itemVendor.number());
        form.pressDetails();
        EXPECT_EQ(rs().vars.find("VEND_NO")->number(), itemVendor.number());
        EXPECT_EQ(form.shown(QStringLiteral("Last Name")), QStringLiteral("SMITH"));
        form.pressNew();  // left without saving: the customer chosen before stays
        EXPECT_EQ(form.customerBox()->text(), QStringLiteral("500"));
        EXPECT_EQ(rs().vars.find("VEND_NO")->number(), itemVendor.number());
        form.pressCancel();
    };
    enter(1, rowOf3);
    EXPECT_EQ(calls, (std::vector<std::string>{"select", "edit VENDORS 500", "new"}));
    EXPECT_TRUE(s->ui.verifyDone());
}

TEST_F(GoodsOutEntryTest, DetailsOnACustomerThatHasGone) {
    onInvgo = [this](InvgoForm& form) {
        dbf::WorkArea& vendors = *s->db.area("VENDORS");
        EXPECT_TRUE(vendors.goTop().ok());
        EXPECT_TRUE(vendors.replace("VEND_NO", num(501)).ok());
        EXPECT_TRUE(vendors.commit().ok());
        s->ui.expectBox(QStringLiteral("ERROR: Customer not in Database"),
                        QStringLiteral("Notice:"));
        form.pressDetails();
        form.pressCancel();
    };
    enter(3, layaway);
    EXPECT_TRUE(s->ui.verifyDone());
}

}  // namespace
}  // namespace kelvora::transactions::test
