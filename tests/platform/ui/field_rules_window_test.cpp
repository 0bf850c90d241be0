// Field rules with mouse input that comes through the window, as from a real pointer: the guard
// refuses the click before Qt moves the focus. (A separate test program: this macro changes how
// QTest sends mouse events, and every file of one program must agree on it.)
#define QTEST_QPA_MOUSE_HANDLING
#include <gtest/gtest.h>

#include "rule_form.h"

namespace kelvora::ui::test {
namespace {

class FocusInCounter final : public QObject {
  public:
    int count = 0;

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) ++count;
        return false;
    }
};

TEST(FieldRulesThroughWindow, RefusedClickNeverMovesTheFocus) {
    RuleForm f;
    f.open();
    FocusInCounter okFocus;
    f.ok->installEventFilter(&okFocus);
    f.qty->setText(QStringLiteral("9"));
    QTest::mouseClick(f.ok, Qt::LeftButton);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), f.qty);
    EXPECT_EQ(okFocus.count, 0);  // refused before the focus moved
    EXPECT_EQ(f.okClicks, 0);
    EXPECT_EQ(f.qtyChecks, 1);
    f.qty->setText(QStringLiteral("5"));
    QTest::mouseClick(f.ok, Qt::LeftButton);
    settle();
    EXPECT_EQ(f.okClicks, 1);
    EXPECT_EQ(f.qtyChecks, 2);  // checked once for the click, not again at the focus change
}

TEST(FieldRulesThroughWindow, BypassAndClicksThatLeaveNothing) {
    RuleForm f;
    f.open();
    f.qty->setText(QStringLiteral("9"));
    QTest::mouseClick(f.cancel, Qt::LeftButton);
    settle();
    EXPECT_EQ(f.cancelClicks, 1);
    EXPECT_EQ(f.qtyChecks, 0);
    f.qty->setFocus();
    settle();
    QTest::mouseClick(f.qty, Qt::LeftButton);                 // inside the field itself
    QTest::mouseClick(&f, Qt::LeftButton, {}, QPoint(1, 1));  // the form's background
    settle();
    EXPECT_EQ(f.qtyChecks, 0);
    EXPECT_EQ(QApplication::focusWidget(), f.qty);
}

}  // namespace
}  // namespace kelvora::ui::test
