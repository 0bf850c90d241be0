#include "reports/repfa_form.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/calendar.h"
#include "core/library_tables.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/date_format.h"
#include "reports/reconcilegl.h"
#include "reports/report_choices.h"
#include "transactions/posting/shop_firearm.h"

namespace kelvora::reports {

namespace {

uint32_t lastFalogRecord(core::RunState& rs) {
    dbf::WorkArea* falog = rs.db().area("FALOG");
    if (!falog) return 0;
    const auto count = falog->recordCount();
    return count ? *count : 0;
}

uint32_t recordNumber(const QLineEdit* box) {
    return box->text().trimmed().toUInt();
}

}  // namespace

RepfaForm::RepfaForm(core::RunState& rs, FalogRun& run, core::PrintServices& print)
    : rs_(rs), run_(run), print_(print) {
    setObjectName(QStringLiteral("repfa"));
    setWindowTitle(QStringLiteral("Firearms Log Report"));
    setDecoration({.closeBox = false, .titleBar = true, .centred = true, .movable = true});
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndClearAll);
    start_ = end_ = rs.clock().today();
    lastRecord_ = lastFalogRecord(rs);

    auto* layout = new QVBoxLayout(this);
    auto* dates = new QGroupBox(QStringLiteral(" Dates: "), this);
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
    connect(from_, &QPushButton::clicked, this, &RepfaForm::pressFrom);
    connect(to_, &QPushButton::clicked, this, &RepfaForm::pressTo);

    customers_ = customerChoice(this);
    layout->addWidget(customers_);
    connect(customers_, &ui::OptionGroup::choiceChanged, this, [this] { run_.changed(); });

    auto* records = new QHBoxLayout;
    fromRecord_ = textBox(6);
    toRecord_ = textBox(6);
    for (QLineEdit* box : {fromRecord_, toRecord_})
        box->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), box));
    fromRecord_->setText(QStringLiteral("1"));
    toRecord_->setText(QString::number(lastRecord_));
    records->addWidget(new QLabel(QStringLiteral("Records: "), this));
    records->addWidget(fromRecord_);
    records->addWidget(new QLabel(QStringLiteral("to: "), this));
    records->addWidget(toRecord_);
    layout->addLayout(records);

    auto* restrict = new QGroupBox(QStringLiteral("  Restrict to:  "), this);
    auto* restrictLayout = new QGridLayout(restrict);
    make_ = textBox(20);
    model_ = textBox(30);
    serial_ = textBox(30);
    int row = 0;
    for (const auto& [caption, box] :
         {std::pair{"Make:", make_}, std::pair{"Model:", model_}, std::pair{"Ser#:", serial_}}) {
        restrictLayout->addWidget(new QLabel(QString::fromLatin1(caption), restrict), row, 0);
        restrictLayout->addWidget(box, row++, 1);
    }
    layout->addWidget(restrict);

    auto* buttons = new QHBoxLayout;
    auto* view = new QPushButton(QStringLiteral("&View"), this);
    auto* printButton = new QPushButton(QStringLiteral("&Print"), this);
    auto* save = new QPushButton(QStringLiteral("Save To File"), this);
    auto* reconcile = new QPushButton(QStringLiteral("Reconcile Gunlog"), this);
    auto* exitButton = new QPushButton(QStringLiteral("Exit"), this);
    auto* help = new QPushButton(QStringLiteral("?"), this);
    help->setToolTip(QStringLiteral("Help"));
    for (QPushButton* b : {view, printButton, save, reconcile, exitButton, help})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(view, &QPushButton::clicked, this, &RepfaForm::pressView);
    connect(printButton, &QPushButton::clicked, this, &RepfaForm::pressPrint);
    connect(save, &QPushButton::clicked, this, &RepfaForm::pressSave);
    connect(reconcile, &QPushButton::clicked, this, &RepfaForm::pressReconcile);
    connect(exitButton, &QPushButton::clicked, this, &RepfaForm::pressExit);
    connect(help, &QPushButton::clicked, this, &RepfaForm::pressHelp);
    setEscapeButton(exitButton);
    showDates();
    view->setFocus();
}

QLineEdit* RepfaForm::textBox(int maxLength) {
    auto* box = new QLineEdit(this);
    box->setMaxLength(maxLength);
    connect(box, &QLineEdit::textChanged, this, [this] { run_.changed(); });
    return box;
}

FalogChoice RepfaForm::choice() const {
    FalogChoice c;
    c.restrict.dated = start_.isValid();
    c.restrict.start = start_;
    c.restrict.end = end_.isValid() ? end_ : start_;
    c.restrict.fromRecord = recordNumber(fromRecord_);
    c.restrict.toRecord = recordNumber(toRecord_);
    c.restrict.lastRecord = lastRecord_;
    c.restrict.make = make_->text().toStdString();
    c.restrict.model = model_->text().toStdString();
    c.restrict.serial = serial_->text().toStdString();
    c.oneCustomer = customers_->choice() == 2;
    return c;
}

void RepfaForm::showDates() {
    const ui::DateFormat format = ui::DateFormat::fromLocale();
    from_->setText(QStringLiteral("From: ") + format.text(start_));
    to_->setText(QStringLiteral("To: ") + format.text(end_));
}

void RepfaForm::choosePreset(int preset) {
    const QDate today = rs_.clock().today();
    presets_->setChoice(preset);
    if (preset == 1) start_ = end_ = today;
    if (preset == 2) start_ = end_ = today.addDays(-1);
    if (preset == 3) start_ = end_ = QDate();
    run_.changed();
    showDates();
}

void RepfaForm::pressFrom() {
    const QDate today = rs_.clock().today();
    if (const auto picked = core::cal(rs_, start_.isValid() ? start_ : today)) {
        start_ = *picked;
        if (!end_.isValid() || end_ < start_) end_ = start_;
        presets_->setChoice(0);
        run_.changed();
        showDates();
    }
}

void RepfaForm::pressTo() {
    const QDate today = rs_.clock().today();
    if (const auto picked = core::cal(rs_, end_.isValid() ? end_ : today)) {
        end_ = *picked;
        if (!start_.isValid() || start_ > end_) start_ = end_;
        presets_->setChoice(0);
        run_.changed();
        showDates();
    }
}

void RepfaForm::pressView() {
    run_.view(choice());
}

void RepfaForm::pressPrint() {
    (void)run_.print(choice());
}

void RepfaForm::pressSave() {
    (void)run_.saveToFile(choice());
}

void RepfaForm::pressReconcile() {
    transactions::ShopFirearm firearm(&print_);
    reconcilegl(rs_, firearm);
    // The log may have gained rows; a range up to the last record still reaches the last one.
    const bool toLast = recordNumber(toRecord_) == lastRecord_;
    lastRecord_ = lastFalogRecord(rs_);
    if (toLast) toRecord_->setText(QString::number(lastRecord_));
    run_.changed();
}

void RepfaForm::pressHelp() {
    rs_.ui().showHelp(QString::fromLatin1(kFalogHelp));
}

}  // namespace kelvora::reports
