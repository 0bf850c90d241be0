#include "config/holidays_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "core/bit_flags.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/skip_days.h"

namespace kelvora::config {

namespace {

const char* const kWeekdays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};

QDate todayOf(core::RunState& state) {
    return state.curdate.isValid() ? state.curdate : state.clock().today();
}

}  // namespace

HolidaysForm::HolidaysForm(core::RunState& state, dbf::WorkArea& params)
    : ui::Form(nullptr),
      daysBox(new ui::MaskedNumberEdit(*ui::NumberMask::parse(QStringLiteral("9")), this)),
      exitButton(new QPushButton(QStringLiteral("Exit"), this)),
      state_(state),
      params_(params) {
    setObjectName(QStringLiteral("holidays"));
    setWindowTitle(QStringLiteral("Due dates falling on holidays"));
    setDecoration({.closeBox = false, .titleBar = true, .centred = true, .movable = true});
    setHelpTopic(QStringLiteral("InventoryParams.htm#holidays"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("If any of the following consecutive week days are "
                                                "maturity due dates or default due dates"),
                                 this),
                      0, 0, 1, 7);
    layout->addWidget(new QLabel(QStringLiteral("do not count them in pawn redeem charges if the "
                                                "following day is a business day."),
                                 this),
                      1, 0, 1, 7);
    const auto mask = static_cast<int64_t>(core::numberOf(params_, "HOLIDAYS"));
    for (int d = 1; d <= 7; ++d) {
        auto* box = new QCheckBox(QString::fromLatin1(kWeekdays[d - 1]), this);
        box->setChecked(core::Bit(d - 1, mask));
        dayBoxes[static_cast<size_t>(d - 1)] = box;
        layout->addWidget(box, 2, d - 1);
        connect(box, &QCheckBox::clicked, this, [this, d](bool on) { weekdayClicked(d, on); });
    }
    layout->addWidget(new QLabel(QStringLiteral("Or"), this), 3, 0);
    layout->addWidget(new QLabel(QStringLiteral("Do not count the previous"), this), 4, 0, 1, 2);
    layout->addWidget(daysBox, 4, 2);
    layout->addWidget(new QLabel(QStringLiteral("days."), this), 4, 3);
    layout->addWidget(exitButton, 5, 6);
    daysBox->setDecimalValue(core::decimalOf(params_, "SKIPDAYS"));
    addField(daysBox, {.gotFocus = {}, .valid = [this] { return daysLeft(); }, .when = {}});
    setEscapeButton(exitButton);
    setBypassesValidation(exitButton);
    connect(exitButton, &QPushButton::clicked, this, [this] { done(0); });
}

void HolidaysForm::weekdayClicked(int weekday, bool closed) {
    const auto mask = static_cast<int64_t>(core::numberOf(params_, "HOLIDAYS"));
    const int64_t changed = core::SetBit(weekday - 1, mask, closed);
    // Counted here, always, and written into the pending edit: the library's recomputation would
    // write the shop record through under a lock of its own.
    const int days = core::closedDaysBefore(todayOf(state_), changed);
    core::check(params_.replace({{"HOLIDAYS", dbf::Value::number(static_cast<double>(changed))},
                                 {"SKIPDAYS", dbf::Value::number(days)}}));
    daysBox->setDecimalValue(dbf::Decimal(days));
}

bool HolidaysForm::typedDays(int& days) const {
    const std::optional<dbf::Decimal> typed = daysBox->mask().read(daysBox->text());
    if (!typed || typed->sign() < 0 || *typed > dbf::Decimal(6)) return false;
    days = static_cast<int>(typed->toInteger().value_or(0));
    return true;
}

bool HolidaysForm::daysLeft() {
    int days = 0;
    if (!typedDays(days)) {
        state_.ui().beep();
        return false;
    }
    core::check(params_.replace("SKIPDAYS", dbf::Value::number(days)));
    return true;
}

void HolidaysForm::onClose() {
    // A number typed and the screen left with Exit counts as well, when it is one of 0 to 6.
    int days = 0;
    if (typedDays(days)) core::check(params_.replace("SKIPDAYS", dbf::Value::number(days)));
}

void holidays(core::RunState& state, dbf::WorkArea& params) {
    HolidaysForm form(state, params);
    (void)state.ui().runModal(form);
}

}  // namespace kelvora::config
