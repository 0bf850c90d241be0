// The main window itself: page selection and the station's last page, the tab rules during a
// transaction, the buttons and keys each page offers (ctrlabel), the transaction panel (striking
// lines, the fee-set arrows, "Charges/Fees") and one run driven by keys and clicks as a person
// would, checked in the tables afterwards.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTabBar>

#include "main_window_fixture.h"
#include "transactions/lines/save_reset_trx.h"
#include "transactions/window/dispatcher.h"

namespace kelvora::transactions::testing {
namespace {

class MainWindowTest : public MainWindowFixture {
  protected:
    void addPawnTicket(const char* ticket, int rows, const char* name = "ADAMS, ANN") {
        for (int i = 1; i <= rows; ++i)
            addRow("PAWN", {{"ITEM_NO",
                             text(QString::asprintf("%07d", 710 + 10 * (std::stoi(ticket) % 10) + i)
                                      .toStdString())},
                            {"TRX_NO", text(ticket)},
                            {"VENDORNAME", text(name)},
                            {"DESC0", text("ITEM " + std::to_string(i))},
                            {"PRINCIPAL", num(100.0 * i)},
                            {"SET_NO", num(1)}});
    }
    void addMerch(int rows) {
        for (int i = 1; i <= rows; ++i)
            addRow("MERCH", {{"ITEM_NO", text("000080" + std::to_string(i))},
                             {"DESC0", text("THING " + std::to_string(i))},
                             {"QTY", num(1)}});
    }
    // What the dispatcher and the item entry do for one accepted line.
    void addLine(TrxType type, const std::string& item, double value, uint32_t recno = 0) {
        if (rs->trx.items == 0) {
            rs->trx.items = 1;
            ASSERT_TRUE(StartTrx(*rs, type, window.get()).ok());
        } else {
            ++rs->trx.items;
        }
        rs->vars.set("item_no", text(item));
        rs->vars.set("desc0", text("LINE " + item));
        rs->vars.set("qty", num(1));
        rs->vars.set("cost", num(value));
        rs->vars.set("principal", num(value));
        rs->vars.set("trxval", num(value));
        rs->vars.set("recno", num(recno));
        ASSERT_TRUE(SaveResetTrx(*rs, window.get()).ok());
        window->MBrefresh();
    }
    void pressEnterOn(int line) {
        auto* list = child<QListWidget>("TrxVar");
        list->setCurrentRow(line);
        QTest::keyClick(list, Qt::Key_Return);
    }
    std::vector<QString> listLines() {
        std::vector<QString> out;
        auto* list = child<QListWidget>("TrxVar");
        for (int i = 0; i < list->count(); ++i)
            out.push_back(list->item(i)->text());
        return out;
    }
    bool trxDeleted(uint32_t recno) { return deleted("TRX", recno); }
};

TEST_F(MainWindowTest, OpensOnTheStationsLastPageAndRemembersEachPagesRow) {
    addMerch(3);
    addRow("HISTORY", {{"TRX_NO", text("000001")}, {"ITEM_NO", text("0000801")}});
    setDbrno(2);
    MainBrow& w = openWindow();
    EXPECT_EQ(w.currentPage(), 2);
    EXPECT_EQ(w.alias(), "MERCH");
    EXPECT_EQ(rs->db().selected(), &area("MERCH"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Merchandise Inventory"));
    EXPECT_EQ(child<QTabWidget>("pages")->currentIndex(), 1);
    EXPECT_TRUE(child<QCheckBox>("Transfer")->isVisibleTo(&w));
    EXPECT_EQ(w.height(), MainBrow::kHeight);

    ASSERT_TRUE(area("MERCH").goTo(2).ok());
    w.selbrowse(1);
    EXPECT_EQ(dbrno(), 1);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Processed Items History"));
    EXPECT_FALSE(child<QCheckBox>("Transfer")->isVisibleTo(&w));
    EXPECT_EQ(rs->brrec[2], 2u);
    w.selbrowse(2);
    EXPECT_EQ(dbrno(), 2);
    EXPECT_EQ(area("MERCH").recno(), 2u);
    EXPECT_EQ(w.model(2)->recnoAt(w.grid(2)->currentIndex().row()), std::optional<uint32_t>(2));

    // After a pack the remembered row is clamped to the rows left.
    w.selbrowse(1);
    rs->brrec[2] = 3;
    ASSERT_TRUE(db.close("MERCH").ok());
    {
        dbf::AreaOpenOptions exclusive;
        exclusive.exclusive = true;
        auto merch = db.open("MERCH", exclusive);
        ASSERT_TRUE(merch.ok());
        ASSERT_TRUE((*merch)->goTo(1).ok());
        ASSERT_TRUE((*merch)->deleteRow().ok());
        ASSERT_TRUE((*merch)->pack().ok());
        ASSERT_TRUE(db.close("MERCH").ok());
    }
    window.reset();
    openWindow();  // the window is made again after a pack
    window->selbrowse(2);
    EXPECT_EQ(area("MERCH").recno(), 2u);
}

TEST_F(MainWindowTest, EmptyPagesHideTheirButtonsButPawnKeepsPawn) {
    for (int dbr : {0, 9}) {  // a station record naming no page opens page 1
        setDbrno(dbr);
        MainBrow& w = openWindow();
        EXPECT_EQ(w.currentPage(), 1);
        EXPECT_FALSE(child<QWidget>("CtrlM")->isVisibleTo(&w));
        EXPECT_FALSE(child<QWidget>("CtrlM2")->isVisibleTo(&w));
        window.reset();
    }
    MainBrow& w = openWindow();
    w.selbrowse(4);
    EXPECT_FALSE(child<QWidget>("CtrlM")->isVisibleTo(&w));
    EXPECT_FALSE(child<QWidget>("CtrlM2")->isVisibleTo(&w));
    w.selbrowse(3);
    EXPECT_TRUE(child<QWidget>("CtrlM")->isVisibleTo(&w));
    EXPECT_FALSE(child<QWidget>("CtrlM2")->isVisibleTo(&w));
    EXPECT_EQ(shownButtons(), "1 2 3");
    EXPECT_EQ(w.actionButtonWidget(1)->text(), QStringLiteral("Pawn"));
    w.selbrowse(2);  // Merch keeps its buttons
    EXPECT_TRUE(child<QWidget>("CtrlM")->isVisibleTo(&w));
    EXPECT_TRUE(child<QWidget>("CtrlM2")->isVisibleTo(&w));
    EXPECT_EQ(shownButtons(), "1 2 3 4");
}

TEST_F(MainWindowTest, ButtonsAndKeysOfEachPage) {
    addMerch(1);
    addPawnTicket("000010", 1);
    addRow("HISTORY", {{"TRX_NO", text("000001")}});
    addRow("LAYAWAY", {{"ITEM_NO", text("0000901")}, {"QTY", num(1)}});
    const std::string lower = "stat(6) stat(7) stat(8) stat(9)";
    struct Case {
        int page;
        bool bit8;
        const char* buttons;  // after ctrlabel()
        const char* actionKeys;
    };
    const Case cases[] = {
        {1, false, "1 2 3", "transx(1) transx(2) transx(3) -"},
        {2, false, "1 2 3 4", "transx(1) transx(2) transx(3) transx(4)"},
        {3, false, "1 2 3", "transx(1) transx(2) transx(3) transx(4)"},
        {3, true, "1 2 3 4", "transx(1) transx(2) transx(3) transx(4)"},
        {4, false, "1 2", "transx(1) transx(2) - -"},
        {4, true, "1 2", "transx(1) transx(2) - -"},
    };
    MainBrow& w = openWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page) + (c.bit8 ? " bit 8" : ""));
        setBit8(c.bit8);
        w.selbrowse(c.page);
        keys.clearAll();
        w.ctrlabel();
        EXPECT_EQ(shownButtons(), c.buttons);
        EXPECT_EQ(fkeyNames(), std::string(c.actionKeys) + " " + lower);
        for (int n = 1; n <= 4; ++n) {
            w.ctrlabel();
            w.ctrlabel(n);
            EXPECT_EQ(shownButtons(), std::to_string(n));
            std::string only;
            for (int k = 1; k <= 4; ++k)
                only += (k == n ? "transx(" + std::to_string(k) + ")" : std::string("-")) + " ";
            EXPECT_EQ(fkeyNames(), only + lower);  // F6..F9 untouched
            w.ctrlabel();
            w.ctrlabel(-n);
            EXPECT_FALSE(w.actionButtonWidget(n)->isVisibleTo(&w));
            EXPECT_EQ(keys.binding(QKeyCombination(static_cast<Qt::Key>(Qt::Key_F1 + n))), nullptr);
        }
    }
    // F5 on the Pawn page without bit 8 still reaches the dispatcher, which ignores it there.
    setBit8(false);
    w.selbrowse(3);
    w.ctrlabel();
    transxCalls.clear();
    ASSERT_TRUE(keys.trigger(QKeyCombination(Qt::Key_F5)));
    QApplication::processEvents();
    EXPECT_EQ(transxCalls, std::vector<int>{4});
}

TEST_F(MainWindowTest, TabsAreLockedDuringATransactionButForAPawnsPassage) {
    addMerch(1);
    addPawnTicket("000010", 1);
    addRow("HISTORY", {{"TRX_NO", text("000001")}});
    addRow("LAYAWAY", {{"ITEM_NO", text("0000901")}, {"QTY", num(1)}});
    struct Case {
        int type;  // trxtypeno; 0 with items 0: no transaction
        int from, to;
        int shown;
        const char* buttons;  // "": as the page left them
        const char* actionKeys;
    };
    const Case cases[] = {
        {0, 2, 4, 4, "", ""},
        {1, 2, 4, 2, "", ""},                  // a sale stays on Merch
        {6, 3, 1, 1, "2", "- transx(2) - -"},  // pawn: History offers RePawn
        {6, 1, 3, 3, "1", "transx(1) - - -"},  // and back: only Pawn
        {6, 3, 2, 3, "", ""},
        {10, 1, 3, 1, "", ""},  // a refund stays on History
        {8, 3, 1, 3, "", ""},   // a redemption stays on Pawn
    };
    MainBrow& w = openWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + ": " + std::to_string(c.from) + " -> " +
                     std::to_string(c.to));
        rs->trx.items = 0;
        w.selbrowse(c.from);
        rs->trx.items = c.type == 0 ? 0 : 1;
        rs->trx.trxtypeno = c.type;
        const std::string keysBefore = fkeyNames();
        const std::string buttonsBefore = shownButtons();
        child<QTabWidget>("pages")->setCurrentIndex(c.to - 1);  // the click
        EXPECT_EQ(w.currentPage(), c.shown);
        EXPECT_EQ(child<QTabWidget>("pages")->currentIndex(), c.shown - 1);
        EXPECT_EQ(dbrno(), c.shown);
        if (*c.buttons != '\0') {
            EXPECT_EQ(shownButtons(), c.buttons);
            EXPECT_EQ(fkeyNames().substr(0, std::string(c.actionKeys).size()), c.actionKeys);
        } else if (c.shown == c.from) {
            EXPECT_EQ(fkeyNames(), keysBefore);
            EXPECT_EQ(shownButtons(), buttonsBefore);
        }
    }
    rs->trx.items = 0;
}

TEST_F(MainWindowTest, TheFocusBindsTheKeysAndStoreTransferOffersBuy) {
    addMerch(1);
    MainBrow& w = openWindow();
    w.selbrowse(2);
    keys.clearAll();
    w.gotFocus();
    EXPECT_EQ(fkeyNames(),
              "transx(1) transx(2) transx(3) transx(4) stat(6) stat(7) stat(8) stat(9)");
    // During a transaction its keys stay as they are.
    rs->trx.items = 1;
    w.ctrlabel(3);
    w.gotFocus();
    EXPECT_EQ(fkeyNames(), "- - transx(3) - stat(6) stat(7) stat(8) stat(9)");
    rs->trx.items = 0;

    w.ctrlabel();
    auto* transfer = child<QCheckBox>("Transfer");
    transfer->setChecked(true);
    EXPECT_TRUE(rs->storeTransfer);
    EXPECT_EQ(shownButtons(), "1 2");
    EXPECT_EQ(fkeyNames().substr(0, 15), "transx(1) - - -");
    transfer->setChecked(false);
    EXPECT_FALSE(rs->storeTransfer);
    EXPECT_EQ(shownButtons(), "1 2 3 4");

    // The focus arms the error handler that a table borrow disarmed.
    core::ErrorHandling errors(*rs);
    MainBrow armed(*rs, steps, &errors);
    core::ErrHandler(*rs);
    ASSERT_FALSE(core::errorHandlerArmed());
    armed.gotFocus();
    EXPECT_TRUE(core::errorHandlerArmed());
    core::ErrHandler(*rs);

    // The lower buttons need a user of level 1.
    int searches = 0;
    steps.search = [&] { ++searches; };
    rs->maccess = 0;
    child<QPushButton>("CtrlM2_Command3")->click();
    EXPECT_EQ(searches, 0);
    rs->maccess = 1;
    child<QPushButton>("CtrlM2_Command3")->click();
    EXPECT_EQ(searches, 1);
}

// A transaction ended on a page of three buttons (a refund on History) leaves F2..F4 bound, so the
// focus binds nothing more: the Merch page must still answer F5 (Scrap).
TEST_F(MainWindowTest, APageShownAfterATransactionHasEveryKeyOfItsOwn) {
    addMerch(1);
    addRow("HISTORY", {{"TRX_NO", text("000001")}});
    MainBrow& w = openWindow();
    w.selbrowse(1);
    rs->trx.items = 1;
    w.ctrlabel(1);
    rs->trx.items = 0;
    w.endTrxPanel();
    w.tabClicked(2);
    w.gotFocus();
    EXPECT_EQ(fkeyNames().substr(0, 39), "transx(1) transx(2) transx(3) transx(4)");
    transxCalls.clear();
    ASSERT_TRUE(keys.trigger(QKeyCombination(Qt::Key_F5)));
    QApplication::processEvents();
    EXPECT_EQ(transxCalls, std::vector<int>{4});
    // A ticked store-transfer box still keeps the Merch page to "Buy" when it is shown again.
    child<QCheckBox>("Transfer")->setChecked(true);
    w.tabClicked(1);
    w.tabClicked(2);
    EXPECT_EQ(fkeyNames().substr(0, 15), "transx(1) - - -");
    EXPECT_EQ(shownButtons(), "1 2");
}

// A lower command whose part is not built in tells the clerk so, by button and by key; with its
// part built in it runs.
TEST_F(MainWindowTest, LowerCommandsWithoutTheirPartSayTheyAreNotAvailable) {
    addMerch(1);
    MainBrow& w = openWindow();
    w.selbrowse(2);
    keys.clearAll();
    w.gotFocus();
    const struct {
        const char* button;
        Qt::Key key;
        const char* name;
    } commands[] = {{"CtrlM2_Command1", Qt::Key_F6, "On Hand"},
                    {"CtrlM2_Command2", Qt::Key_F7, "Details"},
                    {"CtrlM2_Command3", Qt::Key_F8, "Search"}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        const QString told = QStringLiteral("\"") + QString::fromLatin1(c.name) +
                             QStringLiteral("\" is not available in this version of Kelvora.");
        ui.expectBox(told, QStringLiteral("Notice:"));
        child<QPushButton>(c.button)->click();
        ui.expectBox(told, QStringLiteral("Notice:"));
        EXPECT_TRUE(keys.trigger(QKeyCombination(c.key)));
        QApplication::processEvents();
        EXPECT_TRUE(ui.verifyDone());
    }
    int onhand = 0;
    steps.onhand = [&] { ++onhand; };
    child<QPushButton>("CtrlM2_Command1")->click();
    EXPECT_EQ(onhand, 1);
    EXPECT_TRUE(ui.verifyDone());
}

// Every totals text the dispatcher writes fits its label whole, and the label lies inside the
// panel: nothing of the padded sums is cut off.
TEST_F(MainWindowTest, TheTotalsLabelShowsEveryTotalsTextWhole) {
    MainBrow& w = openWindow();
    addRow("TRX", {{"AMOUNT", num(99999.99)},
                   {"TAX", num(9999.99)},
                   {"PRICE", num(99999.99)},
                   {"DEPOSIT", num(9999.99)},
                   {"AMTDUE", num(99999.99)}});
    QLabel* label = w.totalsLabel();
    const QWidget* panel = label->parentWidget();
    EXPECT_LE(label->geometry().right(), panel->rect().right());
    EXPECT_LE(label->geometry().bottom(), panel->rect().bottom());
    const struct {
        const char* name;
        int page;
        int button;
    } totals[] = {{"Sale", 2, 2}, {"Buy", 2, 1}, {"LayAw", 2, 3}, {"LaSale", 4, 1}};
    for (const auto& t : totals) {
        SCOPED_TRACE(t.name);
        const std::optional<QString> text = trxTotalsText(*rs, t.page, t.button);
        ASSERT_TRUE(text.has_value());
        label->setText(*text);
        const QFontMetrics metrics(label->font());
        EXPECT_LE(metrics.horizontalAdvance(*text), label->contentsRect().width())
            << text->toStdString();
        EXPECT_LE(metrics.height(), label->contentsRect().height());
    }
}

TEST_F(MainWindowTest, EnterStrikesOutAndRestoresALine) {
    addMerch(3);
    setDbrno(2);
    MainBrow& w = openWindow();
    addLine(TrxType::Sale, "0000801", 10);
    addLine(TrxType::Sale, "0000802", 20);
    addLine(TrxType::Sale, "0000803", 30);
    EXPECT_EQ(w.height(), MainBrow::kTrxHeight);
    EXPECT_EQ(child<QGroupBox>("TrxWin")->title(), QStringLiteral("Sale List"));
    ASSERT_EQ(listLines().size(), 3u);
    EXPECT_TRUE(listLines()[1].startsWith(QStringLiteral(" 0000802")));

    pressEnterOn(1);
    EXPECT_TRUE(trxDeleted(2));
    EXPECT_TRUE(listLines()[1].startsWith(QStringLiteral("-0000802")));
    EXPECT_EQ(rs->trx.trxarray[1][0], '-');
    EXPECT_TRUE(child<QListWidget>("TrxVar")->selectedItems().isEmpty());
    ASSERT_EQ(totalsCalls.size(), 1u);
    EXPECT_EQ(totalsCalls[0], std::make_pair(2, 1));  // the page and the button of the sale
    pressEnterOn(1);
    EXPECT_FALSE(trxDeleted(2));
    EXPECT_TRUE(listLines()[1].startsWith(QStringLiteral(" 0000802")));
    EXPECT_EQ(totalsCalls.size(), 2u);

    // Choosing a line with the mouse or the arrow keys changes nothing.
    auto* list = child<QListWidget>("TrxVar");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(2)).center());
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Down);
    for (uint32_t r = 1; r <= 3; ++r)
        EXPECT_FALSE(trxDeleted(r));
    EXPECT_EQ(totalsCalls.size(), 2u);
}

TEST_F(MainWindowTest, FeeSetArrowsStopAtTheHighestSet) {
    setDbrno(3);
    rs->trx.msetnomax = 2;
    MainBrow& w = openWindow();
    addLine(TrxType::Pawn, "0000000", 100);
    addLine(TrxType::Pawn, "0000000", 50);
    EXPECT_TRUE(child<QPushButton>("SetNoUp")->isVisibleTo(&w));
    EXPECT_TRUE(child<QPushButton>("CalcFees")->isVisibleTo(&w));
    EXPECT_EQ(child<QLineEdit>("SetNo")->text(), QStringLiteral("1"));
    child<QPushButton>("SetNoUp")->click();
    child<QPushButton>("SetNoUp")->click();
    EXPECT_EQ(rs->trx.msetno, 2);
    EXPECT_EQ(child<QLineEdit>("SetNo")->text(), QStringLiteral("2"));
    for (uint32_t r = 1; r <= 2; ++r)
        EXPECT_EQ(field("TRX", r, "SET_NO").number(), 2);
    child<QPushButton>("SetNoDown")->click();
    child<QPushButton>("SetNoDown")->click();
    EXPECT_EQ(rs->trx.msetno, 1);
    EXPECT_EQ(field("TRX", 2, "SET_NO").number(), 1);
}

TEST_F(MainWindowTest, ChargesAskAboutTheTicketsOtherItemsThenFreezeThePanel) {
    addPawnTicket("000010", 3);
    setDbrno(3);
    MainBrow& w = openWindow();
    std::vector<std::pair<TrxType, dbf::Decimal>> charged;
    int feeLists = 0;
    steps.chargeFees = [&](TrxType t, const dbf::Decimal& subtotal) {
        charged.push_back({t, subtotal});
    };
    steps.feelist = [&](TrxType) { ++feeLists; };
    rs->trx.platrx = "000010";
    // One line of the three-line ticket is taken: its row is claimed by this station.
    ASSERT_TRUE(area("PAWN").goTo(2).ok());
    ASSERT_TRUE(area("PAWN").replace("TRXSTN", num(kStation)).ok());
    w.ctrlabel(2);
    addLine(TrxType::Paymt, "0000712", 200, 2);
    const QString question = QStringLiteral(
        "There are still 2 items in inventory list for this transaction. Do you want to exclude "
        "those and calculate fees now??");

    ui.expectBox(question, QStringLiteral("Notice:"), ui::Button::No);
    child<QPushButton>("CalcFees")->click();
    EXPECT_TRUE(ui.verifyDone());
    EXPECT_TRUE(charged.empty());
    EXPECT_FALSE(w.panelFrozen());
    EXPECT_TRUE(child<QPushButton>("CalcFees")->isVisibleTo(&w));
    EXPECT_EQ(fkeyNames().substr(0, 15), "- transx(2) - -");

    ui.expectBox(question, QStringLiteral("Notice:"), ui::Button::Yes);
    child<QPushButton>("CalcFees")->click();
    EXPECT_TRUE(ui.verifyDone());
    ASSERT_EQ(charged.size(), 1u);
    EXPECT_EQ(charged[0], std::make_pair(TrxType::Paymt, dbf::Decimal(200)));
    EXPECT_EQ(feeLists, 1);
    EXPECT_TRUE(w.panelFrozen());
    EXPECT_FALSE(child<QPushButton>("CalcFees")->isVisibleTo(&w));
    EXPECT_FALSE(w.actionButtonWidget(2)->isVisibleTo(&w));
    EXPECT_EQ(fkeyNames().substr(0, 7), "- - - -");
    pressEnterOn(0);  // the frozen list no longer changes
    EXPECT_FALSE(trxDeleted(1));
    EXPECT_TRUE(child<QPushButton>("TrxPrint")->isVisibleTo(&w));
    EXPECT_TRUE(child<QPushButton>("Cancel")->isVisibleTo(&w));
}

TEST_F(MainWindowTest, EveryLineStruckOutComputesNothing) {
    setDbrno(3);
    MainBrow& w = openWindow();
    int charges = 0;
    steps.chargeFees = [&](TrxType, const dbf::Decimal&) { ++charges; };
    addLine(TrxType::Pawn, "0000000", 100);
    pressEnterOn(0);
    child<QPushButton>("CalcFees")->click();
    EXPECT_EQ(charges, 0);
    EXPECT_FALSE(w.panelFrozen());
}

// A person's run: the Pawn page, F2 takes two pawns (the dispatcher and the item entry stand in
// as a test double), Enter strikes the second line out, Esc cancels.
TEST_F(MainWindowTest, APawnTakenWithKeysAndClicks) {
    addPawnTicket("000010", 2);
    addRow("HISTORY", {{"TRX_NO", text("000010")}, {"ITEM_NO", text("0000711")}});
    setDbrno(1);
    MainBrow& w = openWindow();
    w.resize(MainBrow::kWidth, MainBrow::kHeight);
    QApplication::setActiveWindow(&w);
    w.grid(1)->setFocus();
    QApplication::processEvents();

    // The Pawn tab, clicked.
    QTabBar* bar = child<QTabWidget>("pages")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(w.currentPage(), 3);
    EXPECT_EQ(dbrno(), 3);
    EXPECT_EQ(shownItems(3), (std::vector<std::string>{"0000711", "0000712"}));

    steps.transx = [this](int n) {
        transxCalls.push_back(n);
        window->ctrlabel(n);
        addLine(TrxType::Pawn, "0000000", n == 1 ? 125 : 0);
    };
    keys.clearAll();
    w.gotFocus();
    QTest::keyClick(&w, Qt::Key_F2);
    QApplication::processEvents();
    QTest::keyClick(&w, Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_EQ(transxCalls, (std::vector<int>{1, 1}));
    EXPECT_EQ(count("TRX"), 2u);
    EXPECT_EQ(w.height(), MainBrow::kTrxHeight);
    EXPECT_EQ(fkeyNames().substr(0, 15), "transx(1) - - -");
    if (const QByteArray shots = qgetenv("KELVORA_SCREENSHOTS"); !shots.isEmpty())
        w.grab().save(QDir(QString::fromLocal8Bit(shots))
                          .filePath(QStringLiteral("pawn-open-two-lines.png")));

    // During the pawn the History tab offers RePawn only.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(w.currentPage(), 1);
    EXPECT_EQ(shownButtons(), "2");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(w.currentPage(), 3);
    EXPECT_EQ(shownButtons(), "1");

    auto* list = child<QListWidget>("TrxVar");
    list->setFocus();
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(trxDeleted(2));
    EXPECT_FALSE(trxDeleted(1));

    QTest::keyClick(&w, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(finCalls, std::vector<int>{2});
    QTest::keyClick(&w, Qt::Key_F11);
    QApplication::processEvents();
    EXPECT_EQ(finCalls, (std::vector<int>{2, 1}));

    // What the end of the transaction leaves.
    rs->trx.items = 0;
    w.endTrxPanel();
    EXPECT_EQ(w.height(), MainBrow::kHeight);
    EXPECT_FALSE(child<QPushButton>("TrxPrint")->isVisibleTo(&w));
    EXPECT_FALSE(keys.isBound(QKeyCombination(Qt::Key_F11)));
    EXPECT_EQ(keys.binding(QKeyCombination(Qt::Key_Escape))->kind, ui::HotKeys::Kind::Swallow);
    EXPECT_EQ(fkeyNames(),
              "transx(1) transx(2) transx(3) transx(4) stat(6) stat(7) stat(8) stat(9)");
}

TEST_F(MainWindowTest, TheHelpButtonOpensThePagesTopic) {
    addMerch(1);
    MainBrow& w = openWindow();
    const char* anchors[] = {"historytab", "Merchtab", "pawntab", "LayAwayTab"};
    for (int page = 1; page <= 4; ++page) {
        w.selbrowse(page);
        ui.clearTranscript();
        child<QPushButton>("help")->click();
        ASSERT_EQ(ui.transcript().size(), 1);
        EXPECT_TRUE(ui.transcript()[0].contains(QStringLiteral("mainview.htm#") +
                                                QString::fromLatin1(anchors[page - 1])))
            << ui.transcript()[0].toStdString();
    }
}

}  // namespace
}  // namespace kelvora::transactions::testing
