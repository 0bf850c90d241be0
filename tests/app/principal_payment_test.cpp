// The principal payment in the running program over the demo shop: F5 on the Pawn page of the
// real main window, the question and the grid answered, the lowered principals, the bill in the
// print preview (the test-mode marker), the page's buttons back and no line left open; with the
// shop's button switched off F5 does nothing.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QValidator>

#include "app/main_screen.h"
#include "app/main_window_host.h"
#include "app/run_wiring.h"
#include "config/workstation_tables.h"
#include "core/library_tables.h"
#include "core/record_fields.h"
#include "demo_printing.h"
#include "demo_printing_run.h"
#include "platform/ui/form.h"
#include "platform/ui/table_grid_view.h"
#include "support/demo_shop.h"
#include "transactions/goods_in/invget_form.h"

namespace kelvora::app {
namespace {

constexpr int kPawnPage = 3;

class PrincipalPayment : public ::testing::Test {
  protected:
    void SetUp() override {
        shop.keys.install();
        ASSERT_TRUE(shop.open());
        layOutDemoPrinting(shop);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(shop::previewPrintsOf(shop.data).ok());
        rs.curdate = shop.today;
        ASSERT_TRUE(core::CreateTrxCursor(rs).ok());
        ASSERT_TRUE(core::CreateLCTemp(rs).ok());
        wireCoreHooks(rs, library);
        shop.ui.onForm(QStringLiteral("GetFocus"), [](ui::Form& form) { form.done(0); });
        screen.show();
    }
    void open() {
        rs.hooks.openMainWindow(rs);
        ASSERT_NE(host.window(), nullptr);
        host.window()->selbrowse(kPawnPage);
        QApplication::processEvents();
        // A row of the demo's two-item ticket.
        dbf::WorkArea& pawn = *shop.db.area("PAWN");
        for (dbf::Status s = pawn.goTop(); s && !pawn.eof(); s = pawn.skip(1))
            if (pawn.field("TRX_NO")->bytes() == "000003") break;
        ASSERT_FALSE(pawn.eof());
        host.window()->showPointer();
    }
    void TearDown() override {
        if (rs.hooks.releaseMainWindow) rs.hooks.releaseMainWindow(rs);
    }
    bool press(QKeyCombination key) {
        const bool bound = shop.keys.trigger(key);
        QApplication::processEvents();
        return bound;
    }
    std::vector<std::string> principals() {
        std::vector<std::string> out;
        dbf::Session session({shop.data.toStdString()});
        auto pawn = session.open("PAWN");
        EXPECT_TRUE(pawn.ok());
        for (dbf::Status s = (*pawn)->goTop(); s && !(*pawn)->eof(); s = (*pawn)->skip(1))
            if ((*pawn)->field("TRX_NO")->bytes() == "000003")
                out.push_back(core::decimalOf(**pawn, "PRINCIPAL").text(2));
        return out;
    }
    uint32_t historyRows() {
        dbf::Session session({shop.data.toStdString()});
        auto history = session.open("HISTORY");
        EXPECT_TRUE(history.ok());
        return *(*history)->recordCount();
    }

    testing::DemoShopRun shop;
    core::RunState& rs = shop.rs;
    core::LibraryServices library{shop.rs};
    MainScreen screen{[] { return false; }};
    MainWindowHost host{shop.rs, screen, library.errors};
    PreviewCatcher previews;
};

TEST_F(PrincipalPayment, F5OnTheDemoTicketSpreadsTheTotalAndPrintsTheBill) {
    open();
    const uint32_t historyBefore = historyRows();
    shop.ui.expectBoxTitled(QStringLiteral("Pawn Principal Payment"));
    QString title;
    QString topLine;
    shop.ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& f) {
        title = f.windowTitle();
        if (auto* top = f.findChild<QLabel*>(QStringLiteral("TopLine"))) topLine = top->text();
        auto* grid = f.findChild<ui::TableGridView*>(QStringLiteral("Grid"));
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->model()->rowCount(), 3);  // two items and the totals row
        // Whole units only: the amount's editor takes no fraction.
        QWidget* editor = grid->itemDelegate()->createEditor(grid, QStyleOptionViewItem(),
                                                             grid->model()->index(2, 4));
        auto* box = qobject_cast<QLineEdit*>(editor);
        ASSERT_NE(box, nullptr);
        QString fraction = QStringLiteral("10.5");
        int at = 0;
        EXPECT_EQ(box->validator()->validate(fraction, at), QValidator::Invalid);
        delete editor;
        EXPECT_TRUE(
            grid->model()->setData(grid->model()->index(2, 4), QStringLiteral("50"), Qt::EditRole));
        f.findChild<QAbstractButton*>(QStringLiteral("Select"))->click();
    });
    ASSERT_TRUE(press(QKeyCombination(Qt::Key_F5)));
    EXPECT_TRUE(shop.ui.verifyDone());
    EXPECT_EQ(title, QStringLiteral(" Client JOHN SMITH principal payment on Pawn"));
    EXPECT_TRUE(topLine.startsWith(QStringLiteral("Enter amount of payment on principal for each")))
        << topLine.toStdString();
    EXPECT_EQ(principals(), (std::vector<std::string>{"117.00", "58.00"}));
    EXPECT_EQ(historyRows(), historyBefore + 2);
    EXPECT_EQ(previews.titles.size(), 1) << previews.titles.join(u',').toStdString();
    EXPECT_EQ(rs.trx.items, 0);
    EXPECT_EQ(shop.db.area("PrPmtTemp"), nullptr);
    EXPECT_EQ(*shop.db.area("TRX")->recordCount(), 0u);
    EXPECT_FALSE(host.window()->actionButtonWidget(4)->isHidden());
    EXPECT_EQ(host.window()->actionButtonWidget(1)->text(), QStringLiteral("Pawn"));

    // The next payment on the ticket runs on the lowered principal.
    shop.ui.onForm(QStringLiteral("invget"),
                   [](ui::Form& f) { dynamic_cast<transactions::InvgetForm&>(f).ok(); });
    ASSERT_TRUE(press(QKeyCombination(Qt::Key_F3)));
    dbf::WorkArea& trx = *shop.db.area("TRX");
    ASSERT_EQ(*trx.recordCount(), 1u);
    ASSERT_TRUE(trx.goTo(1).ok());
    const std::string item = trx.field("ITEM_NO")->bytes();
    EXPECT_EQ(core::decimalOf(trx, "TRXVAL").text(2), item == "0000106" ? "117.00" : "58.00");
    host.cancelTransaction();
}

// What the clerk leaves in the grid that changes nothing: Cancel, or an amount the rules refuse.
TEST_F(PrincipalPayment, CancelOrARefusedAmountInTheGridChangesNothing) {
    struct Case {
        const char* name;
        const char* total;  // typed on the totals row; null: Cancel
        const char* message;
    };
    const Case cases[] = {
        {"cancel", nullptr, nullptr},
        {"negative", "-5", "Insufficient payment(s) on principal."},
        {"leaves nothing", "224",
         "There must be at least $1 principal per item remaining after payment."},
    };
    open();
    const uint32_t historyBefore = historyRows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shop.ui.expectBoxTitled(QStringLiteral("Pawn Principal Payment"));
        shop.ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& f) {
            auto* grid = f.findChild<ui::TableGridView*>(QStringLiteral("Grid"));
            ASSERT_NE(grid, nullptr);
            if (c.total == nullptr) {
                f.findChild<QAbstractButton*>(QStringLiteral("Exit"))->click();
                return;
            }
            EXPECT_TRUE(grid->model()->setData(grid->model()->index(2, 4),
                                               QString::fromLatin1(c.total), Qt::EditRole));
            f.findChild<QAbstractButton*>(QStringLiteral("Select"))->click();
        });
        if (c.message != nullptr)
            shop.ui.expectBox(QString::fromLatin1(c.message), QStringLiteral("Notice!"));
        ASSERT_TRUE(press(QKeyCombination(Qt::Key_F5)));
        EXPECT_TRUE(shop.ui.verifyDone());
        EXPECT_EQ(principals(), (std::vector<std::string>{"150.00", "75.00"}));
        EXPECT_EQ(historyRows(), historyBefore);
        EXPECT_EQ(rs.trx.items, 0);
        EXPECT_EQ(shop.db.area("PrPmtTemp"), nullptr);
        EXPECT_TRUE(previews.titles.isEmpty());
    }
}

TEST_F(PrincipalPayment, CancelAtTheQuestionChangesNothing) {
    open();
    shop.ui.expectBoxTitled(QStringLiteral("Pawn Principal Payment"), ui::Button::Cancel);
    ASSERT_TRUE(press(QKeyCombination(Qt::Key_F5)));
    EXPECT_TRUE(shop.ui.verifyDone());
    EXPECT_EQ(principals(), (std::vector<std::string>{"150.00", "75.00"}));
    EXPECT_EQ(rs.trx.items, 0);
    EXPECT_TRUE(previews.titles.isEmpty());
}

TEST_F(PrincipalPayment, WithTheButtonSwitchedOffF5DoesNothing) {
    {
        core::Borrow params(rs, "PARAMS");
        core::store(params.area(), "FLAGS", dbf::Value::character(config::noFlags()));
    }
    open();
    press(QKeyCombination(Qt::Key_F5));
    EXPECT_TRUE(shop.ui.verifyDone());  // no question asked
    EXPECT_EQ(principals(), (std::vector<std::string>{"150.00", "75.00"}));
    EXPECT_EQ(rs.trx.items, 0);
}

}  // namespace
}  // namespace kelvora::app
