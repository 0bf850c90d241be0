// The form of the firearm log report: the date choices and pickers, the record range's defaults,
// a changed restriction rebuilding the lines at the next output, and its help topic.
#include "reports/repfa_form.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "core/calendar.h"
#include "falog_fixture.h"
#include "platform/ui/choice_controls.h"
#include "reports/repshow.h"
#include "support/recorded_reports.h"

namespace kelvora::reports::test {
namespace {

class RepfaOptions : public FalogShop {
  protected:
    void SetUp() override {
        FalogShop::SetUp();
        s->ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
        s->ui.onForm(QStringLiteral("Repshow"), [this](ui::Form& form) {
            shownLines = dynamic_cast<RepshowForm&>(form).lineCount();
            dynamic_cast<RepshowForm&>(form).pressExit();
        });
    }
    // The calendar answers a day `days` after the one it opened on.
    void pickDaysOn(int days) {
        s->ui.onForm(QStringLiteral("cal"), [this, days](ui::Form& f) {
            auto& calendar = dynamic_cast<core::CalendarForm&>(f);
            openedOn = calendar.month().date();
            calendar.dayButton(calendar.month().currentButton() + days)->click();
        });
    }

    testing::RecordedReports reports;
    print::FixedPrinterCatalog printers{{QStringLiteral("Office")}, QStringLiteral("Office")};
    core::PrintServices print{printers, reports};
    int shownLines = -1;
    QDate openedOn;
};

TEST_F(RepfaOptions, DatesOpenOnTodayAndAPickedDateMovesTheOtherPastIt) {
    FalogRun run(s->rs, print);
    RepfaForm form(s->rs, run, print);
    EXPECT_EQ(form.presets()->choice(), 1);
    EXPECT_EQ(form.choice().restrict.start, kFalogToday);
    EXPECT_EQ(form.choice().restrict.end, kFalogToday);

    pickDaysOn(3);
    form.pressFrom();
    EXPECT_EQ(openedOn, kFalogToday);
    EXPECT_EQ(form.choice().restrict.start, kFalogToday.addDays(3));
    EXPECT_EQ(form.choice().restrict.end, kFalogToday.addDays(3)) << "moved up to the start";
    EXPECT_EQ(form.presets()->choice(), 0);

    pickDaysOn(-10);
    form.pressTo();
    EXPECT_EQ(form.choice().restrict.end, kFalogToday.addDays(-7));
    EXPECT_EQ(form.choice().restrict.start, kFalogToday.addDays(-7)) << "moved down to the end";

    form.choosePreset(3);
    EXPECT_FALSE(form.choice().restrict.dated);
    pickDaysOn(0);
    form.pressTo();
    EXPECT_EQ(openedOn, kFalogToday) << "an empty date opens on today";
    EXPECT_EQ(form.choice().restrict.start, kFalogToday) << "an empty start moves to the end";
    EXPECT_TRUE(form.choice().restrict.dated);

    form.choosePreset(2);
    EXPECT_EQ(form.choice().restrict.start, kFalogToday.addDays(-1));
    EXPECT_EQ(form.choice().restrict.end, kFalogToday.addDays(-1));
}

TEST_F(RepfaOptions, TheRecordRangeStartsAtTheWholeLog) {
    FalogRun run(s->rs, print);
    RepfaForm form(s->rs, run, print);
    EXPECT_EQ(form.fromRecord()->text(), QStringLiteral("1"));
    EXPECT_EQ(form.toRecord()->text(), QStringLiteral("1")) << "the fixture's one log row";
    const FalogRestrictions r = form.choice().restrict;
    EXPECT_EQ(r.toRecord, r.lastRecord);
}

TEST_F(RepfaOptions, ATypedRestrictionRebuildsTheLinesAtTheNextOutput) {
    FalogRun run(s->rs, print);
    RepfaForm form(s->rs, run, print);
    form.choosePreset(3);
    form.pressView();
    EXPECT_EQ(shownLines, 5) << "the fixture's Ruger";
    form.make()->setText(QStringLiteral("colt"));
    form.pressView();
    EXPECT_EQ(shownLines, 0);
    form.make()->setText(QStringLiteral(" ruger "));
    form.pressView();
    EXPECT_EQ(shownLines, 5);
}

TEST_F(RepfaOptions, HelpOpensTheGunLogTopic) {
    FalogRun run(s->rs, print);
    RepfaForm form(s->rs, run, print);
    form.pressHelp();
    EXPECT_TRUE(s->ui.transcript().contains(QStringLiteral("help \"GunLog.htm\"")))
        << s->ui.transcript().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace kelvora::reports::test
