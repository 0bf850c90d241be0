// The fee editor as a person uses it: sequences of actions on the form over small FEES tables,
// each giving the entry on screen, its "NEW" mark and the rows afterwards.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTabWidget>
#include <QTest>

#include "config/category_chooser.h"
#include "fee_fixture.h"

namespace kelvora::config {
namespace {

using test::FeeRow;

enum class Op { Set, Number, OtherPage, MarkupPage, Perc1, DefDays, Save, Delete };

struct Step {
    Op op;
    int value = 0;
    const char* box = nullptr;  // the "Notice!" box this step shows
};

// A table, the actions on it and what must be true afterwards. `key` and `newMark` are checked
// while the form is open, `rowsAfter` and `beeps` once it is closed.
struct SequenceCase {
    const char* name;
    std::vector<FeeRow> rows;
    std::vector<Step> steps;
    int key;  // the entry on screen afterwards
    bool newMark;
    // In the notation of feeRows: record order, "x" before a deleted row.
    const char* rowsAfter;
    int beeps = 0;
};

// Set and number follow one rule: a stored one is loaded, the next after a stored one starts new,
// and one beyond a gap beeps and leaves the entry as it was. With period 1 alone, number 2 gives
// 1121 marked new and number 3 stays on 1111. Deleting works from the end: with three periods, 2
// can go once 3 has gone.
const SequenceCase kSequences[] = {
    {"EmptyTableShowsTheTemplateWithoutNew", {}, {}, 1111, false, ""},
    {"EmptyTableSavedWithPerc1AndADefaultPeriod",
     {},
     {{Op::Perc1, 20}, {Op::DefDays, 30}, {Op::Save}},
     1111,
     false,
     "1111"},
    {"SetWithAFirstPeriodIsLoaded",
     {{1, 1, 1}, {2, 1, 1}},
     {{Op::Set, 2}},
     2111,
     false,
     "1111 2111"},
    {"SetAfterAStoredSetStartsNew", {{1, 1, 1}}, {{Op::Set, 2}}, 2111, true, "1111"},
    {"SetAfterAGapIsRefused", {{1, 1, 1}}, {{Op::Set, 3}}, 1111, false, "1111", 1},
    {"NumberWithAnEntryIsLoaded",
     {{1, 1, 1}, {1, 1, 2}},
     {{Op::Number, 2}},
     1121,
     false,
     "1111 1121"},
    {"NumberAfterAStoredOneStartsNew", {{1, 1, 1}}, {{Op::Number, 2}}, 1121, true, "1111"},
    {"NumberAfterAGapIsRefused", {{1, 1, 1}}, {{Op::Number, 3}}, 1111, false, "1111", 1},
    {"OtherFeesOfASetWithoutAFirstPeriodAreRefused",
     {{1, 1, 1}},
     {{Op::Set, 2}, {Op::OtherPage, 0, "Enter PawnMarkup % rates first!"}},
     2111,
     true,
     "1111"},
    {"OtherFeesLoadTheFirstOtherFee",
     {{1, 1, 1}, {1, 2, 1}},
     {{Op::OtherPage}},
     1211,
     false,
     "1111 1211"},
    {"OtherFeesWithoutOneStartTheFirst", {{1, 1, 1}}, {{Op::OtherPage}}, 1211, true, "1111"},
    {"PageChangeDropsAnUnsavedPeriod",
     {{1, 1, 1}},
     {{Op::Number, 2}, {Op::Perc1, 5}, {Op::OtherPage}, {Op::MarkupPage}},
     1111,
     false,
     "1111"},
    {"DeleteOfAPeriodBeforeTheLastIsRefused",
     {{1, 1, 1}, {1, 1, 2}, {1, 1, 3}},
     {{Op::Number, 2}, {Op::Delete, 0, "Only the last PawnMarkup entry can be deleted!"}},
     1121,
     false,
     "1111 1121 1131",
     1},
    {"DeleteTheLastThenTheOneBefore",
     {{1, 1, 1}, {1, 1, 2}, {1, 1, 3}},
     {{Op::Number, 3}, {Op::Delete}, {Op::Number, 2}, {Op::Delete}},
     1121,
     true,
     "1111 x1121 x1131"},
    {"DeleteOfAFeeWithAStoredPartTwoIsRefused",
     {{1, 1, 1}, {1, 2, 1}, {1, 2, 1, 2}},
     {{Op::OtherPage}, {Op::Delete, 0, "Only the last part of this fee can be deleted!"}},
     1211,
     false,
     "1111 1211 1212",
     1},
    {"DeleteOfAnEntryNotStoredDoesNothing",
     {{1, 1, 1}},
     {{Op::Number, 2}, {Op::Delete}},
     1121,
     true,
     "1111"},
    {"SaveReusesADeletedRow",
     {{1, 1, 1}, {1, 1, 2, 1, {}, true}},
     {{Op::Number, 2}, {Op::Perc1, 5}, {Op::Save}},
     1121,
     false,
     "1111 1121"},
};

class FeeSequences : public test::FeeFixture, public ::testing::WithParamInterface<SequenceCase> {};

void play(FeesForm& form, const Step& step) {
    switch (step.op) {
        case Op::Set:
            form.setSpin->setValue(step.value);
            break;
        case Op::Number:
            form.numberSpin->setValue(step.value);
            break;
        case Op::OtherPage:
            form.pages->setCurrentIndex(1);
            break;
        case Op::MarkupPage:
            form.pages->setCurrentIndex(0);
            break;
        case Op::Perc1:
            form.percBoxes[0]->setDecimalValue(dbf::Decimal(step.value));
            break;
        case Op::DefDays:
            form.periodBoxes[1]->setDecimalValue(dbf::Decimal(step.value));
            break;
        case Op::Save:
            form.saveButton->click();
            break;
        case Op::Delete:
            form.deleteButton->click();
            break;
    }
}

TEST_P(FeeSequences, LeaveTheEntryTheMarkAndTheRows) {
    const SequenceCase& c = GetParam();
    addFees(c.rows);
    runEditor([&](FeesForm& form) {
        for (const Step& step : c.steps) {
            // The box is announced just before the step that shows it. The pending() check after
            // the step then proves that it came from this step and not from a later one.
            if (step.box) ui.expectBox(QString::fromLatin1(step.box), QStringLiteral("Notice!"));
            play(form, step);
            EXPECT_EQ(ui.pending(), 0) << "step " << static_cast<int>(step.op);
        }
        // These checks stand inside the callback because runEditor closes the form as soon as it
        // returns.
        EXPECT_EQ(form.editor().key(), c.key);
        EXPECT_EQ(form.newMarkShown(), c.newMark);
        // The digits of the key are taken apart: for 1211, 1211 / 1000 is set 1, 1211 / 100 % 10
        // is type 2 and 1211 / 10 % 10 is number 1. The widgets must agree with the editor on each
        // of them.
        EXPECT_EQ(form.setSpin->value(), c.key / 1000);
        EXPECT_EQ(form.numberSpin->value(), c.key / 10 % 10);
        EXPECT_EQ(form.page(), c.key / 100 % 10 == 2 ? FeeType::OtherFee : FeeType::Markup);
        EXPECT_EQ(form.numberCaption(), c.key / 100 % 10 == 2 ? QStringLiteral("Other Fee #")
                                                              : QStringLiteral("Time Period #"));
    });
    EXPECT_EQ(feeRows(), c.rowsAfter);
    // Beeps are counted over the whole run, including opening and closing, so an unexpected one
    // fails the case too.
    EXPECT_EQ(ui.transcript().count(QStringLiteral("beep")), c.beeps);
    EXPECT_TRUE(ui.verifyDone());
}

INSTANTIATE_TEST_SUITE_P(Editor, FeeSequences, ::testing::ValuesIn(kSequences),
                         [](const auto& info) { return std::string(info.param.name); });

class FeesForms : public test::FeeFixture {};

TEST_F(FeesForms, ASavedEntryIsOnDiskWithTheValuesTyped) {
    runEditor([&](FeesForm& form) {
        form.percBoxes[0]->setDecimalValue(dbf::Decimal(20));
        form.periodBoxes[3]->setDecimalValue(dbf::Decimal(30));  // maturity days
        form.periodBoxes[1]->setDecimalValue(dbf::Decimal(30));
        form.periodBox->setDecimalValue(dbf::Decimal(30));
        form.unitGroup->setChoice(kUnitDays);
        form.prorateBox->setDecimalValue(dbf::Decimal(30));
        form.noteEdit->setPlainText(QStringLiteral("per 30 days"));
        form.saveButton->click();
    });
    EXPECT_EQ(storedField(1, "PERC1"), dbf::Value::number(20));
    EXPECT_EQ(storedField(1, "MAT_DAYS"), dbf::Value::number(30));
    EXPECT_EQ(storedField(1, "PRORATE"), dbf::Value::number(30));
    EXPECT_EQ(storedField(1, "WHEN"), dbf::Value::number(kPaidEither));
    EXPECT_EQ(storedField(1, "AFTER"), dbf::Value::number(kFollowsEither));
    EXPECT_EQ(storedField(1, "FEE_NAME").bytes().substr(0, 11), "per 30 days");
}

// A typed fee amount reaches the FEES row as the cents typed: stored as MIN_AMT (an amount) or
// PERC1 (a rate).
struct TypedFee {
    const char* name;
    const char* typed;
    bool percent;
    const char* field;
    const char* value;
};

const TypedFee kTypedFees[] = {
    {"Cents", "60.05", false, "MIN_AMT", "60.05"},
    {"BelowADime", "0.07", false, "MIN_AMT", "0.07"},
    {"GroupedRate", "1,234.56", true, "PERC1", "1234.56"},
};

class TypedFees : public test::FeeFixture, public ::testing::WithParamInterface<TypedFee> {};

TEST_P(TypedFees, ReachTheRowExactly) {
    const TypedFee& c = GetParam();
    addFees({{1, 1, 1}});
    runEditor([&](FeesForm& form) {
        form.pages->setCurrentIndex(1);
        QTest::keyClick(form.feeValBox, Qt::Key_A, Qt::ControlModifier);  // over the 0.00 shown
        QTest::keyClicks(form.feeValBox, QString::fromLatin1(c.typed));
        if (c.percent) form.percFeeBox->click();
        form.feeNameBox->setText(QStringLiteral("Storage"));
        form.saveButton->click();
    });
    ASSERT_EQ(feeRows(), "1111 1211");
    const dbf::Decimal typed = *dbf::Decimal::parse(c.value);
    const dbf::Value stored = storedField(2, c.field);
    ASSERT_TRUE(stored.isExact());
    EXPECT_EQ(stored.decimal(), typed);
}

INSTANTIATE_TEST_SUITE_P(Editor, TypedFees, ::testing::ValuesIn(kTypedFees),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeesForms, ARefusedSaveSendsTheFocusWhereThePartOfTheEntryIsMissing) {
    runEditor([&](FeesForm& form) {
        ui.expectBox(QStringLiteral("Perc1 must be entered!"), QStringLiteral("Notice!"));
        form.saveButton->click();
        // QWidget::focusWidget gives the child that last got setFocus even when the window is not
        // active, so the form need not be on screen for this check.
        EXPECT_EQ(form.focusWidget(), form.percBoxes[0]);
        EXPECT_FALSE(form.newMarkShown());
    });
    EXPECT_EQ(feeRows(), "");
}

TEST_F(FeesForms, ANegativePeriodTypedIsRefusedAndTheFocusGoesBackToIt) {
    runEditor([&](FeesForm& form) {
        form.percBoxes[0]->setDecimalValue(dbf::Decimal(20));
        form.periodBoxes[1]->setDecimalValue(dbf::Decimal(30));
        QTest::keyClick(form.periodBox, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form.periodBox, QStringLiteral("-5"));
        form.unitGroup->setChoice(kUnitDays);
        form.prorateBox->setDecimalValue(dbf::Decimal(1));
        ui.expectBox(QStringLiteral("Time period unit not specified."), QStringLiteral("Notice!"));
        form.saveButton->click();
        EXPECT_EQ(form.focusWidget(), form.periodBox);
    });
    EXPECT_EQ(feeRows(), "");
}

TEST_F(FeesForms, ConditionalIsOfferedOnlyOnTheOtherFeesPage) {
    addFees({{1, 1, 1}});
    runEditor([&](FeesForm& form) {
        // isHidden tells the option's own state; isVisible would also depend on whether the form
        // itself is shown.
        EXPECT_TRUE(form.paidOn->option(kPaidConditional)->isHidden());
        form.pages->setCurrentIndex(1);
        EXPECT_FALSE(form.paidOn->option(kPaidConditional)->isHidden());
        EXPECT_EQ(form.paidOn->choice(), kPaidEither);
        EXPECT_EQ(form.follows->choice(), kFollowsEither);
    });
}

TEST_F(FeesForms, CategorySpecificRunsTheChooserAndOffEmptiesTheCategory) {
    // PER_UNIT starts as true so that switching the category off can be seen to clear it as well.
    addFees({{1, 1, 1}, {1, 2, 1, 1, {{"PER_UNIT", dbf::Value::logical(true)}}}});
    int chooserRuns = 0;
    bool answer = true;
    // Stands in for the person at the category chooser. It captures `answer` by reference, so
    // changing the variable during the run turns the next visit into a cancelled one.
    ui.onForm(QStringLiteral("category"), [&](ui::Form& form) {
        ++chooserRuns;
        auto& chooser = dynamic_cast<CategoryForm&>(form);
        if (answer) {
            // The position is looked up by name in the list as it stands. The second lookup has to
            // follow the first activation, because HAMMER is listed beneath TOOLS.
            chooser.activate(
                static_cast<int>(chooser.listedNames().indexOf(QStringLiteral("TOOLS"))));
            chooser.activate(
                static_cast<int>(chooser.listedNames().indexOf(QStringLiteral("HAMMER"))));
        }
        chooser.doneExit();
    });
    runEditor([&](FeesForm& form) {
        form.pages->setCurrentIndex(1);
        form.catSpcfcBox->click();  // on, answered
        EXPECT_EQ(core::fieldOf(form.editor().temp(), "ITEM_CAT").bytes(), test::key({2, 1}));
        EXPECT_EQ(form.catDescBox->text(), QStringLiteral("TOOLS HAMMER"));
        EXPECT_FALSE(form.catDescBox->isEnabled());
        form.catSpcfcBox->click();  // off
        // An emptied category is eight spaces, not eight zero bytes.
        EXPECT_EQ(core::fieldOf(form.editor().temp(), "ITEM_CAT").bytes(), std::string(8, ' '));
        EXPECT_EQ(form.catDescBox->text(), QString());
        EXPECT_FALSE(form.perUnitBox->isChecked());
        answer = false;
        form.catSpcfcBox->click();  // on, cancelled
        // Cancelling leaves the box ticked while the category stays blank, so the tick alone does
        // not mean that a category was chosen.
        EXPECT_TRUE(form.catSpcfcBox->isChecked());
        EXPECT_EQ(core::fieldOf(form.editor().temp(), "ITEM_CAT").bytes(), std::string(8, ' '));
        EXPECT_EQ(form.catDescBox->text(), QString());
    });
    // Two runs for three clicks: switching on opens the chooser, switching off does not.
    EXPECT_EQ(chooserRuns, 2);
}

TEST_F(FeesForms, TheDemoNoticeShowsItsThreeLinesOnlyInADemoShop) {
    {
        // The table stays open after this block, and pendingParams picks up the same area when the
        // editor runs.
        dbf::WorkArea& params = **db.open("PARAMS");
        ASSERT_TRUE(params.goTop().ok());
        ASSERT_TRUE(params.replace("DEMO", dbf::Value::logical(true)).ok());
    }
    ui.expectBox(QStringLiteral(
                     "The initial demo is setup with TimePeriod#1 with 20% PawnMarkup per 30 days "
                     "or portion, \nAND OtherFees with a conditional $3.00 lost ticket fee.\nIf "
                     "this is different from your needs, you will need to change or delete some "
                     "or all of the interest/f0ees. This part has to be setup carefully and "
                     "correctly, otherwise your pawn % markup and/or other fees charges will be "
                     "incorrect."),
                 QStringLiteral("Notice!"));
    runEditor([](FeesForm&) {});
    EXPECT_TRUE(ui.verifyDone());

    // The first run left PARAMS in row buffering. The commit finishes that edit, and the second
    // commit is needed for DEMO to leave the buffer.
    ASSERT_TRUE(db.area("PARAMS")->commit().ok());
    ASSERT_TRUE(db.area("PARAMS")->replace("DEMO", dbf::Value::logical(false)).ok());
    ASSERT_TRUE(db.area("PARAMS")->commit().ok());
    runEditor([](FeesForm&) {});  // no box: the script would fail on one
    EXPECT_TRUE(ui.verifyDone());
}

// The three shop-wide settings go into the pending PARAMS edit only: Cancel of the parameters
// form drops them, OK stores them; fee entries saved meanwhile stay either way.
TEST_F(FeesForms, ShopWideSettingsFollowThePendingEdit) {
    addFees({{1, 1, 1}});
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "committed" : "reverted");
        runEditor([&](FeesForm& form) {
            form.graceBox->setDecimalValue(dbf::Decimal(confirmed ? 7 : 5));
            form.calcBeforeDefaultBox->click();
            form.renewFromTrxDateBox->click();
            form.numberSpin->setValue(confirmed ? 3 : 2);
            form.percBoxes[0]->setDecimalValue(dbf::Decimal(4));
            form.periodBoxes[1]->setDecimalValue(dbf::Decimal(30));
            form.saveButton->click();
        });
        dbf::WorkArea& params = *db.area("PARAMS");
        if (confirmed)
            ASSERT_TRUE(params.commit().ok());
        else
            params.revert();
        dbf::Session fresh({folder()});
        auto stored = fresh.open("PARAMS");
        ASSERT_TRUE(stored.ok());
        ASSERT_TRUE((*stored)->goTop().ok());
        EXPECT_EQ(core::numberOf(**stored, "GRACE_DAYS"), confirmed ? 7 : 0);
        EXPECT_EQ(core::fieldOf(**stored, "FLAGS").bytes(),
                  confirmed ? std::string("\x03\0\0\0", 4) : noFlags());
    }
    EXPECT_EQ(feeRows(), "1111 1121 1131");
}

}  // namespace
}  // namespace kelvora::config
