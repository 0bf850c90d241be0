// The transaction report's options form: the presets and the calendar set the dates shown on the
// date buttons, and View, Print and Exit close it with the choices.
#include "reports/reptrx_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>

#include "core/calendar.h"
#include "history_fixture.h"
#include "platform/ui/choice_controls.h"

namespace kelvora::reports::test {
namespace {

QString buttons(const RepTrxForm& form) {
    return form.fromButton()->text() + QLatin1Char('|') + form.toButton()->text();
}

QString shown(const QDate& first, const QDate& last) {
    const ui::DateFormat format = ui::DateFormat::fromLocale();
    return QStringLiteral("From: ") + format.text(first) + QStringLiteral("|To: ") +
           format.text(last);
}

class RepTrxOptions : public HistoryShop {};

TEST_F(RepTrxOptions, PresetsSetBothDates) {
    RepTrxForm form(s->rs);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Transaction Report"));
    EXPECT_EQ(buttons(form), shown(kToday, kToday));
    const struct {
        int preset;
        QDate first, last;
    } cases[] = {
        {2, kToday.addDays(-1), kToday.addDays(-1)},
        {3, kDayA, kToday},  // from the history's first day
        {1, kToday, kToday},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        form.choosePreset(c.preset);
        EXPECT_EQ(form.choices().showdate, c.preset);
        EXPECT_EQ(form.choices().mdate1, c.first);
        EXPECT_EQ(form.choices().mdate2, c.last);
        EXPECT_EQ(buttons(form), shown(c.first, c.last));
    }
}

TEST_F(RepTrxOptions, CalendarPicksClearThePresetAndEscChangesNothing) {
    RepTrxForm form(s->rs);
    form.choosePreset(2);
    QDate startedAt;
    const auto pickAMonthOn = [&](ui::Form& f) {
        auto& calendar = dynamic_cast<core::CalendarForm&>(f);
        startedAt = calendar.month().date();
        f.findChild<QPushButton*>(QStringLiteral("MonthForward"))->click();
        calendar.focusButton()->click();
    };
    s->ui.onForm(QStringLiteral("cal"), pickAMonthOn);
    form.pressFrom();
    EXPECT_EQ(startedAt, kToday.addDays(-1));
    const QDate picked = kToday.addDays(-1).addMonths(1);
    EXPECT_EQ(form.choices().mdate1, picked);
    EXPECT_EQ(form.choices().showdate, 0);
    EXPECT_EQ(form.presets()->choice(), 0);
    // The first date is now after the last: accepted, and "To:" opens at the later one.
    s->ui.onForm(QStringLiteral("cal"), [&](ui::Form& f) {
        startedAt = dynamic_cast<core::CalendarForm&>(f).month().date();
        f.findChild<QPushButton*>(QStringLiteral("Escape"))->click();
    });
    form.pressTo();
    EXPECT_EQ(startedAt, picked);
    EXPECT_EQ(form.choices().mdate2, kToday.addDays(-1));
    EXPECT_EQ(buttons(form), shown(picked, kToday.addDays(-1)));
}

TEST_F(RepTrxOptions, ButtonsCloseWithTheChoices) {
    const struct {
        const char* button;
        int viewprint;
    } cases[] = {{"View", 1}, {"Print", 2}, {"Exit", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        RepTrxForm form(s->rs);
        form.choosePreset(3);
        form.kinds()->setChoice(2);
        form.customers()->setChoice(2);
        form.chartBox()->setChecked(true);
        if (c.viewprint == 1) form.pressView();
        if (c.viewprint == 2) form.pressPrint();
        if (c.viewprint == 0) form.pressExit();
        EXPECT_EQ(form.result(), c.viewprint);
        const RepTrx& got = form.choices();
        EXPECT_EQ(got.viewprint, c.viewprint);
        EXPECT_EQ(got.showdate, 3);
        EXPECT_EQ(got.sumdet, 2);
        EXPECT_EQ(got.cust, 2);
        EXPECT_TRUE(got.chart);
    }
    RepTrxForm form(s->rs);
    form.pressHelp();
    EXPECT_TRUE(s->ui.transcript().contains(QStringLiteral("help \"TransactRep.htm\"")))
        << s->ui.transcript().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace kelvora::reports::test
