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
#include "core/run_state.h"
#include "platform/os/code_page.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/date_format.h"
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
QString date(const core::RunState& rs, std::string_view name) {
    const dbf::Value* v = var(rs, name);
    if (!v || v->type() != dbf::ValueType::Date || v->date().empty()) return {};
    return ui::DateFormat::fromLocale().text(QDate::fromJulianDay(v->date().jd));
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
    number_ = static_cast<int>(whole(state, "VEND_NO"));

    auto* layout = new QHBoxLayout(this);
    auto* fields = new QFormLayout;
    layout->addLayout(fields);
    const auto row = [&](const char* caption, const std::string& field, const QString& value,
                         int width = 0) {
        addBox(field, value, width);
        fields->addRow(QLatin1String(caption), boxes_[field]);
    };
    row("Vend/Cust No.", "VEND_NO", grouped(number_));
    row("Last:", "LNAME", text(state, "LNAME"));
    row("First:", "FNAME", text(state, "FNAME"));
    row("MI:", "MI", text(state, "MI"));
    row("Company:", "COMPANY", text(state, "COMPANY"));
    row("Address1:", "ADDRESS1", text(state, "ADDRESS1"));
    row("Address2:", "ADDRESS2", text(state, "ADDRESS2"));
    row("City:", "CITY", text(state, "CITY"));
    row("State/Prov:", "STATE_PROV", text(state, "STATE_PROV"));
    row("Postal_zip:", "POSTAL_ZIP", text(state, "POSTAL_ZIP"));
    row("Phone 1:", "PHONE_NO1", text(state, "PHONE_NO1"));
    row("Phone 2:", "PHONE_NO2", text(state, "PHONE_NO2"));
    row("ID1:", "ID1", text(state, "ID1"));
    row("ID2:", "ID2", text(state, "ID2"));
    row("Birth Date:", "DOB", date(state, "DOB"));
    row("Birth Place:", "B_PLACE", text(state, "B_PLACE"));
    row("Sex:", "SEX", text(state, "SEX"));
    row("Race:", "RACE", text(state, "RACE"));
    const dbf::Value* height = var(state, "HEIGHT");
    row("Height:", "HEIGHT",
        QString::fromStdString((height && height->type() == dbf::ValueType::Numeric
                                    ? height->decimal()
                                    : dbf::Decimal())
                                   .text(2)));
    row("Weight:", "WEIGHT", QString::number(whole(state, "WEIGHT")));
    // The colour names in five-character boxes: hair code 3 reads "Blond".
    row("Hair clr:", "HAIR_CLR",
        QString::fromStdString(core::Hcode(static_cast<int>(whole(state, "HAIR_CLR")))).left(5), 5);
    row("Eye clr:", "EYE_CLR",
        QString::fromStdString(core::Ecode(static_cast<int>(whole(state, "EYE_CLR")))));
    row("Bdy marks:", "MARKS", text(state, "MARKS"));
    const QString ffl = text(state, "FFL");
    if (!ffl.isEmpty()) row("Ffl:", "FFL", ffl);
    row("", "VEND_NOTES", text(state, "VEND_NOTES"));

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
    const int64_t total = whole(state, "ACTIVE") + whole(state, "REDEEMED") +
                          whole(state, "DELINQUENT") + whole(state, "BUY_ONLY");
    count("Active", "ACTIVE", QString::number(whole(state, "ACTIVE")));
    count("Redeemed", "REDEEMED", QString::number(whole(state, "REDEEMED")));
    count("Delinquent", "DELINQUENT", QString::number(whole(state, "DELINQUENT")));
    count("Buy only", "BUY_ONLY", QString::number(whole(state, "BUY_ONLY")));
    count("Total", "TOTAL", QString::number(total));
    count("Last:", "LAST",
          text(state, "LAST_TTYPE") + QStringLiteral(" - ") + date(state, "LAST_DATE"));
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
    if (width > 0) box->setMaxLength(width);
    boxes_[field] = box;
}

QString VndrShowForm::shown(const std::string& field) const {
    const auto it = boxes_.find(field);
    return it == boxes_.end() ? QString() : it->second->text();
}

bool VndrShowForm::photoShown() const {
    return !photo_->image().isNull();
}
QString VndrShowForm::noPhotoText() const {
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
