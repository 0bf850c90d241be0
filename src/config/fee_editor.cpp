#include "config/fee_editor.h"

#include <QString>
#include <algorithm>
#include <vector>

#include "config/category_chooser.h"
#include "config/fee_amount.h"
#include "core/bit_flags.h"
#include "core/library_tables.h"
#include "core/lock_waiting.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/unit_of_work.h"

namespace kelvora::config {

namespace {

using core::check;
using dbf::Value;

constexpr const char* kTempAlias = "FeesTemp";
// Used both to set the filter and to compare it as text in ~SaveScope, so the two uses must keep
// the same spelling.
constexpr const char* kNotDeleted = "!DELETED()";
const QString kNotice = QStringLiteral("Notice!");

// Smallest Perc1 of a markup period and smallest amount of an other fee that count as entered.
const Amount kLeastPercent = *Amount::parse("0.0001");
// Both limits are tested with "less than", so 0.01 itself passes while 0 and negative amounts are
// refused. The decimals are exact, so no binary rounding blurs the limit.
const Amount kLeastFee = *Amount::parse("0.01");

int intOf(const dbf::WorkArea& area, std::string_view field) {
    return static_cast<int>(core::numberOf(area, field));
}

// An empty string also counts as blank, because all_of is true for an empty range.
bool blankText(const std::string& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == ' ' || c == '\0'; });
}

// The value must suit the column's type letter. FLAGS is the exception among the text columns: it
// starts as noFeeFlags() rather than empty, so that the bit functions have a flag string to work
// on.
Value blankOf(const dbf::ColumnInfo& column) {
    switch (column.type) {
        case 'N':
        case 'F':
        case 'I':
        case 'Y':
        case 'B':
            return Value::number(0);
        case 'L':
            return Value::logical(false);
        default:
            return dbf::namesEqual(column.name, "FLAGS") ? Value::character(noFeeFlags())
                                                         : Value::character("");
    }
}

// The file lock of one save, and the not-deleted filter put back however the save ends (the unit
// of work has written the entry through).
class SaveScope {
  public:
    SaveScope(core::RunState& state, dbf::WorkArea& fees) : fees_(fees) {
        check(core::lockFileWaiting(state, fees_));
    }
    ~SaveScope() {
        if (fees_.filterText() != kNotDeleted) (void)fees_.setFilter(kNotDeleted);
        fees_.unlockAll();
    }
    SaveScope(const SaveScope&) = delete;
    SaveScope& operator=(const SaveScope&) = delete;

  private:
    dbf::WorkArea& fees_;
};

}  // namespace

// Keeps references only, so the run state and both work areas must outlive the editor.
FeeEditor::FeeEditor(core::RunState& state, dbf::WorkArea& fees, dbf::WorkArea& params)
    : state_(state), fees_(fees), params_(params) {}

// The blank entry for set 1, markup 1 is started first because GetFee without an argument takes
// its key from the scratch row. If no such row is stored, that blank entry simply remains for the
// user to fill in.
void FeeEditor::open() {
    check(fees_.setFilter(kNotDeleted));
    MakeFeesTemp();
    startEntry(1, FeeType::Markup, 1);
    (void)GetFee();
}

// Clearing temp_ makes a second call do nothing.
void FeeEditor::close() {
    if (temp_ == nullptr) return;
    check(state_.db().close(kTempAlias));
    temp_ = nullptr;
}

// A cursor left open under the same alias is closed first to free the name. The column count is
// taken from the fee table, not from the cursor, and marks where the extra editing columns begin;
// GetFee and entryFields depend on it. The row has to be appended before blankTemp can write to
// it.
void FeeEditor::MakeFeesTemp() {
    core::SelectionKeeper keep(state_.db());
    if (state_.db().area(kTempAlias)) check(state_.db().close(kTempAlias));
    auto made = state_.db().createCursorLike(kTempAlias, fees_, feesTempExtraColumns());
    check(made.status());
    temp_ = *made;
    feesFieldCount_ = fees_.columns().size();
    check(temp_->appendBlank().status());
    blankTemp(false);
}

int FeeEditor::set() const {
    return intOf(*temp_, "SET_NO");
}

// Anything but 2 reads as markup, including the 0 of a freshly blanked row.
FeeType FeeEditor::type() const {
    return intOf(*temp_, "FEETYPE") == 2 ? FeeType::OtherFee : FeeType::Markup;
}

int FeeEditor::number() const {
    return intOf(*temp_, "FEE_NO");
}

int FeeEditor::key() const {
    return feeKey(set(), static_cast<int>(type()), number(), intOf(*temp_, "PART_NO"));
}

// On true the fee table stands on the found row, and callers use that position at once. Any
// further call moves it, so a row must be sought again after other keys were tested.
bool FeeEditor::stored(int key) {
    auto found = fees_.seek(Value::number(key));
    check(found.status());
    return *found && !fees_.deleted();
}

// Without a key, reloads the entry the scratch row names. When the key is not stored it returns
// before the first write, so the scratch row keeps its content.
bool FeeEditor::GetFee(std::optional<int> key) {
    if (!stored(key.value_or(this->key()))) return false;
    for (size_t i = 0; i < feesFieldCount_; ++i) {
        auto value = fees_.field(i);
        check(value.status());
        check(temp_->replaceAt(i, *value));
    }
    // One amount box serves percent and money fees, so FEE_VAL is filled from whichever column is
    // in use. PERC1 of 20 gives PERC_FEE true and FEE_VAL 20; PERC1 of 0 with MIN_AMT 3.00 gives
    // false and 3.00. SaveFee does the reverse for other fees.
    const Amount perc1 = amountOf(*temp_, "PERC1");
    const std::string flags = core::fieldOf(*temp_, "FLAGS").bytes();
    const bool percent = perc1 > Amount();
    check(temp_->replace({
        {"PERC_FEE", Value::logical(percent)},
        {"FEE_VAL", percent ? core::fieldOf(*temp_, "PERC1") : core::fieldOf(*temp_, "MIN_AMT")},
        {"NO_SKIP", Value::logical(core::CBit(kNoSkipBit, flags))},
        {"CUMULATIVE", Value::logical(core::CBit(kCumulativeBit, flags))},
    }));
    return true;
}

// With keepPeriods the period fields and SET_NO survive, which carries a set's periods over to its
// next entry. A new set passes false and starts without them.
void FeeEditor::blankTemp(bool keepPeriods) {
    const auto& columns = temp_->columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        if (keepPeriods) {
            const bool periodField =
                std::any_of(std::begin(kPeriodFields), std::end(kPeriodFields),
                            [&](const char* f) { return dbf::namesEqual(columns[i].name, f); });
            if (periodField || dbf::namesEqual(columns[i].name, "SET_NO")) continue;
        }
        check(temp_->replaceAt(i, blankOf(columns[i])));
    }
}

// Writes only the key and the two "either" defaults; the remaining columns must already have been
// blanked by the caller.
void FeeEditor::startEntry(int set, FeeType type, int number) {
    check(temp_->replace({{"SET_NO", Value::number(set)},
                          {"FEETYPE", Value::number(static_cast<int>(type))},
                          {"FEE_NO", Value::number(number)},
                          {"PART_NO", Value::number(1)},
                          {"WHEN", Value::number(kPaidEither)},
                          {"AFTER", Value::number(kFollowsEither)}}));
}

void FeeEditor::GetNewFee(FeeType type, int number) {
    const int keepSet = set();
    blankTemp(true);
    startEntry(keepSet, type, number);
}

// Copies the period fields of the scratch row into every undeleted row of the same set, so all
// entries of a set share the same periods.
void FeeEditor::SaveDefMatRen(bool changed) {
    if (!changed) return;
    std::vector<dbf::FieldAssignment> periods;
    for (const char* field : kPeriodFields)
        periods.push_back({field, core::fieldOf(*temp_, field)});
    const int ofSet = set();
    // Record numbers are gathered before anything is written, so the scan does not run over rows
    // that are changing under it.
    std::vector<uint32_t> rows;
    for (dbf::Status s = fees_.goTop(); s && !fees_.eof(); s = fees_.skip(1))
        if (!fees_.deleted() && intOf(fees_, "SET_NO") == ofSet) rows.push_back(fees_.recno());
    // Each row under its automatic record lock: locked, read afresh, changed and written through.
    for (uint32_t recno : rows) {
        check(fees_.goTo(recno));
        if (fees_.deleted()) continue;  // deleted meanwhile by another station
        check(fees_.replace(periods));
    }
    check(fees_.flush());
}

// A set counts as present when its first markup entry is stored. Set 3 can be started only if set
// 2 has one; a refusal leaves the scratch row on the entry shown before.
EntryChange FeeEditor::SETNOCV(int set) {
    if (GetFee(feeKey(set, 1, 1))) return EntryChange::Loaded;
    // Set 1 has no set before it: it can always be started.
    if (set > 1 && !stored(feeKey(set - 1, 1, 1))) return EntryChange::Refused;
    blankTemp(false);
    startEntry(set, FeeType::Markup, 1);
    return EntryChange::Started;
}

// Keeps numbers free of gaps within a set and type: with 1 and 2 stored, 3 can be started but 4 is
// refused.
EntryChange FeeEditor::FeeNoC(int number) {
    const int onSet = set();
    const int ofType = static_cast<int>(type());
    if (GetFee(feeKey(onSet, ofType, number))) return EntryChange::Loaded;
    if (number > 1 && !stored(feeKey(onSet, ofType, number - 1))) return EntryChange::Refused;
    GetNewFee(type(), number);
    return EntryChange::Started;
}

// Switching off also clears the category, its description and PER_UNIT, so no stale values are
// saved with a general fee. When the chooser returns no code, the description is blanked too
// instead of taking whatever tempdesc0 holds.
void FeeEditor::CatSpcfc(bool on) {
    if (!on) {
        check(temp_->replace({{"CAT_SPCFC", Value::logical(false)},
                              {"ITEM_CAT", Value::character("")},
                              {"FEE_DESC", Value::character("")},
                              {"PER_UNIT", Value::logical(false)}}));
        return;
    }
    const std::string code = category(state_, false);
    check(temp_->replace(
        {{"CAT_SPCFC", Value::logical(true)},
         {"ITEM_CAT", Value::character(code)},
         {"FEE_DESC", Value::character(code.empty() ? std::string() : state_.trx.tempdesc0)}}));
}

// Saves when what is 1, otherwise deletes. True means the entry is gone or was never stored; a
// save or a refused delete returns false.
bool FeeEditor::DelSave(int what) {
    if (what == 1) {
        (void)SaveFee();
        return false;
    }
    const int onSet = set();
    const int ofType = static_cast<int>(type());
    const int num = number();
    const int part = intOf(*temp_, "PART_NO");
    if (!stored(key())) return true;
    if (type() == FeeType::OtherFee && part < 9 && stored(feeKey(onSet, ofType, num, part + 1))) {
        state_.ui().beep();
        core::MBox(state_.ui(), QStringLiteral("Only the last part of this fee can be deleted!"),
                   kNotice);
        return false;
    }
    // Deleting from the middle would leave a gap that FeeNoC's numbering rule does not allow: with
    // 3 stored, entry 2 has to stay until 3 is deleted.
    if (num < 9 && stored(feeKey(onSet, ofType, num + 1, part))) {
        state_.ui().beep();
        core::MBox(
            state_.ui(),
            QStringLiteral("Only the last ") +
                (type() == FeeType::Markup ? QStringLiteral("PawnMarkup") : QStringLiteral("Fee")) +
                QStringLiteral(" entry can be deleted!"),
            kNotice);
        return false;
    }
    // The search is repeated because the tests above looked for other keys and moved the record
    // pointer off this row.
    if (stored(key())) {  // positions FEES on the row
        check(fees_.deleteRow());
        check(fees_.flush());
    }
    // The scratch row becomes a blank entry with the same number and the set's periods, ready to
    // be entered anew.
    GetNewFee(type(), num);
    return true;
}

void FeeEditor::refuse(FeeField focus, const char* message, bool beep) {
    if (beep) state_.ui().beep();
    core::MBox(state_.ui(), QString::fromLatin1(message), kNotice);
    focus_ = focus;
}

int FeeEditor::SaveFee() {
    focus_ = FeeField::None;
    if (type() == FeeType::Markup) {
        if (amountOf(*temp_, "PERC1") < kLeastPercent) {
            refuse(FeeField::Perc1, "Perc1 must be entered!", false);
            return -1;
        }
        // A negative period counts as entered.
        if (intOf(*temp_, "DEF_MONTHS") == 0 && intOf(*temp_, "DEF_DAYS") == 0) {
            refuse(FeeField::DefaultMonths, "Pawn default months/days must be entered!", false);
            return -2;
        }
    } else if (amountOf(*temp_, "FEE_VAL") < kLeastFee ||
               blankText(core::fieldOf(*temp_, "FEE_NAME").bytes())) {
        refuse(FeeField::FeeAmount, "FeeName and FeeAmount required.", false);
        return -3;
    }
    // A negative period would walk the charge dates backwards and never reach the end.
    if (intOf(*temp_, "PERIOD") < 0) {
        refuse(FeeField::PeriodLength, "Time period unit not specified.", true);
        return -4;
    }
    if (intOf(*temp_, "PERIOD") > 0) {
        if (intOf(*temp_, "TIME_UNIT") == 0) {
            refuse(FeeField::DaysChoice, "Time period unit not specified.", true);
            return -4;
        }
        if (intOf(*temp_, "PRORATE") < 1) {
            refuse(FeeField::ProrateUnit, "Prorate value not specified.", true);
            return -5;
        }
    }
    if (type() == FeeType::OtherFee) {
        const Value amount = core::fieldOf(*temp_, "FEE_VAL");
        const bool percent = core::logicalOf(*temp_, "PERC_FEE");
        const Value none = Value::fromDecimal(Amount());
        check(temp_->replace(
            {{"PERC1", percent ? amount : none}, {"MIN_AMT", percent ? none : amount}}));
    }
    std::string flags = core::fieldOf(*temp_, "FLAGS").bytes();
    flags = core::SetCBit(state_.ui(), kNoSkipBit, flags, core::logicalOf(*temp_, "NO_SKIP"));
    flags =
        core::SetCBit(state_.ui(), kCumulativeBit, flags, core::logicalOf(*temp_, "CUMULATIVE"));
    check(temp_->replace("FLAGS", Value::character(flags)));
    writeEntry();
    return 1;
}

// Stops at feesFieldCount_, since the editing columns after it do not exist in the fee table.
std::vector<dbf::FieldAssignment> FeeEditor::entryFields() const {
    std::vector<dbf::FieldAssignment> fields;
    const auto& columns = fees_.columns();
    for (size_t i = 0; i < feesFieldCount_; ++i) {
        auto value = temp_->field(i);
        check(value.status());
        fields.push_back({columns[i].name, *value});
    }
    return fields;
}

// Under one short file lock: the key's row overwritten, else the first deleted row reused, else a
// row appended; written through in a unit of work before the lock goes, so two stations never
// share a row and a failed write or flush is raised with the row as it was.
void FeeEditor::writeEntry() {
    const auto fields = entryFields();
    SaveScope scope(state_, fees_);
    uint32_t recno = 0;  // none: a new row
    if (stored(key())) {
        recno = fees_.recno();
    } else {
        check(fees_.setFilter(""));
        auto deleted = fees_.locate("DELETED()");
        check(deleted.status());
        if (*deleted) recno = fees_.recno();
    }
    core::UnitOfWork unit(state_, "The fee entry being saved");
    if (recno != 0) {
        unit.change(fees_.alias(), recno, [&](dbf::WorkArea& row) {
            check(row.replace(fields));
            if (row.deleted()) check(row.recall());
            return true;
        });
    } else {
        dbf::Record values;
        for (const auto& field : fields)
            values.set(field.field, field.value);
        unit.append(fees_.alias(), values);
    }
    (void)unit.run();  // the row is found under the file lock: never gone
    check(fees_.goTo(recno != 0 ? recno : unit.appended(0)));
}

void FeeEditor::DemoFeeNotice() {
    if (!core::logicalOf(params_, "DEMO")) return;
    core::MBox(state_.ui(),
               QStringLiteral("The initial demo is setup with TimePeriod#1 with 20% PawnMarkup per "
                              "30 days or portion, \n"
                              "AND OtherFees with a conditional $3.00 lost ticket fee.\n"
                              "If this is different from your needs, you will need to change or "
                              "delete some or all of the interest/f0ees. This part has to be setup "
                              "carefully and correctly, otherwise your pawn % markup and/or other "
                              "fees charges will be incorrect."),
               kNotice);
}

int FeeEditor::graceDays() const {
    return intOf(params_, "GRACE_DAYS");
}

void FeeEditor::setGraceDays(int days) {
    check(params_.replace("GRACE_DAYS", Value::number(days)));
}

bool FeeEditor::paramsBit(int bit) const {
    return core::CBit(bit, core::fieldOf(params_, "FLAGS").bytes());
}

// Reads the whole flag string, changes one bit and writes it back, which leaves the other settings
// in it as they were.
void FeeEditor::setParamsBit(int bit, bool on) {
    const std::string flags = core::fieldOf(params_, "FLAGS").bytes();
    check(params_.replace("FLAGS", Value::character(core::SetCBit(state_.ui(), bit, flags, on))));
}

}  // namespace kelvora::config
