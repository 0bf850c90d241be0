// The choice controls and the date box: a spinner's range asked at each focus, an option group
// that can show no choice, the list box's intervals put back when it loses the focus, a picture
// read afresh at every call, and dates typed, shown and normalised in the shop's order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "platform/ui/choice_controls.h"
#include "platform/ui/date_box.h"

namespace kelvora::ui {
namespace {

// Sends the event straight to the widget, so its handler has run when this returns. The
// application's real focus does not move, and the widget need not be shown.
void focus(QWidget& w, bool in) {
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&w, &event);
}

TEST(RangeSpinBox, TakesItsRangeAtEveryFocusAndHoldsTypedValuesToIt) {
    RangeSpinBox spin;
    int asked = 0;
    double high = 10;
    // Both variables are captured by reference, so a later change to the upper limit is seen at
    // the next focus-in.
    spin.setRangeAtFocus([&] {
        ++asked;
        return std::pair<double, double>{1, high};
    });
    focus(spin, true);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(spin.maximum(), 10);
    spin.setValue(50);
    EXPECT_EQ(spin.value(), 10);
    // Changing the limit does nothing by itself. The next focus-in asks again, and the value 10 is
    // then pulled down to the new maximum of 3.
    high = 3;
    focus(spin, false);
    focus(spin, true);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(spin.value(), 3);
}

TEST(OptionGroup, ShowsNoChoiceOrExactlyOne) {
    OptionGroup group;
    group.addOption(QStringLiteral("Pawn"));
    group.addOption(QStringLiteral("Buy"));
    group.addOption(QStringLiteral("Layaway"));
    QSignalSpy changed(&group, &OptionGroup::choiceChanged);
    EXPECT_EQ(group.count(), 3);
    // Options are numbered from 1 in the order they were added; 0 stands for no choice.
    EXPECT_EQ(group.choice(), 0);
    group.setChoice(2);
    EXPECT_EQ(group.choice(), 2);
    EXPECT_TRUE(group.option(2)->isChecked());
    group.option(3)->click();
    EXPECT_EQ(group.choice(), 3);
    EXPECT_FALSE(group.option(2)->isChecked());
    group.setChoice(0);  // back to no choice, which a plain radio group cannot do
    EXPECT_EQ(group.choice(), 0);
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(group.option(i)->isChecked());
    group.option(1)->click();  // still exclusive afterwards
    group.option(2)->click();
    EXPECT_EQ(group.choice(), 2);
    EXPECT_FALSE(group.option(1)->isChecked());
    // The choices made above are 2, 3, 0, 1 and 2, so index 2 is the return to no choice, which
    // must be signalled with 0 like any other change.
    ASSERT_GE(changed.count(), 4);
    EXPECT_EQ(changed.at(2).at(0).toInt(), 0);
}

TEST(FixedListBox, SetsTheIntervalsWhileFocusedAndPutsThemBack) {
    // These two intervals are application-wide, so a list that did not put them back would change
    // them for every other widget and test.
    const int keyboard = QApplication::keyboardInputInterval();
    const int doubleClick = QApplication::doubleClickInterval();
    FixedListBox list;
    list.setLines({QStringLiteral("0001 RING    10.00"), QStringLiteral("0002 WATCH   25.00")});
    // Offsets from the current settings make sure the new values differ from the old, whatever the
    // platform's defaults are.
    list.setIntervals({keyboard + 700, doubleClick + 300});
    EXPECT_EQ(list.count(), 2);
    focus(list, true);
    EXPECT_EQ(QApplication::keyboardInputInterval(), keyboard + 700);
    EXPECT_EQ(QApplication::doubleClickInterval(), doubleClick + 300);
    // Saving again here would record the list's own intervals, such as keyboard + 700, as the ones
    // to put back.
    focus(list, true);  // a second focus-in keeps the first saved values
    focus(list, false);
    EXPECT_EQ(QApplication::keyboardInputInterval(), keyboard);
    EXPECT_EQ(QApplication::doubleClickInterval(), doubleClick);

    QSignalSpy chosen(&list, &FixedListBox::chosen);
    // Emitted by hand in place of a double click or Enter. The signal carries the row counted from
    // 0, so the second line gives 1.
    emit list.itemActivated(list.item(1));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);
}

TEST(ImageBox, ReadsThePictureAfreshAndShowsTheNoPictureTextWithoutOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("item.png"));
    QImage red(4, 2, QImage::Format_RGB32);
    // PNG is lossless, so the pixel read back can be compared for the exact colour.
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path));
    ImageBox box;
    box.resize(40, 20);
    box.setNoPictureText(QStringLiteral("No picture"));
    ASSERT_TRUE(box.showFile(path));
    EXPECT_EQ(box.image().pixelColor(0, 0), QColor(Qt::red));
    // The same name saved again: the new picture shows, not a cached one.
    QImage blue(4, 2, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(path));
    ASSERT_TRUE(box.showFile(path));
    EXPECT_EQ(box.image().pixelColor(0, 0), QColor(Qt::blue));
    // A failed load also drops the picture shown before; the blue one must not stay on view.
    EXPECT_FALSE(box.showFile(dir.filePath(QStringLiteral("none.png"))));
    EXPECT_TRUE(box.image().isNull());
    EXPECT_EQ(box.text(), QStringLiteral("No picture"));
}

struct DateCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must differ from the other cases.
    const char* name;
    DateOrder order;
    const char* typed;
    QDate date;         // invalid: no date
    const char* shown;  // the text after the focus leaves
};

class DateBoxCases : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateBoxCases, ReadsTypedTextAndNormalisesItWhenTheFocusLeaves) {
    const DateCase& c = GetParam();
    DateBox box{DateFormat(c.order)};
    box.setFocus();
    box.setText(QString::fromLatin1(c.typed));
    // The date is already available while the text is still as typed; only the focus-out rewrites
    // the text.
    EXPECT_EQ(box.date(), c.date);
    focus(box, false);
    EXPECT_EQ(box.text(), QString::fromLatin1(c.shown));
}

// A short entry such as 1/2/26 is padded and given its century, becoming 01/02/2026. An impossible
// day gives an invalid date and leaves the typed text alone, and a blank box stays blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, DateBoxCases,
    ::testing::Values(
        DateCase{"MonthFirst", DateOrder::MDY, "12/21/2026", QDate(2026, 12, 21), "12/21/2026"},
        DateCase{"DayFirst", DateOrder::DMY, "21/12/2026", QDate(2026, 12, 21), "21/12/2026"},
        DateCase{"TwoDigitYear", DateOrder::MDY, "1/2/26", QDate(2026, 1, 2), "01/02/2026"},
        DateCase{"Blank", DateOrder::MDY, "", QDate(), ""},
        DateCase{"NoSuchDay", DateOrder::MDY, "02/30/2026", QDate(), "02/30/2026"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DateBox, SetDateShowsItAndSignalsOnce) {
    DateBox box{DateFormat(DateOrder::YMD)};
    QSignalSpy changed(&box, &DateBox::dateChanged);
    box.setDate(QDate(2026, 3, 4));
    EXPECT_EQ(box.text(), QStringLiteral("2026/03/04"));
    box.setDate(QDate(2026, 3, 4));  // unchanged: no second signal
    EXPECT_EQ(changed.count(), 1);
    // The rule receives the two-digit year and returns the full one, so 26 becomes 1926 here.
    box.setCenturyRule([](int y) { return 1900 + y; });
    box.setText(QStringLiteral("26/03/04"));
    EXPECT_EQ(box.date(), QDate(1926, 3, 4));
    // An invalid date empties the box entirely, with no slashes left standing.
    box.setDate(QDate());
    EXPECT_TRUE(box.text().isEmpty());
}

}  // namespace
}  // namespace kelvora::ui
