#include "records/vndrshow_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/code_lists.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "core/record_variable_names.h"
#include "core/run_state.h"
#include "platform/os/code_page.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/date_format.h"
#include "records/customer_entry.h"
#include "records/customer_files.h"

namespace kelvora::records {

namespace {

const dbf::Value* var(const core::RunState& rs, std::string_view name) {
    return rs.vars.find(name);
}
QString text(const core::RunState& rs, std::string_view name) {
    return os::decodeText(core::varText(rs, name));
}
int64_t whole(const core::RunState& rs, std::string_view name) {
    return static_cast<int64_t>(core::varNumber(rs, name));
}
QString dateText(const dbf::Date& d) {
    if (d.empty()) return {};
    return ui::DateFormat::fromLocale().text(QDate::fromJulianDay(d.jd));
}
QString date(const core::RunState& rs, std::string_view name) {
    const dbf::Value* v = var(rs, name);
    return v && v->type() == dbf::ValueType::Date ? dateText(v->date()) : QString();
}
// 999,999
QString grouped(int64_t n) {
    QString digits = QString::number(n < 0 ? -n : n);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return n < 0 ? QStringLiteral("-") + digits : digits;
}

}  // namespace

VndrShowForm::VndrShowForm(core::RunState& state) : state_(state) {
    setObjectName(QStringLiteral("VndrShow"));
    setWindowTitle(QStringLiteral("Customer or Vendor Data"));
    setDecoration({.closeBox = false, .titleBar = true, .centred = true, .movable = true});
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndClearAll);
    number_ = static_cast<int>(whole(state, core::var::kVendNo));

    // The fields in two columns beside the photo: the form fits the smallest screen.
    auto* layout = new QHBoxLayout(this);
    auto* fields = new QFormLayout;
    layout->addLayout(fields);
    auto* moreFields = new QFormLayout;
    layout->addLayout(moreFields);
    const auto row = [&](const char* caption, const std::string& field, const QString& value,
                         int width = 0) {
        addBox(field, value, width);
        fields->addRow(QLatin1String(caption), boxes_[field]);
    };
    row("Vend/Cust No.", "VEND_NO", grouped(number_));
    row("Last:", "LNAME", text(state, core::var::kLname));
    row("First:", "FNAME", text(state, core::var::kFname));
    row("MI:", "MI", text(state, core::var::kMi));
    row("Company:", "COMPANY", text(state, core::var::kCompany));
    row("Address1:", "ADDRESS1", text(state, core::var::kAddress1));
    row("Address2:", "ADDRESS2", text(state, core::var::kAddress2));
    row("City:", "CITY", text(state, core::var::kCity));
    row("State/Prov:", "STATE_PROV", text(state, core::var::kStateProv));
    row("Postal_zip:", "POSTAL_ZIP", text(state, core::var::kPostalZip));
    row("Phone 1:", "PHONE_NO1", text(state, core::var::kPhoneNo1));
    row("Phone 2:", "PHONE_NO2", text(state, core::var::kPhoneNo2));
    row("ID1:", "ID1", text(state, core::var::kId1));
    row("ID2:", "ID2", text(state, core::var::kId2));
    fields = moreFields;
    row("Birth Date:", "DOB", date(state, core::var::kDob));
    row("Birth Place:", "B_PLACE", text(state, core::var::kBPlace));
    row("Sex:", "SEX", text(state, core::var::kSex));
    row("Race:", "RACE", text(state, core::var::kRace));
    const dbf::Value* height = var(state, core::var::kHeight);
    row("Height:", "HEIGHT",
        QString::fromStdString((height && height->type() == dbf::ValueType::Numeric
                                    ? height->decimal()
                                    : dbf::Decimal())
                                   .text(2)));
    row("Weight:", "WEIGHT", QString::number(whole(state, core::var::kWeight)));
    // The colour names in five-character boxes: hair code 3 reads "Blond"; a colour never
    // recorded (no variable) shows nothing.
    const auto colour = [&](std::string_view name, std::string (*named)(int)) {
        if (!state.vars.has(name)) return QString();
        return QString::fromStdString(named(static_cast<int>(whole(state, name))));
    };
    row("Hair clr:", "HAIR_CLR", colour(core::var::kHairClr, core::Hcode).left(5), 5);
    row("Eye clr:", "EYE_CLR", colour(core::var::kEyeClr, core::Ecode));
    row("Bdy marks:", "MARKS", text(state, core::var::kMarks));
    const QString ffl = text(state, core::var::kFfl);
    if (!ffl.isEmpty()) row("Ffl:", "FFL", ffl);
    row("", "VEND_NOTES", text(state, core::var::kVendNotes));

    auto* side = new QVBoxLayout;
    layout->addLayout(side);
    photo_ = new ui::ImageBox(this);
    photo_->setStretch(true);
    photo_->setNoPictureText(QStringLiteral("NO PHOTO"));
    photo_->setMinimumSize(160, 160);
    if (auto path = customerPhoto(photoFolder(state), number_))
        photo_->showFile(*path);
    else
        photo_->clearPicture();
    side->addWidget(photo_);

    auto* history = new QGroupBox(QStringLiteral(" History   "), this);
    auto* counts = new QFormLayout(history);
    const auto count = [&](const char* caption, const std::string& field, const QString& value) {
        addBox(field, value);
        counts->addRow(QLatin1String(caption), boxes_[field]);
    };
    const CustomerActivity held = activityOf(state.vars);
    count("Active", "ACTIVE", QString::number(held.counts.active));
    count("Redeemed", "REDEEMED", QString::number(held.counts.redeemed));
    count("Delinquent", "DELINQUENT", QString::number(held.counts.delinquent));
    count("Buy only", "BUY_ONLY", QString::number(held.counts.buyOnly));
    count("Total", "TOTAL", QString::number(held.counts.total()));
    count("Last:", "LAST",
          os::decodeText(held.lastType) + QStringLiteral(" - ") + dateText(held.lastDate));
    side->addWidget(history);

    auto* buttons = new QHBoxLayout;
    auto* details = new QPushButton(QStringLiteral("Details"), this);
    print_ = new QCheckBox(QStringLiteral("Print"), this);
    exit_ = new QPushButton(QStringLiteral("Exit"), this);
    buttons->addWidget(details);
    buttons->addWidget(print_);
    buttons->addWidget(exit_);
    side->addLayout(buttons);
    connect(details, &QPushButton::clicked, this, &VndrShowForm::pressDetails);
    connect(exit_, &QPushButton::clicked, this, &VndrShowForm::pressExit);
    setEscapeButton(exit_);
    exit_->setFocus();
}

void VndrShowForm::addBox(const std::string& field, const QString& value, int width) {
    auto* box = new QLineEdit(value, this);
    box->setReadOnly(true);
    // Setting the limit also cuts text already in the box; a width of 0 leaves the length at its
    // default.
    if (width > 0) box->setMaxLength(width);
    boxes_[field] = box;
}

QString VndrShowForm::shown(const std::string& field) const {
    // Looking up with find keeps an unknown name from adding a null entry to boxes_.
    const auto it = boxes_.find(field);
    return it == boxes_.end() ? QString() : it->second->text();
}

bool VndrShowForm::photoShown() const {
    return !photo_->image().isNull();
}
QString VndrShowForm::noPhotoText() const {
    // The placeholder is reported only while no picture is loaded, so a caller can tell the two
    // states apart by an empty result.
    return photoShown() ? QString() : photo_->text();
}

void VndrShowForm::setPrint(bool print) {
    print_->setChecked(print);
}

void VndrShowForm::pressDetails() {
    // The report of the customer on the card, wherever the register's row stands.
    if (state_.hooks.reptrx) state_.hooks.reptrx(state_, number_, print_->isChecked() ? 2 : 1);
    exit_->setFocus();
}

}  // namespace kelvora::records
