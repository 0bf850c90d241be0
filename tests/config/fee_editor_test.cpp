// The fee editor's procedures without the form: the save checks at their boundaries, other fees
// and flags, the byte-exact trip of a row through FeesTemp, and msetnomax.
#include "config/fee_editor.h"

#include <gtest/gtest.h>

#include "core/open_dats.h"
#include "core/table_failure.h"
#include "fee_fixture.h"
#include "platform/dbf/env.h"
#include "support/fault_env.h"

namespace kelvora::config {
namespace {

using dbf::Value;
using test::FeeRow;

class FeeProcedures : public test::FeeFixture {
  public:
    // The first call puts FEES in kFeesTag order, starts the pending PARAMS edit, constructs the
    // editor and opens it. Later calls return the same object, so the entry held in FeesTemp
    // carries over from one call to the next within a test.
    FeeEditor& editor() {
        if (!editor_) {
            dbf::WorkArea& fees = feesArea();
            EXPECT_TRUE(fees.setOrder(kFeesTag).ok());
            editor_.emplace(state, fees, pendingParams());
            editor_->open();
        }
        return *editor_;
    }
    // The ASSERT here leaves just this helper: a failed replace is recorded as a failure, but the
    // calling test runs on.
    void setTemp(const std::vector<dbf::FieldAssignment>& values) {
        ASSERT_TRUE(editor().temp().replace(values).ok());
    }
    Value temp(const char* field) { return core::fieldOf(editor().temp(), field); }

    // The bytes of one record as stored.
    QByteArray recordBytes(uint32_t recno) {
        // fileBytes flushes the session first, so the slice shows the record as it is after the
        // latest save.
        const QByteArray file = fileBytes("FEES.DBF");
        // Reads two bytes, low byte first: 0x41 0x01 gives 0x141, that is 321. The step through
        // uint8_t matters where char is signed, because a byte such as 0xC8 would otherwise turn
        // negative and spoil the sum.
        const auto u16 = [&](int at) {
            return static_cast<int>(static_cast<uint8_t>(file[at])) |
                   static_cast<int>(static_cast<uint8_t>(file[at + 1])) << 8;
        };
        // A DBF header holds its own length at offset 8 and the record length at offset 10. Record
        // 1 starts right after the header and record 2 one length later. The slice includes the
        // leading deletion mark, so a comparison also notices a change in that.
        const int header = u16(8), length = u16(10);
        return file.mid(header + static_cast<int>(recno - 1) * length, length);
    }

    // Optional so that construction can wait until the test has filled FEES. As a member of the
    // derived class it is destroyed before the fixture's session and state.
    std::optional<FeeEditor> editor_;
};

// One call of SaveFee: the fields laid over a new entry, the expected return value, and the box,
// beep and focus that go with a refusal.
struct SaveCase {
    const char* name;
    // 2 starts other fee 1; another value starts markup period 2.
    int type;
    std::vector<dbf::FieldAssignment> entry;
    int result;
    const char* message;  // nullptr: saved
    bool beep;
    FeeField focus;
};

Value n(double v) {
    return Value::number(v);
}

const SaveCase kSaves[] = {
    {"Perc1BelowTheLeast",
     1,
     {{"PERC1", n(0.00004)}, {"DEF_DAYS", n(30)}},
     -1,
     "Perc1 must be entered!",
     false,
     FeeField::Perc1},
    // Four decimals in the cursor: 0.00005 is held as 0.0001, the least that counts as entered.
    {"Perc1OfHalfTheLeastRoundsUpToIt",
     1,
     {{"PERC1", n(0.00005)}, {"DEF_DAYS", n(30)}},
     1,
     nullptr,
     false,
     FeeField::None},
    {"NoDefaultPeriod",
     1,
     {{"PERC1", n(10)}},
     -2,
     "Pawn default months/days must be entered!",
     false,
     FeeField::DefaultMonths},
    {"NegativeDefaultDaysCountAsEntered",
     1,
     {{"PERC1", n(10)}, {"DEF_DAYS", n(-1)}},
     1,
     nullptr,
     false,
     FeeField::None},
    {"FeeAmountBelowACent",
     2,
     {{"FEE_VAL", n(0.009)}, {"FEE_NAME", Value::character("X")}},
     -3,
     "FeeName and FeeAmount required.",
     false,
     FeeField::FeeAmount},
    {"FeeWithoutAName",
     2,
     {{"FEE_VAL", n(3)}},
     -3,
     "FeeName and FeeAmount required.",
     false,
     FeeField::FeeAmount},
    {"PeriodWithoutAUnit",
     1,
     {{"PERC1", n(10)}, {"DEF_DAYS", n(30)}, {"PERIOD", n(5)}},
     -4,
     "Time period unit not specified.",
     true,
     FeeField::DaysChoice},
    {"PeriodWithoutAProrateUnit",
     1,
     {{"PERC1", n(10)}, {"DEF_DAYS", n(30)}, {"PERIOD", n(5)}, {"TIME_UNIT", n(1)}},
     -5,
     "Prorate value not specified.",
     true,
     FeeField::ProrateUnit},
    // A period that goes backwards is refused whatever its unit and type; 0 is a one-time entry.
    {"NegativeDaysPeriod",
     1,
     {{"PERC1", n(10)},
      {"DEF_DAYS", n(30)},
      {"PERIOD", n(-5)},
      {"TIME_UNIT", n(1)},
      {"PRORATE", n(1)}},
     -4,
     "Time period unit not specified.",
     true,
     FeeField::PeriodLength},
    {"NegativeMonthsPeriod",
     1,
     {{"PERC1", n(10)},
      {"DEF_DAYS", n(30)},
      {"PERIOD", n(-1)},
      {"TIME_UNIT", n(2)},
      {"PRORATE", n(1)}},
     -4,
     "Time period unit not specified.",
     true,
     FeeField::PeriodLength},
    {"NegativeOtherFeePeriod",
     2,
     {{"FEE_VAL", n(3)},
      {"FEE_NAME", Value::character("Storage")},
      {"PERIOD", n(-5)},
      {"TIME_UNIT", n(1)},
      {"PRORATE", n(1)}},
     -4,
     "Time period unit not specified.",
     true,
     FeeField::PeriodLength},
    {"ZeroPeriodIsOneTime",
     1,
     {{"PERC1", n(10)}, {"DEF_DAYS", n(30)}, {"PERIOD", n(0)}},
     1,
     nullptr,
     false,
     FeeField::None},
    {"Perc1FirstNeverThePeriod",
     1,
     {{"DEF_DAYS", n(30)}, {"PERIOD", n(5)}},
     -1,
     "Perc1 must be entered!",
     false,
     FeeField::Perc1},
    {"FeeFirstNeverThePeriod",
     2,
     {{"PERIOD", n(5)}},
     -3,
     "FeeName and FeeAmount required.",
     false,
     FeeField::FeeAmount},
};

class FeeSaves : public FeeProcedures, public ::testing::WithParamInterface<SaveCase> {};

// Starts from period 1111 and a deleted 1121, lays the case's fields over a new entry and saves. A
// refusal must leave the file's bytes unchanged; a save must bring the deleted record back into
// use.
TEST_P(FeeSaves, CheckInOrderAndWriteNothingWhenRefused) {
    const SaveCase& c = GetParam();
    addFees({{1, 1, 1}, {1, 1, 2, 1, {}, true}});
    const QByteArray before = fileBytes("FEES.DBF");
    if (c.type == 2)
        editor().GetNewFee(FeeType::OtherFee, 1);
    else
        editor().GetNewFee(FeeType::Markup, 2);
    // A new entry takes over the periods of its set, and addFees gives the set 30 default days.
    // Without this reset the NoDefaultPeriod case would have a default period after all and never
    // reach -2.
    ASSERT_TRUE(editor().temp().replace("DEF_DAYS", n(0)).ok());
    setTemp(c.entry);
    if (c.message) ui.expectBox(QString::fromLatin1(c.message), QStringLiteral("Notice!"));
    // Drops whatever starting the entry put in the transcript, so the counts below belong to
    // SaveFee alone.
    ui.clearTranscript();
    EXPECT_EQ(editor().SaveFee(), c.result);
    EXPECT_EQ(editor().refusedFocus(), c.focus);
    EXPECT_TRUE(ui.verifyDone());
    if (c.message) {
        // A refusal with a beep leaves two lines, the beep and then the box; one without leaves
        // the box alone. Checking the first line fixes that order.
        EXPECT_EQ(ui.transcript().size(), c.beep ? 2 : 1);
        EXPECT_EQ(ui.transcript().first() == QStringLiteral("beep"), c.beep);
        EXPECT_EQ(fileBytes("FEES.DBF"), before);
    } else {
        // A key is set, type, number and part as digits, so 1121 is set 1, markup, period 2, part
        // 1. The cases that save are of type 1; a saved other fee would need different rows here.
        EXPECT_EQ(feeRows(), "1111 1121");  // the deleted row reused
    }
}

// GoogleTest accepts letters, digits and underscores in these names and needs them unique, so a
// new case must be named accordingly.
INSTANTIATE_TEST_SUITE_P(Boundaries, FeeSaves, ::testing::ValuesIn(kSaves),
                         [](const auto& info) { return std::string(info.param.name); });

// The one typed amount, FEE_VAL, is stored in PERC1 for a percentage and in MIN_AMT for a fixed
// fee, with 0 in the other. Loading has to turn that back into PERC_FEE and FEE_VAL.
TEST_F(FeeProcedures, AnOtherFeeIsAPercentOrAFixedAmountAndReloadsAsSaved) {
    addFees({{1, 1, 1}});
    for (const bool percent : {false, true}) {
        SCOPED_TRACE(percent ? "percent" : "fixed");
        editor().GetNewFee(FeeType::OtherFee, percent ? 2 : 1);
        setTemp({{"FEE_VAL", n(2.5)},
                 {"PERC_FEE", Value::logical(percent)},
                 {"FEE_NAME", Value::character("Storage")}});
        ASSERT_EQ(editor().SaveFee(), 1);
        // The fixed fee is saved first and becomes record 2, after the period in record 1; the
        // percentage, fee number 2, becomes record 3. Changing the loop's order would break these
        // numbers.
        const uint32_t row = percent ? 3 : 2;
        EXPECT_EQ(storedField(row, "PERC1"), n(percent ? 2.5 : 0));
        EXPECT_EQ(storedField(row, "MIN_AMT"), n(percent ? 0 : 2.5));
        // Puts another entry into FeesTemp, so the values checked after GetFee come from the
        // stored row and are not left over from typing.
        editor().GetNewFee(FeeType::Markup, 1);
        ASSERT_TRUE(editor().GetFee(feeKey(1, 2, percent ? 2 : 1)));
        EXPECT_EQ(temp("PERC_FEE"), Value::logical(percent));
        EXPECT_EQ(temp("FEE_VAL"), n(2.5));
    }
}

// A save whose write or flush fails is raised, and the stored entry stays as it was (a new one is
// not left behind), with no journal left.
TEST_F(FeeProcedures, AFailedWriteOrFlushOfASavedEntryIsRaisedAndLeavesTheRow) {
    addFees({{1, 1, 1, 1, {{"PERC1", n(10)}}}});
    for (const char* operation : {"write", "flush"}) {
        SCOPED_TRACE(operation);
        ::kelvora::testing::FaultEnv faults;
        {
            const dbf::ScopedEnv installed(faults);
            editor_.reset();
            if (db.area("FEES")) {
                ASSERT_TRUE(db.close("FEES").ok());  // opened again through the failing Env
            }
            ASSERT_TRUE(editor().GetFee(1111));
            setTemp({{"PERC1", n(20)}});
            ASSERT_EQ(editor().SaveFee(), 1);
            setTemp({{"PERC1", n(25)}});
            faults.watch("FEES.DBF");
            ASSERT_EQ(editor().SaveFee(), 1);
            const int points = faults.points();
            ASSERT_GE(points, 2);  // the row, its flush
            setTemp({{"PERC1", n(30)}});
            faults.failAt(std::string(operation) == "write" ? 1 : points);
            EXPECT_THROW((void)editor().SaveFee(), core::TableFailure);
            EXPECT_TRUE(faults.failed());
            faults.failAt(0);
            editor_.reset();
            (void)db.closeAll();  // no table may outlive the Env it was opened through
        }
        EXPECT_EQ(storedField(1, "PERC1"), n(25));
        EXPECT_EQ(feeRows(), "1111");
        EXPECT_FALSE(QFile::exists(QString::fromStdString(folder() + "/UNDO.JNL")));
    }
}

TEST_F(FeeProcedures, NoSkipAndCumulativeSetTheirBitsAndKeepTheOthers) {
    // The length is given explicitly because the second byte is zero and would end a plain C
    // string.
    addFees({{1, 1, 1, 1, {{"FLAGS", Value::character(std::string("\x20\x00", 2))}}}});
    ASSERT_TRUE(editor().GetFee(1111));
    EXPECT_EQ(temp("NO_SKIP"), Value::logical(false));
    setTemp({{"NO_SKIP", Value::logical(true)}, {"CUMULATIVE", Value::logical(true)}});
    ASSERT_EQ(editor().SaveFee(), 1);
    // NO_SKIP is bit 0x01 and CUMULATIVE bit 0x02, so 0x20 becomes 0x23. Clearing NO_SKIP below
    // gives 0x22, with 0x20 untouched throughout.
    EXPECT_EQ(storedField(1, "FLAGS").bytes(), std::string("\x23\x00", 2));
    setTemp({{"NO_SKIP", Value::logical(false)}});
    ASSERT_EQ(editor().SaveFee(), 1);
    EXPECT_EQ(storedField(1, "FLAGS").bytes(), std::string("\x22\x00", 2));
    ASSERT_TRUE(editor().GetFee(1111));
    EXPECT_EQ(temp("CUMULATIVE"), Value::logical(true));
}

// Every field set, the category code with bytes above 127 and zero bytes: loaded into FeesTemp
// and saved back, the record is the same to the byte.
TEST_F(FeeProcedures, ARowGoesThroughFeesTempByteForByte) {
    // Eight bytes, put together from pieces because a string made from a literal would stop at the
    // first zero byte.
    std::string code = std::string(1, '\x21') + '\xc8' + std::string(6, '\0');
    addFees({{1, 1, 1},
             {3,
              1,
              2,
              1,
              {{"DEF_MONTHS", n(-5)},
               {"DEF_DAYS", n(7)},
               {"MAT_MONTHS", n(2)},
               {"MAT_DAYS", n(9)},
               {"REN_MONTHS", n(1)},
               {"REN_DAYS", n(11)},
               {"WHEN", n(2)},
               {"AFTER", n(1)},
               {"PERC1", n(12.3456)},
               {"PERC2", n(1.5)},
               {"PERC3", n(2.25)},
               {"PERC4", n(0.0001)},
               {"AMT1", n(100.5)},
               {"AMT2", n(500)},
               {"AMT3", n(999.99)},
               {"MIN_AMT", n(1.25)},
               {"MAX_AMT", n(99.99)},
               {"PROR_MIN", Value::logical(true)},
               {"PROR_MAX", Value::logical(true)},
               {"PROR_AFTER", n(5.5)},
               {"PRORATE", n(10)},
               {"PERIOD", n(30)},
               {"TIME_UNIT", n(2)},
               {"FEE_NAME", Value::character("Note \xe9")},
               {"CAT_SPCFC", Value::logical(true)},
               {"ITEM_CAT", Value::character(code)},
               {"FEE_DESC", Value::character("RING GOLD")},
               {"PER_UNIT", Value::logical(true)},
               {"FLAGS", Value::character(std::string("\x83\x01", 2))}}}});
    const QByteArray before = recordBytes(2);
    ASSERT_TRUE(editor().GetFee(3121));
    EXPECT_EQ(temp("ITEM_CAT").bytes(), code);
    // The row's first FLAGS byte, 0x83, contains 0x01 and 0x02, so both switches load as on. Its
    // 0x80 and the second byte, 0x01, have no switch checked here and must survive the save as
    // they are.
    EXPECT_EQ(temp("NO_SKIP"), Value::logical(true));
    EXPECT_EQ(temp("CUMULATIVE"), Value::logical(true));
    // For this row FEE_VAL shows PERC1, not the 1.25 in MIN_AMT, and saving must not disturb
    // either field.
    EXPECT_EQ(temp("FEE_VAL"), n(12.3456));
    ASSERT_EQ(editor().SaveFee(), 1);
    EXPECT_EQ(recordBytes(2), before);
    EXPECT_EQ(feeRows(), "1111 3121");
}

TEST_F(FeeProcedures, ADeletedEntryLeavesABlankNewOneOfTheSameNumber) {
    addFees({{1, 1, 1}, {1, 1, 2, 1, {{"PERC1", n(7)}, {"FEE_NAME", Value::character("x")}}}});
    ASSERT_EQ(editor().FeeNoC(2), EntryChange::Loaded);
    // The row stays in the file as deleted, hence x1121 below, while FeesTemp goes on with key
    // 1121 as a fresh entry: the rate of 7 is gone and WHEN is back at its default.
    EXPECT_TRUE(editor().DelSave(2));
    EXPECT_EQ(editor().key(), 1121);
    EXPECT_EQ(temp("PERC1"), n(0));
    EXPECT_EQ(temp("DEF_DAYS"), n(30));  // the set's periods stay
    EXPECT_EQ(temp("WHEN"), n(kPaidEither));
    EXPECT_EQ(feeRows(), "1111 x1121");
}

// Start-up and the editor's close agree: the set of the last markup period in key order.
struct SetMaxCase {
    const char* name;
    std::vector<FeeRow> rows;
    int expected;
};

// Other fees do not count: with 3211 but no 3111 the answer is 2. A deleted 3111 does not count
// either, and an empty table gives 1.
const SetMaxCase kSetMax[] = {
    {"SetsOneToThree", {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {3, 2, 1}}, 3},
    {"SetThreeOfOtherFeesOnly", {{1, 1, 1}, {2, 1, 1}, {3, 2, 1}}, 2},
    {"SetThreesPeriodDeleted", {{1, 1, 1}, {2, 1, 1}, {3, 1, 1, 1, {}, true}}, 2},
    {"NoFees", {}, 1},
};

class SetMax : public FeeProcedures, public ::testing::WithParamInterface<SetMaxCase> {};

TEST_P(SetMax, IsTheSetOfTheLastMarkupPeriodAtStartUpAndAfterTheEditor) {
    addFees(GetParam().rows);
    ASSERT_TRUE(feesArea().setOrder(kFeesTag).ok());
    // noteMarkupSetMax gets the area as the caller prepared it, so the test supplies both the
    // order and the filter that hides deleted rows.
    ASSERT_TRUE(feesArea().setFilter("!DELETED()").ok());
    // 9 matches none of the expected values, so a run that fails to set msetnomax cannot pass by
    // chance. It is set again before the editor's turn for the same reason.
    state.trx.msetnomax = 9;
    core::noteMarkupSetMax(state, feesArea());
    EXPECT_EQ(state.trx.msetnomax, GetParam().expected);
    state.trx.msetnomax = 9;
    state.trx.msetno = 5;
    runEditor([](FeesForm&) {});
    EXPECT_EQ(state.trx.msetnomax, GetParam().expected);
    EXPECT_EQ(state.trx.msetno, 5);  // only start-up sets it
}

INSTANTIATE_TEST_SUITE_P(Msetnomax, SetMax, ::testing::ValuesIn(kSetMax),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeeProcedures, TheEditorsCloseCountsASetStartedInIt) {
    addFees({{1, 1, 1}, {2, 1, 1}});
    runEditor([&](FeesForm& form) {
        form.setSpin->setValue(2);
        form.setSpin->setValue(3);
        form.percBoxes[0]->setDecimalValue(dbf::Decimal(15));
        form.periodBoxes[1]->setDecimalValue(dbf::Decimal(30));
        form.saveButton->click();
    });
    EXPECT_EQ(state.trx.msetnomax, 3);
    EXPECT_EQ(feeRows(), "1111 2111 3111");
}

TEST_F(FeeProcedures, TheEditorLeavesTheCallersTableAsItFoundIt) {
    addFees({{1, 1, 1}, {2, 1, 1}});
    dbf::WorkArea& fees = feesArea();
    // The table is handed over with no order and standing on record 2, so that changes made by the
    // editor to the filter or the position would show afterwards.
    ASSERT_TRUE(fees.setOrder("").ok());
    ASSERT_TRUE(fees.goTo(2).ok());
    runEditor([&](FeesForm& form) {
        form.setSpin->setValue(2);
        EXPECT_EQ(db.area("FeesTemp") != nullptr, true);
    });
    EXPECT_EQ(db.area("FeesTemp"), nullptr);
    EXPECT_EQ(fees.filterText(), "");
    EXPECT_EQ(fees.recno(), 2u);
    EXPECT_EQ(state.trx.msetnomax, 2);
}

}  // namespace
}  // namespace kelvora::config
