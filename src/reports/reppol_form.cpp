#include "reports/reppol_form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "config/workstation_tables.h"
#include "core/calendar.h"
#include "core/messages.h"
#include "core/print_report.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/date_format.h"
#include "reports/police_lines.h"
#include "reports/police_rows.h"
#include "reports/report_choices.h"

namespace kelvora::reports {

namespace {

constexpr int kSettingsLevel = 5;
constexpr int kPbNumbersBit = static_cast<int>(config::ParamsFlag::PoliceReportPawnBuyNumbers);
constexpr int kKeepVoidBit = static_cast<int>(config::ParamsFlag::KeepVoidHistory);
constexpr int kExtraNumbersBit = static_cast<int>(config::ParamsFlag::ExtraPawnBuyNumbers);

// A blank, the weekday's first three letters, a blank and the date.
QString dateButton(const QDate& d) {
    return QStringLiteral(" ") + QLocale::c().dayName(d.dayOfWeek(), QLocale::ShortFormat) +
           QStringLiteral(" ") + ui::DateFormat::fromLocale().text(d);
}

}  // namespace

RepPolForm::RepPolForm(core::RunState& rs) : rs_(rs) {
    setObjectName(QStringLiteral("reppol"));
    setWindowTitle(QStringLiteral("Pawn Police Report"));
    setDecoration({.closeBox = false, .titleBar = true, .centred = true, .movable = true});
    choices_.first = choices_.last = rs.clock().today();

    auto* layout = new QVBoxLayout(this);
    auto* dates = new QGroupBox(this);
    auto* datesLayout = new QHBoxLayout(dates);
    presets_ = datePresets(dates, [this](int n) { choosePreset(n); });
    datesLayout->addWidget(presets_);
    auto* pick = new QVBoxLayout;
    pick->addWidget(new QLabel(QStringLiteral("From:             To:"), dates));
    auto* buttons = new QHBoxLayout;
    start_ = new QPushButton(dates);
    end_ = new QPushButton(dates);
    start_->setObjectName(QStringLiteral("StartDate"));
    end_->setObjectName(QStringLiteral("EndDate"));
    buttons->addWidget(start_);
    buttons->addWidget(end_);
    pick->addLayout(buttons);
    datesLayout->addLayout(pick);
    layout->addWidget(dates);
    connect(start_, &QPushButton::clicked, this, &RepPolForm::pressStart);
    connect(end_, &QPushButton::clicked, this, &RepPolForm::pressEnd);

    customers_ = customerChoice(this);
    layout->addWidget(customers_);

    pbNumbers_ = new QCheckBox(QString::fromLatin1(kPbNumbersBox), this);
    keepVoid_ = new QCheckBox(QString::fromLatin1(kKeepVoidBox), this);
    pbNumbers_->setChecked(paramsFlag(rs, kPbNumbersBit));
    keepVoid_->setChecked(paramsFlag(rs, kKeepVoidBit));
    pbNumbers_->setVisible(core::findLayoutFile(rs, QStringLiteral("PBCu")).has_value());
    choices_.pawnBuyNumbers = pbNumbers_->isChecked();
    layout->addWidget(pbNumbers_);
    layout->addWidget(keepVoid_);
    connect(pbNumbers_, &QCheckBox::clicked, this, &RepPolForm::clickPawnBuyNumbers);
    connect(keepVoid_, &QCheckBox::clicked, this, &RepPolForm::clickKeepVoid);

    auto* actions = new QHBoxLayout;
    auto* view = new QPushButton(QStringLiteral("&View"), this);
    auto* print = new QPushButton(QStringLiteral("&Print"), this);
    auto* file = new QPushButton(QStringLiteral("&Save To File"), this);
    auto* exitButton = new QPushButton(QStringLiteral("Exit"), this);
    auto* help = new QPushButton(QStringLiteral("?"), this);
    help->setToolTip(QStringLiteral("Help"));
    for (QPushButton* b : {view, print, file, exitButton, help})
        actions->addWidget(b);
    layout->addLayout(actions);
    connect(view, &QPushButton::clicked, this, &RepPolForm::pressView);
    connect(print, &QPushButton::clicked, this, &RepPolForm::pressPrint);
    connect(file, &QPushButton::clicked, this, &RepPolForm::pressFile);
    connect(exitButton, &QPushButton::clicked, this, &RepPolForm::pressExit);
    connect(help, &QPushButton::clicked, this, &RepPolForm::pressHelp);
    setEscapeButton(exitButton);
    showDates();
    view->setFocus();
}

QString RepPolForm::heading() const {
    return QString::fromLatin1(choices_.pawnBuyNumbers ? kPoliceHeadingPb : kPoliceHeadingTrx);
}

void RepPolForm::showDates() {
    start_->setText(dateButton(choices_.first));
    end_->setText(dateButton(choices_.last));
}

void RepPolForm::choosePreset(int preset) {
    const QDate today = rs_.clock().today();
    presets_->setChoice(preset);
    if (preset == 1) choices_.first = choices_.last = today;
    if (preset == 2) choices_.first = choices_.last = today.addDays(-1);
    if (preset == 3) {
        if (const auto span = pawnBuyDateSpan(rs_)) {
            choices_.first = span->first;
            choices_.last = span->second;
        } else {
            choices_.first = choices_.last = today;
        }
    }
    showDates();
}

void RepPolForm::pressStart() {
    if (const auto picked = core::cal(rs_, choices_.first)) {
        choices_.first = *picked;
        if (choices_.last < choices_.first) choices_.last = choices_.first;
        presets_->setChoice(0);
        showDates();
    }
}

void RepPolForm::pressEnd() {
    if (const auto picked = core::cal(rs_, choices_.last)) {
        choices_.last = *picked;
        if (choices_.first > choices_.last) choices_.first = choices_.last;
        presets_->setChoice(0);
        showDates();
    }
}

void RepPolForm::clickPawnBuyNumbers(bool on) {
    if (rs_.maccess < kSettingsLevel) {
        pbNumbers_->setChecked(!on);
        return;
    }
    if (on && !paramsFlag(rs_, kExtraNumbersBit)) {
        (void)core::MBox(rs_.ui(),
                         QStringLiteral("Before you do this, you must first enable\n'EXTRA "
                                        "SEQUENTIAL PawnBuy NUMBERS' in Worstation setup."),
                         QStringLiteral("Notice"));
        pbNumbers_->setChecked(false);
        return;
    }
    storeParamsFlag(rs_, kPbNumbersBit, on);
    choices_.pawnBuyNumbers = on;
}

void RepPolForm::clickKeepVoid(bool on) {
    if (rs_.maccess < kSettingsLevel) {
        keepVoid_->setChecked(!on);
        return;
    }
    storeParamsFlag(rs_, kKeepVoidBit, on);
}

void RepPolForm::pressExit() {
    output_.reset();
    done(0);
}

void RepPolForm::pressHelp() {
    rs_.ui().showHelp(QStringLiteral("PoliceRep.htm"));
}

void RepPolForm::finish(PoliceOutput output) {
    output_ = output;
    choices_.cust = customers_->choice() == 2 ? 2 : 1;
    done(1);
}

}  // namespace kelvora::reports
