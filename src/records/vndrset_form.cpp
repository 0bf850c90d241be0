#include "records/vndrset_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/calendar.h"
#include "core/century.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/named_values.h"
#include "core/photo_store.h"
#include "core/record_fields.h"
#include "core/record_variable_names.h"
#include "core/run_state.h"
#include "platform/os/code_page.h"
#include "platform/os/image_convert.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/date_box.h"
#include "platform/ui/text_controls.h"
#include "records/customer_files.h"
#include "records/vendor_codes.h"

namespace kelvora::records {

namespace {

using dbf::Value;

// Pads to a steady width: 5 becomes "05" and 11 stays "11".
QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The field widths of VENDORS the boxes keep.
struct Box {
    const char* field;
    const char* caption;
    int typed;
};
// Row order here is the order down the grid. The constructor, loadFromVariables and
// storeIntoVariables all loop over this table, so an added row is shown, loaded and saved under
// its field name without further code.
constexpr Box kBoxes[] = {
    {"LNAME", "Last Name", 30},
    {"FNAME", "First name", 20},
    {"MI", "MI", 1},
    {"COMPANY", "Employer\nor Company", 30},
    {"ADDRESS1", "Address1", 30},
    {"ADDRESS2", "Address2", 30},
    {"CITY", "City", 20},
    {"STATE_PROV", "State/Prov", 3},
    {"POSTAL_ZIP", "Postal/Zip", 10},
    {"PHONE_NO1", "Phone 1", 17},
    {"PHONE_NO2", "Phone 2", 17},
    {"ID1", "ID1", 30},
    {"ID2", "ID2", 30},
    {"B_PLACE", "Birth Place", 20},
    {"SEX", "Sex", 1},
    {"MARKS", "Body marks", 20},
    {"FFL", "FFL#", 25},
};

}  // namespace

VndrSetForm::VndrSetForm(core::RunState& state, bool isNew) : state_(state), isNew_(isNew) {
    const auto legend = [this](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        return label;
    };
    setObjectName(QStringLiteral("vndrset"));
    setWindowTitle(QStringLiteral("Customer or Vendor Data"));
    setDecoration({.closeBox = false, .titleBar = true, .centred = true, .movable = true});
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndClearAll);
    setHelpTopic(QStringLiteral("CustomersVendors.htm"));
    number_ = static_cast<int>(core::varNumber(state, core::var::kVendNo));

    auto* layout = new QVBoxLayout(this);
    scanLabel_ = new QLabel(QStringLiteral("Scan DL and wait (3 sec)"), this);
    layout->addWidget(scanLabel_);
    ui::TextBox* scan = addText("SCAN", 255, false);
    layout->addWidget(scan);
    addField(scan, {.valid = [this] {
                 scanLeft();
                 return true;
             }});

    // Three columns over the buttons (who the customer is, what they look like, the pictures and
    // the history): the form fits the smallest screen.
    auto* columns = new QHBoxLayout;
    layout->addLayout(columns);
    auto* grid = new QGridLayout;
    columns->addLayout(grid);
    int row = 0;
    for (const Box& b : kBoxes) {
        ui::TextBox* box = addText(b.field, b.typed);
        QString caption = QString::fromLatin1(b.caption);
        if (std::string_view(b.field) == "SEX") caption += QStringLiteral(" (M/F)");
        if (std::string_view(b.field) == "FFL")
            caption += QStringLiteral(" (if Dealer/\ndistributor)");
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(box, row, 1);
        ++row;
        // The long boxes keep room for a name or an address when the columns share the screen.
        if (b.typed >= 17) box->setMinimumWidth(box->fontMetrics().averageCharWidth() * 22);
    }
    addField(boxes_["POSTAL_ZIP"], {.gotFocus = [this] { postalEntered(); },
                                    .valid =
                                        [this] {
                                            postalLeft();
                                            return true;
                                        }});
    for (int which : {1, 2})
        addField(boxes_[which == 1 ? "ID1" : "ID2"],
                 {.gotFocus = [this, which] { idEntered(which); },
                  .valid =
                      [this] {
                          idLeft();
                          return true;
                      }});
    tip_ = new QLabel(this);
    tip_->setWordWrap(true);
    tip_->hide();
    grid->addWidget(tip_, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);

    auto* middle = new QVBoxLayout;
    columns->addLayout(middle);
    auto* looks = new QGridLayout;
    middle->addLayout(looks);
    row = 0;

    dob_ = new ui::DateBox(ui::DateFormat::fromLocale(), this);
    dob_->setCenturyRule(state.centuryRule);
    auto* calendar = new QPushButton(QStringLiteral("..."), this);
    calendar->setMaximumWidth(calendar->fontMetrics().horizontalAdvance(calendar->text()) + 16);
    looks->addWidget(new QLabel(QStringLiteral("Birth Date"), this), row, 0);
    looks->addWidget(dob_, row, 1);
    looks->addWidget(calendar, row++, 2);
    addField(dob_, {.valid = [this] {
                 birthLeft();
                 return true;
             }});
    connect(calendar, &QPushButton::clicked, this, [this] {
        const QDate start = dob_->date();
        if (auto picked = core::cal(state_, start.isValid() ? std::optional(start) : std::nullopt))
            dob_->setDate(*picked);
    });

    race_ = new QComboBox(this);
    for (const LetterChoice& c : raceChoices())
        race_->addItem(QString::fromLatin1(c.text));
    looks->addWidget(new QLabel(QStringLiteral("Race"), this), row, 0);
    looks->addWidget(race_, row, 1);
    row++;
    looks->addWidget(new QLabel(QStringLiteral("(W, B, I, A, H, O or select)"), this), row++, 1, 1,
                     2);

    auto* height = new QHBoxLayout;
    height->addWidget(addText("FEET", 1, false));
    height->addWidget(addText("INCHES", 2, false));
    looks->addWidget(new QLabel(QStringLiteral("Height"), this), row, 0);
    looks->addLayout(height, row++, 1);
    looks->addWidget(new QLabel(QStringLiteral("Weight"), this), row, 0);
    looks->addWidget(addText("WEIGHT", 3, false), row++, 1);
    for (const char* digits : {"FEET", "INCHES", "WEIGHT"})
        boxes_[digits]->setInputMask(QString(static_cast<int>(boxes_[digits]->maxLength()), u'9'));

    looks->addWidget(new QLabel(QStringLiteral("Select:"), this), row++, 1);
    hair_ = new QComboBox(this);
    for (const NumberChoice& c : hairColourChoices())
        hair_->addItem(QString::fromLatin1(c.text));
    eye_ = new QComboBox(this);
    for (const NumberChoice& c : eyeColourChoices())
        eye_->addItem(QString::fromLatin1(c.text));
    looks->addWidget(new QLabel(QStringLiteral("Hair color #"), this), row, 0);
    looks->addWidget(hair_, row, 1);
    row++;
    looks->addWidget(legend(QStringLiteral(
                         "0=Bald 1=Brown 2=Black 3=Blond 4=White 5=Gray 6=Sandy 8=UNKNOWN 9=Red")),
                     row++, 0, 1, 3);
    looks->addWidget(new QLabel(QStringLiteral("Eye color #"), this), row, 0);
    looks->addWidget(eye_, row, 1);
    row++;
    looks->addWidget(legend(QStringLiteral(
                         "0=Hazel 1=Brown 2=Black 3=Maroon 5=Gray 6=OTHER 7=Green 8=Blue 9=Pink")),
                     row++, 0, 1, 3);

    middle->addWidget(new QLabel(QStringLiteral("Customer or Vendor notes:"), this));
    notes_ = new ui::MemoEdit(this);
    middle->addWidget(notes_);

    auto* right = new QVBoxLayout;
    columns->addLayout(right);

    // Photo and fingerprint.
    auto* pictures = new QHBoxLayout;
    right->addLayout(pictures);
    const auto pictureColumn = [&](const char* caption, ui::ImageBox*& image, QPushButton*& erase,
                                   void (VndrSetForm::*get)(), void (VndrSetForm::*remove)()) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(QLatin1String(caption), this));
        image = new ui::ImageBox(this);
        image->setMinimumSize(96, 96);
        image->clearPicture();
        column->addWidget(image);
        auto* getButton = new QPushButton(QStringLiteral("Get"), this);
        erase = new QPushButton(QStringLiteral("Erase"), this);
        erase->hide();
        column->addWidget(getButton);
        column->addWidget(erase);
        connect(getButton, &QPushButton::clicked, this, get);
        connect(erase, &QPushButton::clicked, this, remove);
        pictures->addLayout(column);
    };
    pictureColumn(" Photo:", photo_, photoErase_, &VndrSetForm::pressPhotoGet,
                  &VndrSetForm::pressPhotoErase);
    pictureColumn(" FingerPrint Image ", print_, printErase_, &VndrSetForm::pressPrintGet,
                  &VndrSetForm::pressPrintErase);

    // Activity (edits only).
    history_ = new QGroupBox(QStringLiteral(" History "), this);
    auto* counts = new QGridLayout(history_);
    int line = 0;
    for (const auto& [field, caption] :
         std::initializer_list<std::pair<const char*, const char*>>{{"ACTIVE", "Active Pawns"},
                                                                    {"REDEEMED", "Redeemed"},
                                                                    {"DELINQUENT", "Delinquent"},
                                                                    {"BUY_ONLY", "Buy only"},
                                                                    {"TOTAL", "Total"},
                                                                    {"LAST", "Last:"}}) {
        counts->addWidget(new QLabel(QLatin1String(caption), history_), line, 0);
        activity_[field] = new QLabel(history_);
        counts->addWidget(activity_[field], line++, 1);
    }
    auto* details = new QPushButton(QStringLiteral("Details"), history_);
    auto* printReport = new QCheckBox(QStringLiteral("Print"), history_);
    auto* recountButton = new QPushButton(QStringLiteral("Recount"), history_);
    recountButton->setToolTip(QStringLiteral("Count the customer's activity afresh"));
    counts->addWidget(details, line, 0);
    counts->addWidget(printReport, line, 1);
    counts->addWidget(recountButton, ++line, 0);
    connect(details, &QPushButton::clicked, this,
            [this, printReport] { pressDetails(printReport->isChecked()); });
    connect(recountButton, &QPushButton::clicked, this, &VndrSetForm::pressRecount);
    right->addWidget(history_);
    right->addStretch();

    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("&Save"), this);
    auto* exitOnly = new QPushButton(QStringLiteral("E&xit Only"), this);
    auto* yearSetup = new QPushButton(QStringLiteral("DOB YY setup"), this);
    auto* help = new QPushButton(QStringLiteral("?"), this);
    below100_ = new QCheckBox(QStringLiteral("Vend# Below 100"), this);
    for (QWidget* w : {static_cast<QWidget*>(save), static_cast<QWidget*>(exitOnly),
                       static_cast<QWidget*>(yearSetup), static_cast<QWidget*>(help),
                       static_cast<QWidget*>(below100_)})
        buttons->addWidget(w);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &VndrSetForm::pressSave);
    connect(exitOnly, &QPushButton::clicked, this, &VndrSetForm::pressExit);
    connect(yearSetup, &QPushButton::clicked, this, &VndrSetForm::pressYearSetup);
    connect(help, &QPushButton::clicked, this, [this] {
        state_.ui().showHelp(QStringLiteral("CustomersVendors.htm"), QStringLiteral("CusVenEntry"));
    });
    setEscapeButton(exitOnly);

    loadFromVariables();
}

// Registers the box in boxes_ under its field name but leaves placing it to the caller. A repeated
// name would replace the map entry while the first box stayed a child of the form.
ui::TextBox* VndrSetForm::addText(const std::string& field, int typed, bool upper) {
    auto* box = new ui::TextBox(this);
    box->setMaxLength(typed);
    box->setUpperCase(upper);
    boxes_[field] = box;
    return box;
}

// Uses find rather than operator[], so an unknown name gives null without adding an empty entry to
// the map.
ui::TextBox* VndrSetForm::box(const std::string& field) const {
    const auto it = boxes_.find(field);
    return it == boxes_.end() ? nullptr : it->second;
}

void VndrSetForm::loadFromVariables() {
    for (const Box& b : kBoxes)
        boxes_[b.field]->setText(os::decodeText(core::varText(state_, b.field)));
    const Value* dob = state_.vars.find(core::var::kDob);
    dob_->setDate(dob && dob->type() == dbf::ValueType::Date && !dob->date().empty()
                      ? QDate::fromJulianDay(dob->date().jd)
                      : QDate());
    const Value* notes = state_.vars.find(core::var::kVendNotes);
    notes_->setStoredText(notes && notes->type() == dbf::ValueType::Character
                              ? os::decodeText(notes->bytes())
                              : QString());
    const int weight = static_cast<int>(core::varNumber(state_, core::var::kWeight));
    boxes_["WEIGHT"]->setText(weight ? QString::number(weight) : QString());

    const QString folder = photoFolder(state_);
    if (isNew_) {
        race_->setCurrentIndex(0);  // "Select"
        hair_->setCurrentIndex(-1);
        eye_->setCurrentIndex(-1);
        boxes_["FEET"]->setText(QStringLiteral("0"));
        boxes_["INCHES"]->setText(QStringLiteral("00"));
        history_->hide();
        const bool scan = hookPresent(state_, QStringLiteral("DLscan"));
        scanLabel_->setVisible(scan);
        boxes_["SCAN"]->setVisible(scan);
        putCursor(scan ? boxes_["SCAN"] : boxes_["FNAME"]);
        return;
    }
    const Value* height = state_.vars.find(core::var::kHeight);
    const Height h = splitHeight(
        height && height->type() == dbf::ValueType::Numeric ? height->decimal() : dbf::Decimal());
    boxes_["FEET"]->setText(QString::number(h.feet));
    boxes_["INCHES"]->setText(twoDigits(h.inches));
    const std::string race = core::varText(state_, core::var::kRace);
    race_->setCurrentIndex(race.empty() ? -1 : race_->findText(raceEntryOf(race[0])));
    // A colour never recorded has no variable and no entry chosen.
    hair_->setCurrentIndex(!state_.vars.has(core::var::kHairClr)
                               ? -1
                               : hair_->findText(hairEntryOf(static_cast<int>(
                                     core::varNumber(state_, core::var::kHairClr)))));
    eye_->setCurrentIndex(!state_.vars.has(core::var::kEyeClr)
                              ? -1
                              : eye_->findText(eyeEntryOf(static_cast<int>(
                                    core::varNumber(state_, core::var::kEyeClr)))));
    const QStringList prints = customerFingerprints(folder, number_);
    if (!prints.isEmpty()) {
        storedPrint_ = prints.first();
        (void)core::erasePhoto(tempFingerprintView());
        if (os::convertImage(storedPrint_, tempFingerprintView()).ok())
            print_->showFile(tempFingerprintView());
        printErase_->show();
    }
    if (auto photo = customerPhoto(folder, number_)) {
        photo_->showFile(*photo);
        photoErase_->show();
    }
    showActivity(activityOf(state_.vars).counts);
    below100_->hide();
    scanLabel_->hide();
    boxes_["SCAN"]->hide();
    putCursor(boxes_["FNAME"]);
}

void VndrSetForm::showActivity(const ActivityCounts& c) {
    activity_["ACTIVE"]->setText(QString::number(c.active));
    activity_["REDEEMED"]->setText(QString::number(c.redeemed));
    activity_["DELINQUENT"]->setText(QString::number(c.delinquent));
    activity_["BUY_ONLY"]->setText(QString::number(c.buyOnly));
    activity_["TOTAL"]->setText(QString::number(c.total()));
    const CustomerActivity held = activityOf(state_.vars);
    const QString date =
        held.lastDate.empty()
            ? QString()
            : ui::DateFormat::fromLocale().text(QDate::fromJulianDay(held.lastDate.jd));
    activity_["LAST"]->setText(os::decodeText(held.lastType) + QStringLiteral(" - ") + date);
}

void VndrSetForm::storeIntoVariables() {
    for (const Box& b : kBoxes) {
        std::string value = os::encodeText(boxes_.at(b.field)->text().trimmed().toUpper());
        if (std::string_view(b.field) == "ID1" || std::string_view(b.field) == "ID2")
            value.resize(std::min<size_t>(value.size(), 25));  // 30 may be typed, 25 are kept
        state_.vars.set(b.field, Value::character(value));
    }
    const QDate dob = dob_->date();
    state_.vars.set(
        core::var::kDob,
        Value::date(dob.isValid() ? dbf::Date::fromYmd(dob.year(), dob.month(), dob.day())
                                  : dbf::Date{}));
    state_.vars.set(core::var::kVendNotes, Value::character(os::encodeText(notes_->storedText())));
    state_.vars.set(core::var::kHeight,
                    Value::fromDecimal(joinHeight(boxes_["FEET"]->text().trimmed().toInt(),
                                                  boxes_["INCHES"]->text().trimmed().toInt())));
    state_.vars.set(core::var::kWeight, Value::number(boxes_["WEIGHT"]->text().trimmed().toInt()));
    if (hair_->currentIndex() >= 0)
        state_.vars.set(core::var::kHairClr, Value::number(numberCodeOf(hair_->currentText())));
    if (eye_->currentIndex() >= 0)
        state_.vars.set(core::var::kEyeClr, Value::number(numberCodeOf(eye_->currentText())));
    if (race_->currentIndex() > 0)
        state_.vars.set(core::var::kRace,
                        Value::character(std::string(1, raceCodeOf(race_->currentText()))));
    else if (race_->currentIndex() == 0)
        state_.vars.set(core::var::kRace, Value::character(""));
}

// cursor_ records the box the code chose, which cursorBox reports; moves the user makes do not
// change it.
void VndrSetForm::putCursor(QWidget* w) {
    w->setFocus();
    cursor_ = w;
}

bool VndrSetForm::scanShown() const {
    // isHidden asks whether the box itself was hidden, so the answer also holds while the form is
    // not on screen, when isVisible would be false. The other checks on panels, tips and Erase
    // buttons rely on this too.
    return !boxes_.at("SCAN")->isHidden();
}
bool VndrSetForm::activityShown() const {
    return !history_->isHidden();
}
QString VndrSetForm::tipText() const {
    return tip_->isHidden() ? QString() : tip_->text();
}
bool VndrSetForm::photoShown() const {
    return !photo_->image().isNull();
}
bool VndrSetForm::photoEraseShown() const {
    return !photoErase_->isHidden();
}
bool VndrSetForm::printShown() const {
    return !print_->image().isNull();
}
bool VndrSetForm::printEraseShown() const {
    return !printErase_->isHidden();
}
QString VndrSetForm::activity(const std::string& field) const {
    const auto it = activity_.find(field);
    return it == activity_.end() ? QString() : it->second->text();
}

void VndrSetForm::postalEntered() {
    ui::TextBox* postal = boxes_["POSTAL_ZIP"];
    postalAtEntry_ = postal->text().trimmed();
    if (postalAtEntry_.isEmpty()) {
        const Value proposal = core::GetVal(state_, QStringLiteral("FreqPostCo"));
        if (proposal.type() == dbf::ValueType::Character)
            postal->setText(os::decodeText(core::trimBoth(proposal.bytes())));
    }
}

void VndrSetForm::postalLeft() {
    const QString code = boxes_["POSTAL_ZIP"]->text().trimmed();
    if (!code.isEmpty() && code == postalAtEntry_) return;  // a proposal counts as a change
    std::optional<CityState> found;
    if (!code.isEmpty()) found = cityStateOf(state_, os::encodeText(code));
    // An empty code, or one that cityStateOf does not find, blanks both boxes, so the city of a
    // previous code is not left beside the new one.
    boxes_["CITY"]->setText(found ? os::decodeText(found->city) : QString());
    boxes_["STATE_PROV"]->setText(found ? os::decodeText(found->state) : QString());
}

void VndrSetForm::birthLeft() {
    if (underEighteen(dob_->date(), state_.clock().today()))
        state_.ui().box(QStringLiteral("Warning. This person is under 18 years old."),
                        QStringLiteral("Age Warning."), ui::box::kInformation);
}

void VndrSetForm::idEntered(int which) {
    const QString tip = idTip(state_, which);
    tip_->setText(tip);
    tip_->setVisible(!tip.isEmpty());
}

void VndrSetForm::idLeft() {
    tip_->hide();
}

void VndrSetForm::scanLeft() {
    ui::TextBox* scan = boxes_["SCAN"];
    const QString text = scan->text();
    if (!text.startsWith(u'%')) {
        state_.ui().transient(QStringLiteral("Invalid DL scan input"));
        putCursor(boxes_["FNAME"]);
        return;
    }
    if (auto outputs = runDLscan(state_, text)) {
        const ScannedCodes codes = applyScan(state_, *outputs);
        for (const char* f : {"FNAME", "LNAME", "MI", "ADDRESS1", "ADDRESS2", "POSTAL_ZIP",
                              "STATE_PROV", "CITY", "ID1", "SEX"})
            boxes_[f]->setText(os::decodeText(core::varText(state_, f)));
        const Value* dob = state_.vars.find(core::var::kDob);
        dob_->setDate(dob && !dob->date().empty() ? QDate::fromJulianDay(dob->date().jd) : QDate());
        const Height h = splitHeight(state_.vars.find(core::var::kHeight)->decimal());
        boxes_["FEET"]->setText(QString::number(h.feet));
        boxes_["INCHES"]->setText(twoDigits(h.inches));
        const int weight = static_cast<int>(core::varNumber(state_, core::var::kWeight));
        boxes_["WEIGHT"]->setText(weight ? QString::number(weight) : QString());
        const QString more =
            QStringLiteral("\rClick any key/mouse to continue and enter correct value...");
        if (codes.hair < 0 || codes.hair > 9)
            state_.ui().waitKey(QStringLiteral("Hair code error - value must be 0-9") + more);
        else
            hair_->setCurrentIndex(hair_->findText(hairEntryOf(codes.hair)));
        if (codes.eye < 0 || codes.eye > 9)
            state_.ui().waitKey(QStringLiteral("Eye code error - value must be 0-9") + more);
        else
            eye_->setCurrentIndex(eye_->findText(eyeEntryOf(codes.eye)));
    }
    scan->clear();
    scan->hide();
    scanLabel_->hide();
    state_.ui().transient(
        QStringLiteral("Finished DL Scanning...\rEnter phone and other missing info."));
    putCursor(boxes_["PHONE_NO1"]);
}

// Both checks come before the first write, so a failed one leaves the variables unchanged and the
// form open with the cursor in the box to correct.
void VndrSetForm::pressSave() {
    const QString sex = boxes_["SEX"]->text().trimmed().toUpper();
    // A blank sex passes, and so does "f", because the text is upper-cased first.
    if (!sex.isEmpty() && sex != u"M" && sex != u"F") {
        state_.ui().beep();
        putCursor(boxes_["SEX"]);
        return;
    }
    if (boxes_["LNAME"]->text().trimmed().isEmpty()) {
        core::MBox(state_.ui(), QStringLiteral("Last name field reqired."),
                   QStringLiteral("Notice"));
        putCursor(boxes_["LNAME"]);
        return;
    }
    storeIntoVariables();
    done(kSaved);
}

void VndrSetForm::pressExit() {
    (void)core::erasePhoto(tempFingerprintPath());
    done(kExitOnly);
}

void VndrSetForm::onClose() {
    (void)core::erasePhoto(tempFingerprintView());
}

void VndrSetForm::pressPhotoGet() {
    (void)core::erasePhoto(tempPhotoPath());
    const bool taken = state_.hooks.videoget && state_.hooks.videoget(state_, tempPhotoPath()) &&
                       core::photoExists(tempPhotoPath());
    if (!taken) return;
    photo_->showFile(tempPhotoPath());
    photoErase_->show();
}

void VndrSetForm::pressPhotoErase() {
    if (isNew_) {
        (void)core::erasePhoto(tempPhotoPath());
    } else if (auto stored = customerPhoto(photoFolder(state_), number_)) {
        // At once, whether or not the entry is saved.
        if (const dbf::Status s = core::erasePhoto(*stored); !s) {
            (void)core::MBox(state_.ui(), core::photoFailureText(s), QStringLiteral("Notice"));
            return;
        }
    }
    photo_->clearPicture();
    photoErase_->hide();
}

// Guards both fingerprint buttons and shows the message itself, so the callers just return.
bool VndrSetForm::fingerprintReady() {
    if (hookPresent(state_, QStringLiteral("fingerprint"))) return true;
    core::MBox(state_.ui(),
               QStringLiteral("M2-S required fingerprint reader or software not setup."),
               QStringLiteral("Notice"));
    return false;
}

void VndrSetForm::pressPrintGet() {
    if (!fingerprintReady()) return;
    (void)core::erasePhoto(tempFingerprintView());
    if (!runFingerprint(state_)) return;
    if (print_->showFile(tempFingerprintView()) || core::photoExists(tempFingerprintPath()))
        printErase_->show();
}

void VndrSetForm::pressPrintErase() {
    if (!fingerprintReady()) return;
    if (isNew_) {
        (void)core::erasePhoto(tempFingerprintPath());
        (void)core::erasePhoto(tempFingerprintView());
    } else if (!storedPrint_.isEmpty()) {
        if (const dbf::Status s = core::erasePhoto(storedPrint_); !s) {
            (void)core::MBox(state_.ui(), core::photoFailureText(s), QStringLiteral("Notice"));
            return;
        }
        storedPrint_.clear();
    }
    print_->clearPicture();
    printErase_->hide();
}

void VndrSetForm::pressRecount() {
    if (number_ <= 0) return;
    showActivity(recount(state_, number_));
}

void VndrSetForm::pressDetails(bool print) {
    if (state_.hooks.reptrx) state_.hooks.reptrx(state_, number_, print ? 2 : 1);
}

void VndrSetForm::pressYearSetup() {
    (void)core::SetCentury(state_, [this](dbf::WorkArea& params) {
        // Asks for one field of params and hands the present value to the prompt. A prompt that
        // returns nothing leaves the field unchanged, while text that is not a number is stored as
        // 0.
        const auto ask = [&](const char* field, const QString& prompt) {
            const QString now = QString::number(static_cast<int>(core::numberOf(params, field)));
            if (auto typed = state_.ui().inputBox(
                    QStringLiteral("Default y y Y Y DOB entry format"), prompt, now))
                core::store(params, field, Value::number(typed->trimmed().toInt()));
        };
        ask("YY_CENTURY", QStringLiteral("YY_Century"));
        ask("YY_ROLLOV", QStringLiteral("YY_Rollov"));
    });
    dob_->setCenturyRule(state_.centuryRule);
}

}  // namespace kelvora::records
