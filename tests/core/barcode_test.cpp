/*
 * Sends key presses to a focused line edit the way a scanner would and checks what BarcodeInput
 * makes of them. rs->brno names the current page and so the table that a scan searches. A hit
 * leaves that table on the found row in item or transaction order, a miss puts its order and row
 * back, and keys that are no scan end up in the line edit. Tables, clock and key bindings belong
 * to the fixture, so a later scan in a test starts from what the earlier one left.
 */
#include "core/barcode.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/library_tables.h"
#include "core_fixture.h"

namespace kelvora::core {
namespace {

using testing::CoreFixture;
using testing::num;
using testing::text;

class BarcodeInputTest : public CoreFixture {
  protected:
    void SetUp() override {
        // The BARCODE setting has to be on before input.install() runs at the end of SetUp; the
        // last test shows that nothing is bound while it is off.
        dbf::WorkArea& params = makeParams();
        set(params, "BARCODE", dbf::Value::logical(true));
        page("HISTORY", false);
        page("MERCH", true);
        page("PAWN", false);
        page("LAYAWAY", true);
        auto* layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        layout->addWidget(edit);
        window.show();
        window.activateWindow();
        // Key clicks and focus need an active window, so SetUp waits for it before it gives the
        // edit the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        keys.install();
        input.install();
    }
    void TearDown() override { keys.uninstall(); }

    // A page table with three rows: item 0000001 (trx 000010), 0000002 (trx 000020, qty 0 or
    // deleted), 0000003 (trx 000030).
    void page(const std::string& name, bool stock) {
        auto made = db.createCursor(name, {{"ITEM_NO", 'C', 7, 0},
                                           {"TRX_NO", 'C', 6, 0},
                                           {"QTY", 'N', 7, 0},
                                           {"DESC0", 'C', 20, 0}});
        ASSERT_TRUE(made.ok());
        dbf::WorkArea& a = **made;
        // DESC0 runs backwards (d3, d2, d1), so record 3 comes first in that order and last in the
        // item and transaction orders. A table that was put back can therefore be told from one
        // left in a scan's order.
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(a.appendBlank().ok());
            set(a, "ITEM_NO", text("000000" + std::to_string(i)));
            set(a, "TRX_NO", text("0000" + std::to_string(i) + "0"));
            set(a, "QTY", num(stock && i == 2 ? 0 : 1));
            set(a, "DESC0", text("d" + std::to_string(4 - i)));
        }
        // Record 2 is the unusable one on every page: deleted here, or with a quantity of 0 on the
        // stock pages.
        if (!stock) {
            ASSERT_TRUE(a.goTo(2).ok());
            ASSERT_TRUE(a.deleteRow().ok());
        }
        for (const char* tag : {"ITEM_NO", "TRX_NO", "DESC0"})
            ASSERT_TRUE(a.store().createTag({tag, tag, "", false, false}).ok());
        ASSERT_TRUE(a.setOrder("DESC0").ok());
        ASSERT_TRUE(a.goTop().ok());  // record 3 first in description order
    }

    // The scanner types quickly; the handler runs queued.
    void scan(const QString& keysTyped) {
        // Plus is the key that starts a scan; the characters follow 5 ms apart on the test clock.
        QTest::keyClick(edit, '+');
        for (QChar c : keysTyped) {
            clock.advanceMs(5);
            if (c == QLatin1Char('\r'))
                QTest::keyClick(edit, Qt::Key_Return);
            else
                QTest::keyClick(edit, c.toLatin1());
        }
        // The pause and the poll end a scan that has no carriage return, such as "x1" below.
        clock.advanceMs(300);
        input.reader().poll();
        // Several rounds, because an event handled in one round may queue another for the next.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    dbf::WorkArea& table(const char* name) { return *db.area(name); }

    // Counts the refresh calls, so tests can tell a handled scan from one that was typed back.
    int refreshed = 0;
    BarcodeInput input{*rs, [this] { ++refreshed; }};
    QWidget window;
    // The window is the parent and deletes the edit.
    QLineEdit* edit = nullptr;
};

TEST_F(BarcodeInputTest, ItemScanFindsTheRowInItemOrder) {
    rs->brno = 3;  // PAWN
    // The letter may be small or capital: this scan uses i and the next test uses I.
    scan(QStringLiteral("i0000001\r"));
    EXPECT_EQ(table("PAWN").recno(), 1u);
    EXPECT_EQ(table("PAWN").orderName(), "ITEM_NO");
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(input.reader().armed());
    // The keys of a good scan, plus included, don't reach the line edit.
    EXPECT_EQ(edit->text(), QString());
}

TEST_F(BarcodeInputTest, ItemScansThatFindNothingUsableBeepAndPutTheTableBack) {
    struct Case {
        int page;
        const char* table;
        const char* item;
    };
    // Missing everywhere; qty below 1 on MERCH and LAYAWAY; a deleted row on PAWN and HISTORY.
    for (const Case c :
         {Case{2, "MERCH", "0000009"}, Case{2, "MERCH", "0000002"}, Case{4, "LAYAWAY", "0000002"},
          Case{3, "PAWN", "0000002"}, Case{1, "HISTORY", "0000002"}}) {
        rs->brno = c.page;
        // Cleared for each case, so a beep or message from the case before can't satisfy the
        // checks.
        ui.clearTranscript();
        scan(QStringLiteral("I") + QLatin1String(c.item) + QLatin1Char('\r'));
        // Being back in DESC0 order on record 3 is also the starting state for the next case, so
        // the tables need no reset.
        EXPECT_EQ(table(c.table).orderName(), "DESC0") << c.table << c.item;
        EXPECT_EQ(table(c.table).recno(), 3u) << c.table << c.item;
        const QString transcript = ui.transcript().join(QLatin1Char('\n'));
        EXPECT_TRUE(transcript.contains(QStringLiteral("beep")));
        EXPECT_TRUE(transcript.contains(QStringLiteral("No matching record for item ") +
                                        QLatin1String(c.item)))
            << transcript.toStdString();
        EXPECT_TRUE(input.reader().armed());
    }
}

TEST_F(BarcodeInputTest, TransactionScans) {
    rs->brno = 4;  // LAYAWAY
    scan(QStringLiteral("T000030\r"));
    EXPECT_EQ(table("LAYAWAY").orderName(), "TRX_NO");
    EXPECT_EQ(table("LAYAWAY").recno(), 3u);

    // Given the missing number beforehand, so the check below sees that the miss empties the
    // variable.
    rs->vars.set("trx_no", text("000099"));
    ui.clearTranscript();
    scan(QStringLiteral("T000099\r"));
    EXPECT_TRUE(ui.transcript()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("No matching record for transaction 000099")));
    EXPECT_EQ(rs->vars.find("trx_no")->bytes(), "");
    EXPECT_EQ(table("LAYAWAY").orderName(), "TRX_NO");  // the order it had before this scan

    // On the MERCH page a transaction scan only beeps.
    rs->brno = 2;
    ui.clearTranscript();
    scan(QStringLiteral("T000010\r"));
    EXPECT_EQ(table("MERCH").orderName(), "DESC0");
    EXPECT_EQ(table("MERCH").recno(), 3u);
    const QString transcript = ui.transcript().join(QLatin1Char('\n'));
    EXPECT_TRUE(transcript.contains(QStringLiteral("beep")));
    EXPECT_FALSE(transcript.contains(QStringLiteral("No matching")));
    // One refresh for each of the three scans: the hit, the miss and the one that only beeps.
    EXPECT_EQ(refreshed, 3);
}

TEST_F(BarcodeInputTest, AnythingElseIsTypedBackAndPlusIsBoundAgain) {
    rs->brno = 2;
    edit->setText(QStringLiteral("a"));
    scan(QStringLiteral("x1"));  // no carriage return, and not I or T
    // The plus that started the scan is typed back too, after the "a" that was already there.
    EXPECT_EQ(edit->text(), QStringLiteral("a+x1"));
    EXPECT_TRUE(input.reader().armed());
    EXPECT_EQ(refreshed, 0);

    // A good scan while a dialog is on top is typed back too.
    ui.setMainIsTop(false);
    edit->clear();
    scan(QStringLiteral("i0000001\r"));
    // The carriage return is not typed back, and the MERCH table stays as it was.
    EXPECT_EQ(edit->text(), QStringLiteral("+i0000001"));
    EXPECT_EQ(table("MERCH").orderName(), "DESC0");
    EXPECT_TRUE(input.reader().armed());
}

TEST_F(BarcodeInputTest, NothingIsBoundWhileTheShopHasNoScanner) {
    // Removes what SetUp bound, so the checks below see only what the new object binds.
    keys.clearAll();
    set(*db.area("PARAMS"), "BARCODE", dbf::Value::logical(false));
    BarcodeInput off(*rs, {});
    off.install();
    EXPECT_FALSE(keys.isBound(QKeyCombination(Qt::Key_Plus)));
    EXPECT_FALSE(keys.isBound(BarcodeInput::reinitKey()));
}

}  // namespace
}  // namespace kelvora::core
