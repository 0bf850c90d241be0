/*
 * Shows the dialog that goes before the firearm printout and hands its contents to the report. The
 * constructor reads the buyer from VENDORS and the FFL number from PARAMS, guesses the
 * identification and fills the boxes. The option clicks then change the type text, and pressPrint
 * gathers the boxes, the buyer's address and the posting values into one report. VENDORS must
 * stand on the buyer both when the form opens and when Print is pressed, because its row is read
 * at both moments. FAD wraps the whole run and reports whether printing took place.
 */
#include "records/fad_form.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/record_fields.h"
#include "platform/os/code_page.h"
#include "platform/os/program_error.h"
#include "records/firearm_texts.h"
#include "records/firearm_values.h"

namespace kelvora::records {

namespace {

// Limits the display only; pressPrint passes the complete list to the report.
constexpr int kLinesShown = 4;

// Turns a missing work area into a ProgramError, so callers can use the reference without a null
// test. It does not move the record pointer.
dbf::WorkArea& openArea(core::RunState& state, const char* alias) {
    dbf::WorkArea* area = state.db().area(alias);
    if (!area)
        throw os::ProgramError(
            QStringLiteral("Alias '%1' is not found.").arg(QLatin1String(alias)));
    return *area;
}

// Gives an empty string at end of file, where there is no current record to take a field from.
QString decoded(const dbf::WorkArea& area, const char* field) {
    return area.eof() ? QString() : os::decodeText(core::textOf(area, field));
}

}  // namespace

// The state, the services and the values are kept as references and used again in pressPrint, so
// all three must outlive the form. FAD meets this by running the form modally within its own call.
FadForm::FadForm(core::RunState& state, core::PrintServices& services,
                 const FirearmPostingValues& values)
    : state_(state), services_(services), values_(values) {
    setObjectName(QStringLiteral("FAD"));
    setWindowTitle(QStringLiteral("Printing Form 4473 Sect. B Information:"));
    setDecoration({.closeBox = false, .titleBar = true, .centred = true, .movable = true});
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndClearAll);
    const dbf::WorkArea& buyer = openArea(state, "VENDORS");
    const dbf::WorkArea& params = openArea(state, "PARAMS");

    auto* layout = new QVBoxLayout(this);
    auto* idGroup = new QGroupBox(QStringLiteral(" Customer ID Type and Number"), this);
    auto* idLayout = new QHBoxLayout(idGroup);
    options_ = new ui::OptionGroup(Qt::Vertical, idGroup);
    connect(options_->addOption(QStringLiteral("Driver's License")), &QRadioButton::clicked, this,
            &FadForm::clickDriversLicense);
    connect(options_->addOption(QStringLiteral("Picture ID")), &QRadioButton::clicked, this,
            &FadForm::clickPictureId);
    connect(options_->addOption(QStringLiteral("Other ID type:")), &QRadioButton::clicked, this,
            &FadForm::clickOtherId);
    idLayout->addWidget(options_);
    auto* boxes = new QVBoxLayout;
    type_ = new ui::TextBox(idGroup);
    number_ = new ui::TextBox(idGroup);
    number_->setTrimOnLeave(true);
    boxes->addWidget(type_);
    boxes->addWidget(new QLabel(QStringLiteral("ID number:"), idGroup));
    boxes->addWidget(number_);
    idLayout->addLayout(boxes);
    idLayout->addWidget(new QLabel(QStringLiteral("Correct if needed."), idGroup));
    layout->addWidget(idGroup);

    // At end of file the guess is made from two empty strings, so the form still opens without a
    // buyer row.
    const IdentificationGuess guess =
        guessIdentification(buyer.eof() ? std::string() : core::textOf(buyer, "ID1"),
                            buyer.eof() ? std::string() : core::textOf(buyer, "ID2"));
    // Choices count from 1 in the order the options were added. A guess preselects 1 or 3; 2 is
    // reached only by a click. With 3 preselected the type box stays hidden, and the guessed text
    // in it is what prints unless an option is clicked.
    options_->setChoice(guess.driversLicense ? 1 : 3);
    type_->setText(os::decodeText(guess.typeText));
    number_->setText(os::decodeText(guess.number));
    type_->hide();  // until "Other ID type:" is clicked

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* heading = new QLabel(QLatin1String(kForm4473Heading), this);
    heading->setFont(fixed);
    layout->addWidget(heading);
    // Both limits are needed: a list of two lines shows two, a list of six shows the first four.
    for (int i = 0; i < kLinesShown && i < static_cast<int>(values.m4473_list.size()); ++i) {
        lines_ << os::decodeText(values.m4473_list[static_cast<size_t>(i)]);
        auto* line = new QLabel(lines_.back(), this);
        line->setFont(fixed);
        layout->addWidget(line);
    }

    // With PARAMS at end of file the FFL part is empty, and only the title and the separating
    // blank remain.
    titleAndFfl_ =
        os::decodeText(state.mtitle).trimmed() + QLatin1Char(' ') + decoded(params, "FFL_NO");
    auto* shop = new QHBoxLayout;
    shop->addWidget(new QLabel(QStringLiteral("Your Title Shop FFL#"), this));
    shop->addWidget(new QLabel(titleAndFfl_, this));
    layout->addLayout(shop);
    layout->addWidget(new QLabel(QStringLiteral("4473 part D ready in printer?"), this));

    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton(QStringLiteral("Print"), this);
    auto* exitButton = new QPushButton(QStringLiteral("Exit"), this);
    buttons->addWidget(print);
    buttons->addWidget(exitButton);
    layout->addLayout(buttons);
    connect(print, &QPushButton::clicked, this, &FadForm::pressPrint);
    connect(exitButton, &QPushButton::clicked, this, &FadForm::pressExit);
    setEscapeButton(exitButton);
    cursor_ = number_;
    number_->setFocus();
}

QString FadForm::titleAndFfl() const {
    return titleAndFfl_;
}

// Sets the choice itself as well, so a direct call has the same effect as a click on the radio
// button. The fixed text goes into the hidden type box, from which pressPrint reads it.
void FadForm::clickDriversLicense() {
    options_->setChoice(1);
    type_->setText(QLatin1String(kDriversLicenseClicked));
    type_->hide();
}

void FadForm::clickPictureId() {
    options_->setChoice(2);
    type_->setText(QLatin1String(kPictureIdClicked));
    type_->hide();
}

// Clears whatever the guess or an earlier click left in the type box, so the report gets only what
// the clerk types from here on.
void FadForm::clickOtherId() {
    options_->setChoice(3);
    type_->clear();
    type_->show();
    type_->setFocus();
    cursor_ = type_;
}

// Both areas are looked up before anything is collected, so a missing alias stops the run before
// printing.
void FadForm::pressPrint() {
    const dbf::WorkArea& buyer = openArea(state_, "VENDORS");
    const dbf::WorkArea& local = openArea(state_, "LOCAL");
    core::ReportValues report;
    // The type box is read even while hidden: its text, not the option number, tells the report
    // which identification was chosen.
    report.set(QStringLiteral("ID_type"), type_->text());
    report.set(QStringLiteral("ID_no"), number_->value());
    // Reads one address part from the current buyer row; at end of file every part is empty and
    // buyerAddress works on blanks.
    const auto field = [&](const char* name) {
        return buyer.eof() ? std::string() : core::textOf(buyer, name);
    };
    report.setText(QStringLiteral("VAddress"),
                   buyerAddress(field("ADDRESS1"), field("ADDRESS2"), field("CITY"),
                                field("STATE_PROV"), field("POSTAL_ZIP")));
    report.setList(QStringLiteral("m4473_list"), values_.m4473_list);
    report.set(QStringLiteral("m4473i"), values_.m4473i);
    report.setText(QStringLiteral("mtitle"), state_.mtitle);
    const QString layout = QString::fromStdString(state_.localpath) + QLatin1String(kFadLayout);
    // The outcome is kept in printed_ because the form closes with 0 here and on Exit alike; the
    // close code cannot tell the two apart.
    printed_ = core::PrintReport(state_, services_, layout, decoded(local, "REP_PRT"),
                                 QStringLiteral("4473 form!"), 1, "PARAMS", report);
    done(0);
}

// The result of runModal is ignored on purpose of that shared code 0; printed() stays false unless
// pressPrint ran and the report call returned true.
bool FAD(core::RunState& state, core::PrintServices& services, const FirearmPostingValues& values) {
    FadForm form(state, services, values);
    state.ui().runModal(form);
    return form.printed();
}

}  // namespace kelvora::records
