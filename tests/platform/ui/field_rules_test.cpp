// Field rules with events sent straight to widgets (QTest's default): the focus has already moved
// when the guard sees the click, so the guard puts it back and drops the click.
#include <gtest/gtest.h>

#include "rule_form.h"

namespace kelvora::ui::test {
namespace {

TEST(FieldRules, RefusedTabKeepsTheFocus) {
    RuleForm f;
    f.open();
    f.qty->setText(QStringLiteral("9"));
    QTest::keyClick(f.qty, Qt::Key_Tab);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), f.qty);
    EXPECT_EQ(f.qtyChecks, 1);
    EXPECT_EQ(f.qtyEntered, 1);  // getting the focus back is not entering again
}

TEST(FieldRules, RefusedClickKeepsTheFocusAndIsDropped) {
    RuleForm f;
    f.open();
    f.qty->setText(QStringLiteral("9"));
    QTest::mouseClick(f.ok, Qt::LeftButton);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), f.qty);
    EXPECT_EQ(f.okClicks, 0);
    EXPECT_EQ(f.qtyChecks, 1);
    EXPECT_EQ(f.qtyEntered, 1);
    // Mended, the same click goes through.
    f.qty->setText(QStringLiteral("2"));
    QTest::mouseClick(f.ok, Qt::LeftButton);
    settle();
    EXPECT_EQ(f.okClicks, 1);
    EXPECT_EQ(QApplication::focusWidget(), f.ok);
}

TEST(FieldRules, BypassButtonSkipsValidation) {
    RuleForm f;
    f.open();
    f.qty->setText(QStringLiteral("9"));
    QTest::mouseClick(f.cancel, Qt::LeftButton);
    settle();
    EXPECT_EQ(f.cancelClicks, 1);
    EXPECT_EQ(f.qtyChecks, 0);
}

TEST(FieldRules, WhenIsRecomputedAfterEveryRuleAndTabSkipsWhatCannotBeEntered) {
    RuleForm f;
    f.open();
    EXPECT_TRUE(f.price->isEnabled());
    f.qty->setText(QStringLiteral("3"));
    QTest::keyClick(f.qty, Qt::Key_Tab);
    settle();
    EXPECT_FALSE(f.price->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), f.ok);
    f.qty->setFocus();
    settle();
    EXPECT_EQ(f.qtyEntered, 2);
    f.qty->setText(QStringLiteral("1"));
    QTest::keyClick(f.qty, Qt::Key_Tab);
    settle();
    EXPECT_TRUE(f.price->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), f.price);
}

TEST(FieldRules, GotFocusRemembersTheValue) {
    RuleForm f;
    f.open();
    EXPECT_EQ(f.valueAtGotFocus(f.qty).toString(), QStringLiteral("1"));
    EXPECT_FALSE(f.changedSinceGotFocus(f.qty));
    f.qty->setText(QStringLiteral("4"));
    EXPECT_TRUE(f.changedSinceGotFocus(f.qty));
}

TEST(FieldRules, RefusedEnterDoesNotPressTheDefaultButton) {
    RuleForm f;
    f.ok->setDefault(true);
    f.open();
    f.qty->setText(QStringLiteral("9"));
    QTest::keyClick(f.qty, Qt::Key_Return);
    settle();
    EXPECT_EQ(f.okClicks, 0);
    f.qty->setText(QStringLiteral("2"));
    QTest::keyClick(f.qty, Qt::Key_Return);
    settle();
    EXPECT_EQ(f.okClicks, 1);
}

}  // namespace
}  // namespace kelvora::ui::test
