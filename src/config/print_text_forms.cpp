#include "config/print_text_forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "config/trxparam_table.h"
#include "config/workstation_tables.h"
#include "core/bit_flags.h"
#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "core/workarea_stack.h"
#include "platform/os/code_page.h"
#include "platform/ui/ui.h"

namespace kelvora::config {

namespace {

constexpr int kFlagBit = static_cast<int>(ParamsFlag::FourDigitYearsShortColours);

// Table text is code-page bytes and screen text is a QString. This function and stored below are
// the two directions, and text must pass through one of them whenever it crosses.
QString shown(const std::string& bytes) {
    return os::decodeText(bytes);
}
std::string stored(const QString& text) {
    return os::encodeText(text);
}

QLabel* label(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

// Item i of the box is choices[i], and the handlers turn the current index back into a row that
// way. They must therefore index the same list the box was filled from.
QComboBox* choiceOf(const std::array<PrintTextChoice, 10>& choices, QWidget* parent) {
    auto* box = new QComboBox(parent);
    for (const PrintTextChoice& c : choices)
        box->addItem(QString::fromLatin1(c.caption));
    return box;
}

// The lambda keeps the anchor as a bare pointer, so it must outlive the button, as a string
// literal does. The form is the context of the connection, which therefore ends with it, and a
// form without a ui ignores the click.
QPushButton* helpButtonFor(ui::Form& form, const char* anchor) {
    auto* button = new QPushButton(QStringLiteral("Help"), &form);
    QObject::connect(button, &QPushButton::clicked, &form, [&form, anchor]() {
        if (form.ui() != nullptr)
            form.ui()->showHelp(QString::fromLatin1(kParamsHelpTopic), QString::fromLatin1(anchor));
    });
    return button;
}

// A FLAGS value of a type other than character counts as an empty string.
std::string flagsOf(dbf::WorkArea& params) {
    const dbf::Value value = core::fieldOf(params, "FLAGS");
    return value.type() == dbf::ValueType::Character ? value.bytes() : std::string();
}

}  // namespace

// Pairs of caption and row key. The keys are padded with blanks to six characters, so "Buy" is
// followed by three.
const std::array<PrintTextChoice, 10>& customerAndTitleChoices() {
    static const std::array<PrintTextChoice, 10> choices = {{{"Sale", "Sale  "},
                                                             {"Buy", "Buy   "},
                                                             {"LayAway", "LayAw "},
                                                             {"LayAway Pmt.", "LaPmt "},
                                                             {"Pawn", "Pawn  "},
                                                             {"Pawn Payment", "Paymt "},
                                                             {"Principal Pmt.", "PrPmt "},
                                                             {"Redeem", "Redeem"},
                                                             {"LayAway Sale", "LaSale"},
                                                             {"Refund", "Refund"}}};
    return choices;
}

// The same ten keys as in customerAndTitleChoices, but with some other captions and two places
// swapped: index 6 is "Redeem" here and "PrPmt " there, index 7 the reverse. An index is therefore
// good only for the list its box was filled from.
const std::array<PrintTextChoice, 10>& summaryChoices() {
    static const std::array<PrintTextChoice, 10> choices = {{{"Sale", "Sale  "},
                                                             {"Buy", "Buy   "},
                                                             {"LayAway", "LayAw "},
                                                             {"LayAway Pmt.", "LaPmt "},
                                                             {"Pawn", "Pawn  "},
                                                             {"Pawn Payment", "Paymt "},
                                                             {"PawnRedeem", "Redeem"},
                                                             {"Principal Payment", "PrPmt "},
                                                             {"LayAwaySale", "LaSale"},
                                                             {"Refund", "Refund"}}};
    return choices;
}

// --- PrintTextRows -------------------------------------------------------------------------------

PrintTextRows::PrintTextRows(core::RunState& state) : state_(state) {
    // The table goes into a free area and its pointer is kept, so later calls do not depend on
    // which area is selected. The keeper puts the caller's selection back when the constructor
    // ends.
    core::SelectionKeeper keep(state.db());
    state.db().selectFree();
    core::UseFile(state, "TRXPARAM", "trx_type");
    area_ = state.db().selected();
}

// Covers a form that goes away without its exit button; after a normal exit giveBack has run and
// this does nothing.
PrintTextRows::~PrintTextRows() {
    try {
        giveBack();
    } catch (...) {
        // Giving back while a failure unwinds: the failure is what gets reported.
    }
}

void PrintTextRows::giveBack() {
    if (given_) return;
    // Set before EndFile, so a failure there is not followed by a second attempt from the
    // destructor. From here on area_ must not be used, which is why the forms make their last put
    // before calling giveBack.
    given_ = true;
    core::SelectionKeeper keep(state_.db());
    core::EndFile(state_, "TRXPARAM");
}

// Leaves the area on the row found, and get and put rely on that: they read or replace the current
// row right after it. A failed seek is raised by the check, while a missing key is just false.
bool PrintTextRows::find(const std::string& key) {
    auto found = area_->seek(dbf::Value::character(trxparamKey(key)));
    core::check(found.status());
    return *found;
}

// Returns each value as text: a numeric 2 becomes "2", with any fraction cut off. An empty result
// can mean a missing row, an empty field or a value of another type.
std::string PrintTextRows::get(const std::string& key, const char* field) {
    if (!find(key)) return {};
    const dbf::Value value = core::fieldOf(*area_, field);
    if (value.type() == dbf::ValueType::Numeric)
        return std::to_string(static_cast<int>(value.number()));
    return value.type() == dbf::ValueType::Character ? value.bytes() : std::string();
}

void PrintTextRows::put(const std::string& key, const char* field, const std::string& value) {
    if (!find(key)) return;  // the rows come with the data folder; none is added here
    core::check(area_->replace(field, dbf::Value::character(value)));
    // Flushed after each put, so an edit does not wait in the area until the form gives the table
    // back.
    core::check(area_->flush());
}

// COPIES is numeric and needs a number value, hence a second overload with the same rule for a
// missing row.
void PrintTextRows::put(const std::string& key, const char* field, int value) {
    if (!find(key)) return;
    core::check(area_->replace(field, dbf::Value::number(value)));
    core::check(area_->flush());
}

// --- paramsc -------------------------------------------------------------------------------------

ParamsCForm::ParamsCForm(core::RunState& state, dbf::WorkArea& params, QWidget* parent)
    : ui::Form(parent), state_(state), params_(params), rows_(state) {
    setObjectName(QStringLiteral("paramsc"));
    setWindowTitle(QStringLiteral("Customer Ticket/Invoice format codes."));
    // There is no close box because the customer title is stored by exit(), which the Exit button
    // calls.
    setDecoration({.closeBox = false});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label(QStringLiteral("Substitution codes:"), this));
    guide = new ui::MemoEdit(this);
    guide->setReadOnly(true);
    // The guide text comes from the table as well: the definitions row keeps it in TITLE_STR, the
    // field that holds the format in the other rows.
    guide->setStoredText(shown(rows_.get(kDefinitionsRow, "TITLE_STR")));
    layout->addWidget(guide);
    nonStandardBox = new QCheckBox(QStringLiteral("Show non-standard"), this);
    layout->addWidget(nonStandardBox);
    emptyNote = label(QStringLiteral("Leave any trx type empty to use the standard format"), this);
    typeChoice = choiceOf(customerAndTitleChoices(), this);
    layout->addWidget(emptyNote);
    layout->addWidget(typeChoice);
    heading = label(QString(), this);
    layout->addWidget(heading);
    formatEdit = new ui::MemoEdit(this);
    layout->addWidget(formatEdit);
    layout->addWidget(label(QStringLiteral("(Use Ctrl-X/V/C/A edit controls.)"), this));
    layout->addWidget(label(QStringLiteral("customer data formats"), this));
    layout->addWidget(label(QStringLiteral("Pawn/Paymt/Redeem/Buy customer title string:"), this));
    titleBox = new ui::TextBox(this);
    // One character less than the field holds, since exit() puts the first character of the stored
    // name back in front of the title.
    titleBox->setMaxLength(kTrxNameWidth - 1);
    const std::string voidName = rows_.get(kStandardRow, "TRXNAME");
    // Shows the name from its second character on: a stored "1Customer" appears as "Customer". A
    // name of one character or none gives an empty box.
    titleBox->setText(shown(voidName.size() > 1 ? voidName.substr(1) : std::string()).trimmed());
    layout->addWidget(titleBox);
    shortColoursBox = new QCheckBox(QStringLiteral("Use only 3 chars for eye/hair color"), this);
    // Set before toggled is connected further down, so showing the bit does not write FLAGS.
    shortColoursBox->setChecked(core::CBit(kFlagBit, flagsOf(params_)));
    layout->addWidget(shortColoursBox);
    auto* buttons = new QHBoxLayout;
    exitButton = new QPushButton(QStringLiteral("Exit"), this);
    helpButton = helpButtonFor(*this, "CustParams");
    buttons->addWidget(exitButton);
    buttons->addWidget(helpButton);
    layout->addLayout(buttons);

    emptyNote->setVisible(false);
    typeChoice->setVisible(false);
    // The form opens on the standard row with the type list hidden, and row_ has a value before
    // the first edit can ask for it.
    showRow(kStandardRow);

    connect(nonStandardBox, &QCheckBox::toggled, this, [this](bool on) {
        emptyNote->setVisible(on);
        typeChoice->setVisible(on);
        if (on) {
            // setCurrentIndex sends no signal when the index is 0 already, so the row is shown by
            // an explicit call and not left to the handler of the list.
            typeChoice->setCurrentIndex(0);
            showRow(customerAndTitleChoices()[0].row);
        } else {
            showRow(kStandardRow);
        }
    });
    connect(typeChoice, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means no selection, and with the checkbox off the standard row stays in
        // the editor whatever the list holds.
        if (nonStandardBox->isChecked() && index >= 0)
            showRow(customerAndTitleChoices()[static_cast<size_t>(index)].row);
    });
    connect(formatEdit, &QPlainTextEdit::textChanged, this, [this]() {
        // setStoredText can raise textChanged too; without the loading_ test, just choosing a type
        // would write to its row.
        if (!loading_) rows_.put(row_, "TITLE_STR", stored(formatEdit->storedText()));
    });
    connect(shortColoursBox, &QCheckBox::toggled, this, [this](bool on) {
        // FLAGS is read afresh, one bit is changed and the whole string goes back, so the other
        // settings kept in it survive.
        const std::string flags = core::SetCBit(state_.ui(), kFlagBit, flagsOf(params_), on);
        core::check(params_.replace("FLAGS", dbf::Value::character(flags)));
    });
    connect(exitButton, &QPushButton::clicked, this, [this]() { exit(); });
}

void ParamsCForm::showRow(const std::string& row) {
    row_ = row;
    heading->setText(row == kStandardRow
                         ? QStringLiteral("Standard Customer Data Format")
                         : shown(core::trimRight(row)) + QStringLiteral(" Customer Data Format"));
    loading_ = true;
    formatEdit->setStoredText(shown(rows_.get(row, "TITLE_STR")));
    loading_ = false;
}

void ParamsCForm::exit() {
    // The first character of the stored name is not on screen, so it is read again and put in
    // front of the title. For an empty name a blank takes its place, which keeps the title
    // starting at the second character, where the constructor looks for it.
    const std::string voidName = rows_.get(kStandardRow, "TRXNAME");
    const std::string first = voidName.empty() ? std::string(" ") : voidName.substr(0, 1);
    rows_.put(kStandardRow, "TRXNAME", first + stored(titleBox->text()));
    // Must follow the last put, which still needs the open table.
    rows_.giveBack();
    done(1);
}

// --- paramsf -------------------------------------------------------------------------------------

ParamsFForm::ParamsFForm(core::RunState& state, QWidget* parent)
    : ui::Form(parent), state_(state), rows_(state) {
    setObjectName(QStringLiteral("paramsf"));
    setWindowTitle(QStringLiteral("Invoce/Bill parameters"));
    setDecoration({.closeBox = false});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label(QStringLiteral("Lower part code guidelines:"), this));
    guide = new ui::MemoEdit(this);
    guide->setReadOnly(true);
    // In this form the guide and the formats live in BVALUE_STR, so the edits here and those of
    // the customer format form touch different fields of the same rows.
    guide->setStoredText(shown(rows_.get(kDefinitionsRow, "BVALUE_STR")));
    layout->addWidget(guide);
    layout->addWidget(label(QStringLiteral("Select Trx Type:"), this));
    typeChoice = choiceOf(summaryChoices(), this);
    layout->addWidget(typeChoice);
    layout->addWidget(label(QStringLiteral("Lower part codes arrangement"), this));
    formatEdit = new ui::MemoEdit(this);
    layout->addWidget(formatEdit);
    layout->addWidget(label(QStringLiteral("Note: Some locations have specific legal language. Do "
                                           "not change from those approved formats."),
                            this));
    layout->addWidget(label(QStringLiteral("(Use Ctrl-X/V/C/A edit controls.)"), this));
    auto* buttons = new QHBoxLayout;
    exitButton = new QPushButton(QStringLiteral("EXIT"), this);
    helpButton = helpButtonFor(*this, "SummaryCodes");
    buttons->addWidget(exitButton);
    buttons->addWidget(helpButton);
    layout->addLayout(buttons);
    setEscapeButton(exitButton);
    // The new list stands at its first item, and this loads the matching row. No handler is
    // connected yet, so it is called directly.
    showRow(summaryChoices()[0].row);

    connect(typeChoice, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) showRow(summaryChoices()[static_cast<size_t>(index)].row);
    });
    connect(formatEdit, &QPlainTextEdit::textChanged, this, [this]() {
        if (!loading_) rows_.put(row_, "BVALUE_STR", stored(formatEdit->storedText()));
    });
    // Nothing is left to write here, since each change of the format went to its row as it was
    // made.
    connect(exitButton, &QPushButton::clicked, this, [this]() {
        rows_.giveBack();
        done(1);
    });
}

void ParamsFForm::showRow(const std::string& row) {
    row_ = row;
    loading_ = true;
    formatEdit->setStoredText(shown(rows_.get(row, "BVALUE_STR")));
    loading_ = false;
}

// --- paramsi -------------------------------------------------------------------------------------

ParamsIForm::ParamsIForm(core::RunState& state, QWidget* parent)
    : ui::Form(parent), state_(state), rows_(state) {
    setObjectName(QStringLiteral("paramsi"));
    setWindowTitle(QStringLiteral("Invoice/Bill Legals and print copies"));
    setDecoration({.closeBox = false});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        label(QStringLiteral("Pawn/Paymt/Redeem Pawnbroker legal title string:"), this));
    legalTitleBox = new ui::TextBox(this);
    // The whole width of the field is free here: unlike the customer title, this text has no
    // character set apart in front.
    legalTitleBox->setMaxLength(kTrxNameWidth);
    legalTitleBox->setTrimOnLeave(true);
    // The legal title is kept in TRXNAME of the definitions row, the field that holds the
    // transaction title in the rows of the list.
    legalTitleBox->setText(shown(rows_.get(kDefinitionsRow, "TRXNAME")).trimmed());
    layout->addWidget(legalTitleBox);
    layout->addWidget(label(QStringLiteral("Click on desired invoice/ticket type"), this));
    typeChoice = choiceOf(customerAndTitleChoices(), this);
    layout->addWidget(typeChoice);
    layout->addWidget(label(QStringLiteral("Transaction Title:"), this));
    layout->addWidget(label(QStringLiteral("(on top of invoice/ticket)"), this));
    titleBox = new ui::TextBox(this);
    titleBox->setMaxLength(kTrxNameWidth);
    layout->addWidget(titleBox);
    layout->addWidget(label(QStringLiteral("Legal footer text:"), this));
    footerEdit = new ui::MemoEdit(this);
    layout->addWidget(footerEdit);
    layout->addWidget(label(QStringLiteral("(CTRL-V inserts clipboard text.)"), this));
    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(new QLabel(QStringLiteral("Print"), this));
    copiesBox = new QSpinBox(this);
    copiesBox->setRange(0, 99);
    copiesRow->addWidget(copiesBox);
    copiesCaption = new QLabel(this);
    copiesRow->addWidget(copiesCaption);
    layout->addLayout(copiesRow);
    layout->addWidget(label(QStringLiteral("(Set to 0 for no printing)"), this));
    auto* buttons = new QHBoxLayout;
    exitButton = new QPushButton(QStringLiteral("Exit"), this);
    helpButton = helpButtonFor(*this, "TitlesLegalsPrint");
    buttons->addWidget(exitButton);
    buttons->addWidget(helpButton);
    layout->addLayout(buttons);
    setEscapeButton(exitButton);
    // Loads the first type before the handlers are connected. The flag selects the caption used at
    // opening.
    showRow(customerAndTitleChoices()[0].row, true);

    connect(typeChoice, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) showRow(customerAndTitleChoices()[static_cast<size_t>(index)].row, false);
    });
    // textEdited is sent for typing but not for setText, so loading_ is a second guard here; the
    // footer and the copies below have signals that also fire when showRow fills them, and depend
    // on it.
    connect(titleBox, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!loading_) rows_.put(row_, "TRXNAME", stored(text));
    });
    connect(footerEdit, &QPlainTextEdit::textChanged, this, [this]() {
        if (!loading_) rows_.put(row_, "TRX_FNOTE", stored(footerEdit->storedText()));
    });
    connect(copiesBox, &QSpinBox::valueChanged, this, [this](int copies) {
        if (!loading_) rows_.put(row_, "COPIES", copies);
    });
    connect(exitButton, &QPushButton::clicked, this, [this]() {
        // The legal title has no handler of its own, so it is stored here, trimmed and whether
        // changed or not, while the table is still open.
        rows_.put(kDefinitionsRow, "TRXNAME", stored(legalTitleBox->text().trimmed()));
        rows_.giveBack();
        done(1);
    });
}

// Title, footer and copies are filled under one loading_ span, after row_ has moved on. Without it
// the values would be written back to the new row while they are being shown.
void ParamsIForm::showRow(const std::string& row, bool atOpening) {
    row_ = row;
    loading_ = true;
    titleBox->setText(shown(rows_.get(row, "TRXNAME")));
    footerEdit->setStoredText(shown(rows_.get(row, "TRX_FNOTE")));
    const std::string copies = rows_.get(row, "COPIES");
    // std::stoi throws on empty text, so a missing row or value becomes 0, which is no printing.
    // The box clamps to its range: a stored 120 would show as 99, and the row keeps 120 until the
    // user changes the number.
    copiesBox->setValue(copies.empty() ? 0 : std::stoi(copies));
    // The opening text names "Sale" outright because that is the first item of the list; later
    // captions use the key of the row.
    copiesCaption->setText(atOpening ? QStringLiteral("copie(s) for \"Sale\"")
                                     : QStringLiteral("copies for ") + shown(row));
    loading_ = false;
}

// --- paramsl -------------------------------------------------------------------------------------

ParamsLForm::ParamsLForm(core::RunState& state, dbf::WorkArea& params, QWidget* parent)
    : ui::Form(parent), state_(state), params_(params) {
    setObjectName(QStringLiteral("paramsl"));
    setWindowTitle(QStringLiteral("Overdue Notification Letter Contents"));
    // This form can have a close box, as the OK button does nothing but close: each change is in
    // the PARAMS row already.
    setDecoration({.closeBox = true});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label(
        QStringLiteral("Use _Fname_ for FirstName, _Lname_ for LastName, _address_ for customer "
                       "address lines, _ItemList_ for overdue item _NowDue_ for total now due, "
                       "_date_ for today's date and _Shop_ for shop name and address block."),
        this));
    layout->addWidget(label(
        QStringLiteral("You can make changes below to contents of notification letters."), this));
    letterEdit = new ui::MemoEdit(this);
    letterEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    const dbf::Value letter = core::fieldOf(params_, "WARNING");
    // A WARNING value that is not character text opens as an empty letter.
    letterEdit->setStoredText(
        shown(letter.type() == dbf::ValueType::Character ? letter.bytes() : std::string()));
    layout->addWidget(letterEdit);
    layout->addWidget(label(
        QStringLiteral("(Automatic word wrap - do not use Enter at end of lines in a paragraph.)"),
        this));
    auto* buttons = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("OK"), this);
    helpButton = helpButtonFor(*this, "OverdueLetters");
    buttons->addWidget(okButton);
    buttons->addWidget(helpButton);
    layout->addLayout(buttons);
    setEscapeButton(okButton);
    // Connected after the letter has been filled in, and the text is not loaded again later, so no
    // loading_ flag is needed. Each change replaces the whole letter in the caller's row, and
    // nothing is flushed here.
    connect(letterEdit, &QPlainTextEdit::textChanged, this, [this]() {
        core::check(
            params_.replace("WARNING", dbf::Value::character(stored(letterEdit->storedText()))));
    });
    connect(okButton, &QPushButton::clicked, this, [this]() { done(1); });
}

// --- The programs --------------------------------------------------------------------------------

ParamsCForm* paramsc(core::RunState& state, dbf::WorkArea& params, QWidget* parent) {
    auto* form = new ParamsCForm(state, params, parent);
    state.ui().showModeless(*form);
    return form;
}

// Runs modally with the form on the stack. If it ends by some way other than its exit button, the
// destructor of its rows gives TRXPARAM back.
void paramsf(core::RunState& state) {
    ParamsFForm form(state);
    state.ui().runModal(form);
}

void paramsi(core::RunState& state) {
    ParamsIForm form(state);
    state.ui().runModal(form);
}

// Modeless like paramsc, with the same demand on `state` and `params`: each keystroke in the
// letter replaces WARNING in that row until the form closes.
ParamsLForm* paramsl(core::RunState& state, dbf::WorkArea& params, QWidget* parent) {
    auto* form = new ParamsLForm(state, params, parent);
    state.ui().showModeless(*form);
    return form;
}

}  // namespace kelvora::config
