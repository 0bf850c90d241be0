#include "reports/reptrx_form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/calendar.h"
#include "core/library_tables.h"
#include "core/record_fields.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/date_format.h"
#include "reports/report_choices.h"

namespace kelvora::reports {

QDate firstHistoryDate(core::RunState& rs) {
    const QDate today = rs.clock().today();
    if (!rs.db().area("HISTORY")) return today;
    core::Borrow history(rs, "HISTORY");
    dbf::WorkArea& area = history.area();
    core::check(area.setFilter(""));
    core::check(area.setOrder("date"));
    dbf::Order* order = area.order();
    if (!order) return today;
    dbf::Row row;
    const int at = dbf::findColumn(area.columns(), "DATE");
    for (auto entry = order->first();; entry = order->after(**entry)) {
        core::check(entry.status());
        if (!*entry) return today;
        core::check(area.store().readWithoutMemos((*entry)->recno, row));
        if (row.deleted) continue;
        const dbf::Value& date = row.values[static_cast<size_t>(at)];
        if (date.type() != dbf::ValueType::Date || date.date().empty()) continue;
        return QDate::fromJulianDay(date.date().jd);
    }
}

RepTrxForm::RepTrxForm(core::RunState& rs) : rs_(rs) {
    setObjectName(QStringLiteral("RepTrx"));
    setWindowTitle(QStringLiteral("Transaction Report"));
    setDecoration({.closeBox = false, .titleBar = true, .centred = true, .movable = true});
    choices_.mdate1 = choices_.mdate2 = rs.clock().today();

    auto* layout = new QVBoxLayout(this);
    auto* dates = new QGroupBox(this);
    auto* datesLayout = new QHBoxLayout(dates);
    presets_ = datePresets(dates, [this](int n) { choosePreset(n); });
    datesLayout->addWidget(presets_);
    auto* pick = new QVBoxLayout;
    from_ = new QPushButton(dates);
    to_ = new QPushButton(dates);
    pick->addWidget(from_);
    pick->addWidget(to_);
    datesLayout->addLayout(pick);
    layout->addWidget(dates);
    connect(from_, &QPushButton::clicked, this, &RepTrxForm::pressFrom);
    connect(to_, &QPushButton::clicked, this, &RepTrxForm::pressTo);

    auto* choices = new QHBoxLayout;
    kinds_ = new ui::OptionGroup(Qt::Vertical, this);
    kinds_->addOption(QStringLiteral("Summary"));
    kinds_->addOption(QStringLiteral("Details"));
    kinds_->setChoice(1);
    customers_ = customerChoice(this);
    choices->addWidget(kinds_);
    choices->addWidget(customers_);
    layout->addLayout(choices);
    chart_ = new QCheckBox(QStringLiteral("Show summary chart"), this);
    layout->addWidget(chart_);

    auto* buttons = new QHBoxLayout;
    auto* view = new QPushButton(QStringLiteral("&View"), this);
    auto* print = new QPushButton(QStringLiteral("&Print"), this);
    auto* exitButton = new QPushButton(QStringLiteral("Exit"), this);
    auto* help = new QPushButton(QStringLiteral("?"), this);
    help->setToolTip(QStringLiteral("Help"));
    for (QPushButton* b : {view, print, exitButton, help})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(view, &QPushButton::clicked, this, &RepTrxForm::pressView);
    connect(print, &QPushButton::clicked, this, &RepTrxForm::pressPrint);
    connect(exitButton, &QPushButton::clicked, this, &RepTrxForm::pressExit);
    connect(help, &QPushButton::clicked, this, &RepTrxForm::pressHelp);
    setEscapeButton(exitButton);
    showDates();
    view->setFocus();
}

void RepTrxForm::showDates() {
    const ui::DateFormat format = ui::DateFormat::fromLocale();
    from_->setText(QStringLiteral("From: ") + format.text(choices_.mdate1));
    to_->setText(QStringLiteral("To: ") + format.text(choices_.mdate2));
}

void RepTrxForm::choosePreset(int preset) {
    const QDate today = rs_.clock().today();
    presets_->setChoice(preset);
    choices_.showdate = preset;
    if (preset == 1) choices_.mdate1 = choices_.mdate2 = today;
    if (preset == 2) choices_.mdate1 = choices_.mdate2 = today.addDays(-1);
    if (preset == 3) {
        choices_.mdate1 = firstHistoryDate(rs_);
        choices_.mdate2 = today;
    }
    showDates();
}

void RepTrxForm::pressFrom() {
    if (const auto picked = core::cal(rs_, choices_.mdate1)) {
        choices_.mdate1 = *picked;
        choices_.showdate = 0;
        presets_->setChoice(0);
        showDates();
    }
}

void RepTrxForm::pressTo() {
    if (const auto picked = core::cal(rs_, std::max(choices_.mdate1, choices_.mdate2))) {
        choices_.mdate2 = *picked;
        choices_.showdate = 0;
        presets_->setChoice(0);
        showDates();
    }
}

void RepTrxForm::pressHelp() {
    rs_.ui().showHelp(QStringLiteral("TransactRep.htm"));
}

void RepTrxForm::close(int viewprint) {
    choices_.viewprint = viewprint;
    choices_.sumdet = kinds_->choice() == 1 ? 1 : 2;
    choices_.cust = customers_->choice() == 2 ? 2 : 1;
    choices_.chart = chart_->isChecked();
    done(viewprint);
}

}  // namespace kelvora::reports
