#include "config/fees_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "config/fee_amount.h"
#include "config/holidays_form.h"
#include "config/workstation_tables.h"
#include "core/library_tables.h"
#include "core/messages.h"
#include "core/open_dats.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/workarea_stack.h"
#include "platform/os/code_page.h"

namespace kelvora::config {

namespace {

using dbf::Value;

// Tab positions, fixed by the order of the addTab calls in buildShared; the two must change
// together.
constexpr int kMarkupPage = 0;
constexpr int kOtherPage = 1;

// The result of the parse is dereferenced without a test, so a mask passed here has to be one that
// NumberMask accepts.
ui::MaskedNumberEdit* masked(const char* mask, QWidget* parent) {
    return new ui::MaskedNumberEdit(*ui::NumberMask::parse(QString::fromLatin1(mask)), parent);
}

// The period fields may be typed negative (the form then tells why it refuses them); every other
// box here refuses a sign.
ui::MaskedNumberEdit* maskedWithSign(const char* mask, QWidget* parent) {
    return new ui::MaskedNumberEdit(
        ui::NumberMask::parse(QString::fromLatin1(mask))->allowingSign(), parent);
}

// Decodes the stored bytes and takes blanks off both ends, so the padding of a fixed-width field
// does not show up in a text box.
QString textOf(const dbf::WorkArea& area, const char* field) {
    return os::decodeText(core::fieldOf(area, field).bytes()).trimmed();
}

// A choice stored as a number (paid on, follows, unit).
int choiceOf(const dbf::WorkArea& area, const char* field) {
    return static_cast<int>(core::numberOf(area, field));
}

// A field's number into its box, exact.
void showField(ui::MaskedNumberEdit* box, const dbf::WorkArea& area, const char* field) {
    const QSignalBlocker block(box);
    box->setDecimalValue(core::decimalOf(area, field));
}

// The checkboxes of this form are connected through clicked, which setChecked does not emit; the
// block holds back toggled as well, should a handler be connected to it.
void setChecked(QCheckBox* box, bool on) {
    const QSignalBlocker block(box);
    box->setChecked(on);
}

void setChoice(ui::OptionGroup* group, int choice) {
    const QSignalBlocker block(group);
    group->setChoice(choice);
}

// Without the block, putting the old number back after a refusal would call setChanged or
// numberChanged again from inside itself.
void spinTo(ui::RangeSpinBox* spin, int value) {
    const QSignalBlocker block(spin);
    spin->setValue(value);
}

// A box's number, exact (amounts and rates; the counts are whole numbers in it).
Value exact(const ui::MaskedNumberEdit& box) {
    return Value::fromDecimal(amountOf(box));
}

QLabel* label(const char* text, QWidget* parent) {
    return new QLabel(QString::fromLatin1(text), parent);
}

}  // namespace

FeesForm::FeesForm(core::RunState& state, FeeEditor& editor) : state_(state), editor_(editor) {
    setObjectName(QStringLiteral("fees"));
    setWindowTitle(QStringLiteral("Pawn % markup and other fees"));
    setDecoration({.closeBox = false});
    setHotKeyPolicy(ui::HotKeyPolicy::SaveWithoutClearing);
    buildShared();
    // The handlers are connected before the first showEntry. That is possible because showEntry
    // fills the connected controls with their signals blocked.
    connectControls();
    setEscapeButton(exitButton);
    setBypassesValidation(exitButton);
    showEntry();
    setNewMark(false);
}

void FeesForm::buildShared() {
    auto* layout = new QGridLayout(this);
    setSpin = new ui::RangeSpinBox(this);
    setSpin->setRange(1, 9);
    layout->addWidget(label("Set#:", this), 0, 0);
    layout->addWidget(setSpin, 0, 1);

    const char* lines[3] = {"Default =", "Maturity =", "Renewal ="};
    for (int line = 0; line < 3; ++line) {
        auto* row = new QHBoxLayout;
        row->addWidget(label(lines[line], this));
        periodBoxes[line * 2] = maskedWithSign("####", this);
        periodBoxes[line * 2 + 1] = maskedWithSign("####", this);
        row->addWidget(periodBoxes[line * 2]);
        row->addWidget(label("months +", this));
        row->addWidget(periodBoxes[line * 2 + 1]);
        if (line < 2) {
            row->addWidget(label("days", this));
        } else {
            row->addWidget(label("days +", this));
            graceBox = masked("###", this);
            row->addWidget(graceBox);
            row->addWidget(label("grace", this));
        }
        layout->addLayout(row, 1 + line, 0, 1, 4);
    }
    calcBeforeDefaultBox = new QCheckBox(QStringLiteral("Calc before default date"), this);
    renewFromTrxDateBox = new QCheckBox(QStringLiteral("Renew from TrxDate"), this);
    layout->addWidget(calcBeforeDefaultBox, 4, 0, 1, 2);
    layout->addWidget(renewFromTrxDateBox, 4, 2);
    layout->addWidget(label("(Universal)", this), 4, 3);

    pages = new QTabWidget(this);
    pages->addTab(buildMarkupPage(), QStringLiteral("Pawn Markup %"));
    pages->addTab(buildOtherPage(), QStringLiteral("Other Fees"));
    // The period's entry beside the pages: the editor fits the smallest screen.
    auto* middle = new QHBoxLayout;
    layout->addLayout(middle, 5, 0, 1, 4);
    middle->addWidget(pages);
    auto* entry = new QGridLayout;
    middle->addLayout(entry);
    entry->setRowStretch(6, 1);  // its rows at the top

    numberLabel_ = label("Time Period #", this);
    numberSpin = new ui::RangeSpinBox(this);
    numberSpin->setRange(1, 9);
    newLabel_ = label("NEW", this);
    entry->addWidget(numberLabel_, 0, 0);
    entry->addWidget(numberSpin, 0, 1);
    entry->addWidget(newLabel_, 0, 2);

    paidOn = new ui::OptionGroup(Qt::Horizontal, this);
    for (const char* caption : {"Renewal", "Redemption", "Either", "Conditional"})
        paidOn->addOption(QString::fromLatin1(caption));
    follows = new ui::OptionGroup(Qt::Horizontal, this);
    for (const char* caption : {"Pawn only", "Renewal only", "Either"})
        follows->addOption(QString::fromLatin1(caption));
    entry->addWidget(label("It is paid on:", this), 1, 0);
    entry->addWidget(paidOn, 1, 1, 1, 3);
    entry->addWidget(label("It must follow a:", this), 2, 0);
    entry->addWidget(follows, 2, 1, 1, 3);

    noSkipBox = new QCheckBox(QStringLiteral("No-Skip"), this);
    prorAfterBox = masked("#####.##", this);
    periodBox = maskedWithSign("###", this);
    prorateBox = masked("###", this);
    unitGroup = new ui::OptionGroup(Qt::Horizontal, this);
    unitGroup->addOption(QStringLiteral("Days"));
    unitGroup->addOption(QStringLiteral("Months"));
    entry->addWidget(noSkipBox, 3, 0);
    entry->addWidget(label("ProrateAfter $", this), 3, 1);
    entry->addWidget(prorAfterBox, 3, 2);
    entry->addWidget(label("PeriodLength:", this), 4, 0);
    entry->addWidget(periodBox, 4, 1);
    entry->addWidget(label("Period Unit:", this), 4, 2);
    entry->addWidget(unitGroup, 4, 3);
    entry->addWidget(label("ProrateUnit:", this), 5, 0);
    entry->addWidget(prorateBox, 5, 1);

    saveButton = new QPushButton(QStringLiteral("Save entry"), this);
    deleteButton = new QPushButton(QStringLiteral("Delete"), this);
    closedDaysButton =
        new QPushButton(QStringLiteral("Due Dates on holidays or closing days"), this);
    exitButton = new QPushButton(QStringLiteral("Exit"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveButton);
    buttons->addWidget(deleteButton);
    buttons->addWidget(label("(Last entry only)", this));
    buttons->addWidget(closedDaysButton);
    buttons->addWidget(exitButton);
    layout->addLayout(buttons, 12, 0, 1, 4);
}

// The page starts without a parent. addTab in buildShared hands it to the tab widget, which from
// then on owns it and the controls on it.
QWidget* FeesForm::buildMarkupPage() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    const char* names[4] = {"Perc1", "Perc2", "Perc3", "Perc4"};
    for (int i = 0; i < 4; ++i) {
        percBoxes[i] = masked("#####.####", page);
        layout->addWidget(label(names[i], page), i, 0);
        layout->addWidget(percBoxes[i], i, 1);
        // Rates 1 to 3 get an amount box at their right and the fourth gets none, which matches
        // the three AMT fields beside four PERC fields.
        if (i < 3) {
            amtBoxes[i] = masked("#####.##", page);
            layout->addWidget(label("to amount", page), i, 2);
            layout->addWidget(amtBoxes[i], i, 3);
        }
    }
    minBox = masked("#####.##", page);
    maxBox = masked("#####.##", page);
    prorMinBox = new QCheckBox(QStringLiteral("Prorate MinMarkup"), page);
    prorMaxBox = new QCheckBox(QStringLiteral("Prorate MaxMarkup"), page);
    cumulativeBox = new QCheckBox(QStringLiteral("Cumulative"), page);
    noteEdit = new ui::MemoEdit(page);
    layout->addWidget(label("MinMarkup $", page), 4, 0);
    layout->addWidget(minBox, 4, 1);
    layout->addWidget(prorMinBox, 4, 2, 1, 2);
    layout->addWidget(label("MaxMarkup $", page), 5, 0);
    layout->addWidget(maxBox, 5, 1);
    layout->addWidget(prorMaxBox, 5, 2, 1, 2);
    layout->addWidget(cumulativeBox, 6, 0);
    layout->addWidget(label("Your note:", page), 7, 0);
    layout->addWidget(noteEdit, 7, 1, 2, 3);
    return page;
}

QWidget* FeesForm::buildOtherPage() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    feeValBox = masked("#####.##", page);
    percFeeBox = new QCheckBox(QStringLiteral("%"), page);
    feeNameBox = new ui::TextBox(page);
    // 30 is the width of FEE_NAME in the FEES table.
    feeNameBox->setMaxLength(30);
    feeNameBox->setTrimOnLeave(true);
    feeNameBox->setSelectOnEntry(true);
    catSpcfcBox = new QCheckBox(QStringLiteral("CategorySpecific"), page);
    catDescBox = new ui::TextBox(page);
    // For display only: the description is set by the editor's CatSpcfc, and takeEntry does not
    // read this box.
    catDescBox->setEnabled(false);
    perUnitBox = new QCheckBox(QStringLiteral("PerUnit"), page);
    layout->addWidget(label("FeeAmount $", page), 0, 0);
    layout->addWidget(feeValBox, 0, 1);
    layout->addWidget(percFeeBox, 0, 2);
    layout->addWidget(label("Feee Name:", page), 1, 0);
    layout->addWidget(feeNameBox, 1, 1, 1, 2);
    layout->addWidget(catSpcfcBox, 2, 0);
    layout->addWidget(catDescBox, 2, 1, 1, 2);
    layout->addWidget(perUnitBox, 3, 0);
    return page;
}

void FeesForm::connectControls() {
    connect(setSpin, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { setChanged(static_cast<int>(v)); });
    connect(numberSpin, &QDoubleSpinBox::valueChanged, this,
            [this](double v) { numberChanged(static_cast<int>(v)); });
    connect(pages, &QTabWidget::currentChanged, this, &FeesForm::pageChanged);
    for (int i = 0; i < 6; ++i)
        addField(periodBoxes[i], ui::FieldRule{.gotFocus = {},
                                               .valid =
                                                   [this, i] {
                                                       periodLeft(i);
                                                       return true;
                                                   },
                                               .when = {}});
    connect(graceBox, &ui::MaskedNumberEdit::valueChanged, this, [this] {
        editor_.setGraceDays(static_cast<int>(graceBox->decimalValue().toInteger().value_or(0)));
    });
    connect(calcBeforeDefaultBox, &QCheckBox::clicked, this, [this](bool on) {
        editor_.setParamsBit(static_cast<int>(ParamsFlag::CalcBeforeDefaultDate), on);
    });
    connect(renewFromTrxDateBox, &QCheckBox::clicked, this, [this](bool on) {
        editor_.setParamsBit(static_cast<int>(ParamsFlag::RenewFromTrxDate), on);
    });
    connect(catSpcfcBox, &QCheckBox::clicked, this, &FeesForm::categoryClicked);
    connect(saveButton, &QPushButton::clicked, this, &FeesForm::save);
    connect(deleteButton, &QPushButton::clicked, this, &FeesForm::remove);
    connect(closedDaysButton, &QPushButton::clicked, this,
            [this] { holidays(state_, editor_.params()); });
    connect(exitButton, &QPushButton::clicked, this, [this] { done(0); });
}

// Answers from the flag and not from the label, since QWidget::isVisible is also false while the
// form itself is not on screen.
bool FeesForm::newMarkShown() const {
    return newMark_;
}

FeeType FeesForm::page() const {
    return pages->currentIndex() == kOtherPage ? FeeType::OtherFee : FeeType::Markup;
}

QString FeesForm::numberCaption() const {
    return numberLabel_->text();
}

void FeesForm::setNewMark(bool shown) {
    newMark_ = shown;
    newLabel_->setVisible(shown);
}

// Brings the tab, the number's caption and the choices for payment into line with an entry type,
// without loading anything.
void FeesForm::followPage(FeeType type) {
    const bool other = type == FeeType::OtherFee;
    {
        // An unblocked currentChanged would run pageChanged, which loads number 1 of that type
        // over the entry being shown.
        const QSignalBlocker block(pages);
        pages->setCurrentIndex(other ? kOtherPage : kMarkupPage);
    }
    numberLabel_->setText(other ? QStringLiteral("Other Fee #") : QStringLiteral("Time Period #"));
    // Conditional is offered for other fees only. It is hidden and not removed, so the option
    // numbers stay as they are.
    paidOn->option(kPaidConditional)->setVisible(other);
}

void FeesForm::showEntry() {
    const dbf::WorkArea& t = editor_.temp();
    spinTo(setSpin, editor_.set());
    spinTo(numberSpin, editor_.number());
    for (int i = 0; i < 6; ++i)
        showField(periodBoxes[i], t, kPeriodFields[i]);
    {
        const QSignalBlocker block(graceBox);
        graceBox->setDecimalValue(dbf::Decimal(editor_.graceDays()));
    }
    setChecked(calcBeforeDefaultBox,
               editor_.paramsBit(static_cast<int>(ParamsFlag::CalcBeforeDefaultDate)));
    setChecked(renewFromTrxDateBox,
               editor_.paramsBit(static_cast<int>(ParamsFlag::RenewFromTrxDate)));
    const char* percs[4] = {"PERC1", "PERC2", "PERC3", "PERC4"};
    const char* amts[3] = {"AMT1", "AMT2", "AMT3"};
    for (int i = 0; i < 4; ++i)
        showField(percBoxes[i], t, percs[i]);
    for (int i = 0; i < 3; ++i)
        showField(amtBoxes[i], t, amts[i]);
    showField(minBox, t, "MIN_AMT");
    showField(maxBox, t, "MAX_AMT");
    setChecked(prorMinBox, core::logicalOf(t, "PROR_MIN"));
    setChecked(prorMaxBox, core::logicalOf(t, "PROR_MAX"));
    setChecked(cumulativeBox, core::logicalOf(t, "CUMULATIVE"));
    const QString name = textOf(t, "FEE_NAME");
    {
        const QSignalBlocker a(noteEdit), b(feeNameBox);
        noteEdit->setPlainText(name);
        feeNameBox->setText(name);
        catDescBox->setText(textOf(t, "FEE_DESC"));
    }
    showField(feeValBox, t, "FEE_VAL");
    setChecked(percFeeBox, core::logicalOf(t, "PERC_FEE"));
    setChecked(catSpcfcBox, core::logicalOf(t, "CAT_SPCFC"));
    setChecked(perUnitBox, core::logicalOf(t, "PER_UNIT"));
    setChoice(paidOn, choiceOf(t, "WHEN"));
    setChoice(follows, choiceOf(t, "AFTER"));
    setChecked(noSkipBox, core::logicalOf(t, "NO_SKIP"));
    showField(prorAfterBox, t, "PROR_AFTER");
    showField(periodBox, t, "PERIOD");
    setChoice(unitGroup, choiceOf(t, "TIME_UNIT"));
    showField(prorateBox, t, "PRORATE");
    followPage(editor_.type());
}

void FeesForm::takeEntry() {
    dbf::WorkArea& t = editor_.temp();
    std::vector<dbf::FieldAssignment> values;
    for (int i = 0; i < 6; ++i)
        values.push_back({kPeriodFields[i], exact(*periodBoxes[i])});
    const char* percs[4] = {"PERC1", "PERC2", "PERC3", "PERC4"};
    const char* amts[3] = {"AMT1", "AMT2", "AMT3"};
    for (int i = 0; i < 4; ++i)
        values.push_back({percs[i], exact(*percBoxes[i])});
    for (int i = 0; i < 3; ++i)
        values.push_back({amts[i], exact(*amtBoxes[i])});
    const bool other = editor_.type() == FeeType::OtherFee;
    const QString name = other ? feeNameBox->value() : noteEdit->toPlainText();
    values.insert(values.end(), {
                                    {"MIN_AMT", exact(*minBox)},
                                    {"MAX_AMT", exact(*maxBox)},
                                    {"PROR_MIN", Value::logical(prorMinBox->isChecked())},
                                    {"PROR_MAX", Value::logical(prorMaxBox->isChecked())},
                                    {"CUMULATIVE", Value::logical(cumulativeBox->isChecked())},
                                    {"FEE_NAME", Value::character(os::encodeText(name))},
                                    {"FEE_VAL", exact(*feeValBox)},
                                    {"PERC_FEE", Value::logical(percFeeBox->isChecked())},
                                    {"CAT_SPCFC", Value::logical(catSpcfcBox->isChecked())},
                                    {"PER_UNIT", Value::logical(perUnitBox->isChecked())},
                                    {"WHEN", Value::number(paidOn->choice())},
                                    {"AFTER", Value::number(follows->choice())},
                                    {"NO_SKIP", Value::logical(noSkipBox->isChecked())},
                                    {"PROR_AFTER", exact(*prorAfterBox)},
                                    {"PERIOD", exact(*periodBox)},
                                    {"TIME_UNIT", Value::number(unitGroup->choice())},
                                    {"PRORATE", exact(*prorateBox)},
                                });
    core::check(t.replace(values));
}

// The spin box shows the new set before the editor has agreed to it, and the cursor still holds
// the old one. With sets 1 and 2 stored and 2 on screen, choosing 4 would leave a gap at 3, so the
// editor refuses and the box goes back to 2.
void FeesForm::setChanged(int set) {
    takeEntry();
    const EntryChange change = editor_.SETNOCV(set);
    if (change == EntryChange::Refused) {
        // A set after a gap: the set chooser and the charges expect sets without gaps.
        state_.ui().beep();
        spinTo(setSpin, editor_.set());
        return;
    }
    setNewMark(change == EntryChange::Started);
    showEntry();
}

// Follows the path of setChanged for the entry number. A refusal needs no redraw, because apart
// from the spin box the controls still show the entry the cursor holds, with what was typed.
void FeesForm::numberChanged(int number) {
    takeEntry();
    const EntryChange change = editor_.FeeNoC(number);
    if (change == EntryChange::Refused) {
        state_.ui().beep();
        spinTo(numberSpin, editor_.number());
        return;
    }
    setNewMark(change == EntryChange::Started);
    showEntry();
}

void FeesForm::pageChanged(int index) {
    const FeeType type = index == kOtherPage ? FeeType::OtherFee : FeeType::Markup;
    // Other fees need the set's first markup period stored: for set 2 that is 2 × 1000 + 1 × 100 +
    // 1 × 10 + 1 = 2111. A markup entry that is on screen but not saved does not count.
    if (type == FeeType::OtherFee && !editor_.stored(feeKey(editor_.set(), 1, 1))) {
        core::MBox(state_.ui(), QStringLiteral("Enter PawnMarkup % rates first!"),
                   QStringLiteral("Notice!"));
        // The tab has moved by the time this handler runs, so it is put back to the type in the
        // cursor, with the signal blocked.
        followPage(editor_.type());
        return;
    }
    // An unsaved entry on screen is dropped, as Exit drops one.
    takeEntry();
    // A page opens at its entry number 1, whatever number was shown on the other page.
    const bool loaded = editor_.GetFee(feeKey(editor_.set(), static_cast<int>(type), 1));
    // GetFee changes nothing when it finds no row, so the cursor still holds the old set and the
    // periods just taken from the boxes, which GetNewFee keeps for the new entry.
    if (!loaded) editor_.GetNewFee(type, 1);
    setNewMark(!loaded);
    showEntry();
}

void FeesForm::save() {
    takeEntry();
    // 1 is the one result that means stored. After a refusal the boxes keep what was typed, there
    // is no redraw, and the focus goes to the field the editor names.
    if (editor_.SaveFee() == 1) {
        setNewMark(false);
        showEntry();
        return;
    }
    focusOn(editor_.refusedFocus());
}

void FeesForm::remove() {
    takeEntry();
    // 2 asks for the deletion. When the result is false, the window and the NEW mark stay as they
    // are.
    if (editor_.DelSave(2)) {
        setNewMark(true);
        showEntry();
    }
}

// The controls are taken first because showEntry redraws all of them from the cursor; without
// that, clicking the box would wipe out what was typed since the last exchange.
void FeesForm::categoryClicked(bool on) {
    takeEntry();
    editor_.CatSpcfc(on);
    showEntry();
}

void FeesForm::periodLeft(int box) {
    // Passing through a period box without changing it ends here, so it writes nothing to the
    // table.
    if (!changedSinceGotFocus(periodBoxes[box])) return;
    // SaveDefMatRen copies the six periods from the cursor, so the changed box has to be in it
    // first. The change reaches the set's rows now, without Save entry.
    takeEntry();
    editor_.SaveDefMatRen(true);
}

void FeesForm::focusOn(FeeField field) {
    switch (field) {
        case FeeField::Perc1:
            percBoxes[0]->setFocus();
            break;
        case FeeField::DefaultMonths:
            periodBoxes[0]->setFocus();
            break;
        case FeeField::FeeAmount:
            feeValBox->setFocus();
            break;
        case FeeField::PeriodLength:
            periodBox->setFocus();
            break;
        case FeeField::DaysChoice:
            unitGroup->option(kUnitDays)->setFocus();
            break;
        case FeeField::ProrateUnit:
            prorateBox->setFocus();
            break;
        case FeeField::None:
            break;
    }
}

void fees(core::RunState& state, dbf::WorkArea& params) {
    // Borrowed from a free area: giving FEES back then puts no pointer back on the caller's
    // PARAMS row, which would commit its pending edit.
    core::SelectionKeeper keep(state.db());
    state.db().selectFree();
    // The area UseFile leaves selected is taken as FEES further down, so nothing between may
    // change the selection.
    core::UseFile(state, "FEES", "feeseq");
    // Declared after `keep` and so destroyed before it: FEES is given back first, then the
    // caller's selection returns. This also holds when the form or the editor throws.
    struct GiveBack {
        core::RunState& state;
        ~GiveBack() {
            try {
                core::EndFile(state, "FEES");
            } catch (...) {
                // Giving back while a failure unwinds: the failure is what gets reported.
            }
        }
    } giveBack{state};
    dbf::WorkArea& table = *state.db().selected();
    FeeEditor editor(state, table, params);
    editor.open();
    editor.DemoFeeNotice();
    {
        // The inner block destroys the form before close() ends FeesTemp, which the form's methods
        // reach through the editor.
        FeesForm form(state, editor);
        state.ui().runModal(form);
    }
    editor.close();
    // The filter is set again so that noteMarkupSetMax gets the table with deleted rows hidden.
    core::check(table.setFilter("!DELETED()"));
    core::noteMarkupSetMax(state, table);
}

}  // namespace kelvora::config
