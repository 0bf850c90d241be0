// The quantity prompt: whole numbers from 1 to the maximum, the range message with the maximum put
// back, Cancel and Esc giving 0, the read-only box, and the hot keys saved with Esc freed.

#include "transactions/window/qcheck.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"

namespace kelvora::transactions::testing {
namespace {

class QcheckTest : public ::testing::Test {
  protected:
    QcheckTest() {
        ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        keys.install();
        keys.bind(
            QKeyCombination(Qt::Key_Escape), [] {}, QStringLiteral("Cancel"));
        keys.bind(
            QKeyCombination(Qt::Key_F2), [] {}, QStringLiteral("transx(1)"));
    }
    ~QcheckTest() override { keys.uninstall(); }

    int run(int initial, int maximum, bool readOnly = false) {
        return qcheck(ui, QStringLiteral("Scraping Merch Item(s)"),
                      QStringLiteral("Scrapping RING, item# 0000101"), QStringLiteral("Quantity:"),
                      initial, maximum, readOnly);
    }
    void expectRange(int maximum) {
        ui.expectBox(QStringLiteral("Quantity must be between 1 and ") + QString::number(maximum),
                     QStringLiteral("Notice!"));
    }
    std::string bindings() {
        std::string out;
        for (Qt::Key k : {Qt::Key_Escape, Qt::Key_F2}) {
            const auto* b = keys.binding(QKeyCombination(k));
            out += b ? b->name.toStdString() + " " : std::string("- ");
        }
        return out;
    }

    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    ui::ScriptedUi ui{keys, clock};
};

TEST_F(QcheckTest, TheFormShowsItsTextsAndTakesAQuantityInRange) {
    ui.onForm(QStringLiteral("qcheck"), [&](ui::Form& form) {
        auto& q = dynamic_cast<QcheckForm&>(form);
        EXPECT_EQ(q.windowTitle(), QStringLiteral("Scraping Merch Item(s)"));
        EXPECT_EQ(q.messageLabel()->text(), QStringLiteral("Scrapping RING, item# 0000101"));
        EXPECT_TRUE(q.messageLabel()->wordWrap());
        EXPECT_EQ(q.quantityLabel()->text(), QStringLiteral("Quantity:"));
        EXPECT_EQ(q.quantityBox()->text(), QStringLiteral("5"));
        EXPECT_TRUE(q.quantityBox()->isEnabled());
        EXPECT_TRUE(q.okButton()->isDefault());
        EXPECT_FALSE(q.decoration().closeBox);
        EXPECT_EQ(bindings(), "- transx(1) ");  // Esc freed for the form, the rest kept
        q.quantityBox()->setText(QStringLiteral("2"));
        q.okButton()->click();
    });
    EXPECT_EQ(run(5, 5), 2);
    EXPECT_EQ(bindings(), "Cancel transx(1) ");
    EXPECT_TRUE(ui.verifyDone());
}

TEST_F(QcheckTest, OutOfRangeShowsTheMessageAndPutsTheMaximumBack) {
    int tries = 0;
    ui.onForm(QStringLiteral("qcheck"), [&](ui::Form& form) {
        auto& q = dynamic_cast<QcheckForm&>(form);
        for (const char* typed : {"0", "1001", "", "1.5"}) {
            ++tries;
            q.quantityBox()->setText(QString::fromLatin1(typed));
            q.okButton()->click();
            EXPECT_FALSE(q.isClosed()) << typed;
            EXPECT_EQ(q.quantityBox()->text(), QStringLiteral("1000")) << typed;
        }
        // The box takes digits only: "1.5" typed is 15.
        q.quantityBox()->clear();
        QTest::keyClicks(q.quantityBox(), QStringLiteral("1.5"));
        EXPECT_EQ(q.quantityBox()->text(), QStringLiteral("15"));
        q.okButton()->click();
    });
    for (int i = 0; i < 4; ++i)
        expectRange(1000);
    EXPECT_EQ(run(1, 1000), 15);
    EXPECT_EQ(tries, 4);
    EXPECT_TRUE(ui.verifyDone());
}

TEST_F(QcheckTest, CancelAndEscGiveZero) {
    for (bool esc : {false, true}) {
        ui.onForm(QStringLiteral("qcheck"), [&](ui::Form& form) {
            auto& q = dynamic_cast<QcheckForm&>(form);
            q.show();  // keys reach a shown form only
            q.quantityBox()->setText(QStringLiteral("3"));
            if (esc)
                QTest::keyClick(&q, Qt::Key_Escape);
            else
                q.cancelButton()->click();
            EXPECT_TRUE(q.isClosed());
        });
        EXPECT_EQ(run(4, 4), 0) << esc;
        EXPECT_EQ(bindings(), "Cancel transx(1) ");
    }
    EXPECT_TRUE(ui.verifyDone());
}

TEST_F(QcheckTest, ReadOnlyHoldsTheInitialQuantity) {
    ui.onForm(QStringLiteral("qcheck"), [&](ui::Form& form) {
        auto& q = dynamic_cast<QcheckForm&>(form);
        EXPECT_FALSE(q.quantityBox()->isEnabled());
        EXPECT_EQ(q.quantityBox()->text(), QStringLiteral("1"));
        q.okButton()->click();
    });
    EXPECT_EQ(run(1, 1, true), 1);
    EXPECT_TRUE(ui.verifyDone());
}

}  // namespace
}  // namespace kelvora::transactions::testing
