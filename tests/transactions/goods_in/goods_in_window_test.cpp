// The goods-in entry behind the real main window: F2 on the Pawn page opens "New Pawn - Item 1"
// through the dispatcher, F11 posts the ticket and the page lists it, and a cancelled first line
// gives the page its keys back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "config/category_tables.h"
#include "core/library_tables.h"
#include "dispatch_fixture.h"
#include "records/vendors_table.h"
#include "transactions/goods_in/goods_in.h"
#include "transactions/goods_in/invget_form.h"
#include "transactions/posting/posting.h"

namespace kelvora::transactions::testing {
namespace {

constexpr int kPawnPage = 3;
constexpr int kCustomer = 150;

class GoodsInWindow : public DispatchFixture {
  protected:
    GoodsInWindow() {
        for (const auto& def : {config::catvalrTable(), records::vendorsTable()})
            EXPECT_TRUE(shoptest::createTable(folder(), def).ok()) << def.name;
        addRow("VENDORS", {{"VEND_NO", num(kCustomer)}, {"LNAME", text("DOE")}});
        addRow("CATEGORY", {{"CATEGORY", text(std::string(1, '\x02') + std::string(7, '\0'))},
                            {"DESCR", text("TOOLS")}});
        EXPECT_TRUE(core::CreateLCTemp(*rs).ok());
    }
    // The dispatcher with the goods-in entry; F11 and Esc post or cancel.
    void open() {
        openDispatcher(kPawnPage);
        goodsIn.window = window.get();
        goodsIn.endTrx = [this] { endTrx(); };
        goodsIn.chooseCategory = [](core::RunState&) {
            return std::string(1, '\x02') + std::string(7, '\0');
        };
        dispatcher->entries().invget = [this](int kind) { (void)invget(*rs, kind, goodsIn); };
        posting.window = window.get();
        steps.FinTrxV = [this](int how) {
            if (FinTrxV(*rs, how, posting) == PostingOutcome::Ended) window->endTrxPanel();
        };
    }
    // A hot key runs its action from the event loop.
    void press(Qt::Key key) {
        EXPECT_TRUE(keys.trigger(QKeyCombination(key))) << fkeyNames();
        QApplication::processEvents();
    }

    GoodsInServices goodsIn;
    PostingServices posting;
};

TEST_F(GoodsInWindow, F2OnThePawnPageTakesANewPawnThatF11Posts) {
    open();
    const std::string keysBefore = fkeyNames();
    ui.onForm(QStringLiteral("invget"), [&](ui::Form& f) {
        auto& form = dynamic_cast<InvgetForm&>(f);
        EXPECT_EQ(form.windowTitle().toStdString(), "New Pawn - Item 1");
        EXPECT_TRUE(form.typeInto(form.customerNo, QString::number(kCustomer)));
        EXPECT_TRUE(form.typeInto(form.cost, QStringLiteral("60")));
        form.ok();
    });
    press(Qt::Key_F2);
    ASSERT_EQ(count("TRX"), 1u);
    EXPECT_EQ(rs->trx.items, 1);
    press(Qt::Key_F11);
    EXPECT_EQ(rs->trx.items, 0);
    EXPECT_EQ(count("TRX"), 0u);
    const uint32_t pawns = count("PAWN");
    ASSERT_GT(pawns, 0u);
    ASSERT_TRUE(area("PAWN").goTo(pawns).ok());
    const std::string item = area("PAWN").field("ITEM_NO")->bytes();
    window->MBrefresh();
    const auto shown = shownItems(kPawnPage);
    EXPECT_NE(std::find(shown.begin(), shown.end(), item), shown.end()) << item;
    EXPECT_EQ(fkeyNames(), keysBefore);
}

TEST_F(GoodsInWindow, ACancelledFirstLineGivesThePageItsKeysBack) {
    open();
    const std::string before = stateNow();
    ui.onForm(QStringLiteral("invget"), [](ui::Form& f) { dynamic_cast<InvgetForm&>(f).cancel(); });
    press(Qt::Key_F2);
    EXPECT_EQ(stateNow(), before);
    EXPECT_EQ(endTrxCalls, 1);
}

}  // namespace
}  // namespace kelvora::transactions::testing
