#include "reports/repcash.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <optional>

#include "core/calendar.h"
#include "core/error_handler.h"
#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/messages.h"
#include "core/record_fields.h"
#include "core/small_services.h"
#include "core/table_made_once.h"
#include "platform/os/code_page.h"
#include "platform/ui/date_format.h"
#include "platform/ui/hot_keys.h"
#include "reports/cash_lines.h"
#include "reports/cdi.h"
#include "reports/report_pattern.h"
#include "reports/repshow.h"
#include "reports/trx_lines.h"

namespace kelvora::reports {

namespace {

int localNumber(core::RunState& rs, std::string_view field) {
    const dbf::WorkArea* local = rs.db().area("LOCAL");
    return local && !local->eof() ? static_cast<int>(core::numberOf(*local, field)) : 0;
}

QString dateText(const QDate& day) {
    return ui::DateFormat::fromLocale().text(day);
}

// The users' names by number, read once for a report.
class UserNameTable {
  public:
    explicit UserNameTable(core::RunState& rs) {
        core::Borrow users(rs, "USERS");
        dbf::WorkArea& area = users.area();
        const auto count = area.store().recordCount();
        core::check(count.status());
        const int no = dbf::findColumn(area.columns(), "USER_NO");
        const int name = dbf::findColumn(area.columns(), "NAME");
        if (no < 0 || name < 0) return;
        dbf::Row row;
        for (uint32_t recno = 1; recno <= *count; ++recno) {
            core::check(area.store().readWithoutMemos(recno, row));
            if (row.deleted) continue;
            const int n = static_cast<int>(core::valueNumber(&row.values[static_cast<size_t>(no)]));
            names_.emplace(n, core::valueRawText(&row.values[static_cast<size_t>(name)]));
        }
    }
    [[nodiscard]] std::string name(int userNo) const {
        const auto found = names_.find(userNo);
        return found == names_.end() ? std::string() : found->second;
    }

  private:
    std::map<int, std::string> names_;
};

}  // namespace

namespace repcash_program {

void ViewPrintV(core::RunState& rs, core::PrintServices& print, int choice, int station,
                const QDate& day) {
    if (choice == 0) return;
    ReportHeadings headings;
    headings.headLine0 = "Workstation " + std::to_string(station) + " Cash drawer report for " +
                         dateText(day).toStdString();
    headings.headLine = kCashHeading.toStdString();
    headings.footerL =
        reportDate(ui::DateFormat::fromLocale(), rs.clock().today()) + " Workstation Report";
    headings.printAddress = false;

    PawnTemp temp(rs, {{"RECNO", 'N', 10, 0}});
    {
        core::WaitWindowScope wait(rs, QStringLiteral("Please wait, collecting data........."));
        const std::vector<DrawerRow> rows = drawerRows(rs, station, day);
        wait.show(QStringLiteral("Please wait, sorting data........."));
        const UserNameTable users(rs);
        const std::vector<std::string> lines =
            drawerLines(rows, GetStnData(rs, station, day), CashMod(rs, station, day),
                        [&users](int n) { return users.name(n); });
        for (const std::string& line : lines)
            temp.add(line, {dbf::Value::number(0)});
    }
    core::check(temp.area().goTop());
    if (choice == 1) {
        const ui::ClearedHotKeys cleared(rs.ui().hotKeys());
        Repshow(rs, QString(), os::decodeText(headings.headLine),
                os::decodeText(headings.headLine0), false);
    } else {
        (void)printPawnTemp(rs, print, headings);
    }
}

}  // namespace repcash_program

RepCashForm::RepCashForm(core::RunState& rs) : rs_(rs), day_(rs.clock().today()) {
    setObjectName(QStringLiteral("RepCash"));
    setWindowTitle(QStringLiteral("Workstation cash flow report"));
    setDecoration({.closeBox = false, .titleBar = true, .centred = true, .movable = true});

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Workstation #:"), this), 0, 0);
    station_ = new QSpinBox(this);
    station_->setRange(1, 99);
    station_->setValue(std::clamp(localNumber(rs, "STATION_NO"), 1, 99));
    grid->addWidget(station_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("For:"), this), 1, 0);
    dayButton_ = new QPushButton(QStringLiteral("Today"), this);
    grid->addWidget(dayButton_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("<--- Select"), this), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("StartingCash: $"), this), 2, 0);
    cash_ = new QLineEdit(this);
    cash_->setReadOnly(true);
    cash_->setAlignment(Qt::AlignRight);
    grid->addWidget(cash_, 2, 1);
    auto* change = new QPushButton(QStringLiteral("CHANGE"), this);
    grid->addWidget(change, 2, 2);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    auto* view = new QPushButton(QStringLiteral("&View"), this);
    auto* printButton = new QPushButton(QStringLiteral("&Print"), this);
    auto* exitButton = new QPushButton(QStringLiteral("Exit"), this);
    for (QPushButton* b : {view, printButton, exitButton})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(station_, &QSpinBox::valueChanged, this, [this] { showCash(); });
    connect(dayButton_, &QPushButton::clicked, this, &RepCashForm::pressDay);
    connect(change, &QPushButton::clicked, this, &RepCashForm::pressChange);
    connect(view, &QPushButton::clicked, this, &RepCashForm::pressView);
    connect(printButton, &QPushButton::clicked, this, &RepCashForm::pressPrint);
    connect(exitButton, &QPushButton::clicked, this, &RepCashForm::pressExit);
    setEscapeButton(exitButton);
    answer_ = QStringLiteral("0") + QString(10, QLatin1Char(' '));
    showCash();
    view->setFocus();
}

int RepCashForm::station() const {
    return station_->value();
}

void RepCashForm::showCash() {
    cash_->setText(QString::fromStdString(GetStnData(rs_, station(), day_).text(2)));
}

void RepCashForm::pressDay() {
    if (const auto picked = core::cal(rs_, day_)) {
        day_ = *picked;
        dayButton_->setText(day_ == rs_.clock().today() ? QStringLiteral("Today") : dateText(day_));
        showCash();
    }
}

void RepCashForm::pressChange() {
    if (rs_.maccess < 5) {
        (void)core::MBox(rs_.ui(), QStringLiteral("Changing StartingCash requires level 5 login."),
                         QStringLiteral("Notice"));
        return;
    }
    // The table is there before the amount is asked, Cancel or not.
    if (!core::runWritePath(rs_, [this] { (void)core::tableMadeOnce(rs_, cdiDefinition()); }))
        return;
    const int stationNo = station();
    const QDate day = day_;
    const QString title = QStringLiteral("Cash drawer initializing for workstation ") +
                          QString::number(stationNo) + QStringLiteral(" on ") + dateText(day) +
                          QStringLiteral(" 12:00:00 AM");
    const QString proposed = QString::fromStdString(GetStnData(rs_, stationNo, day).text(2));
    const std::optional<QString> typed = rs_.ui().inputBox(
        title, QStringLiteral("Enter initial cash amount - 0.00 for 0 or Cancel to leave as is"),
        proposed);
    if (!typed || typed->isEmpty()) return;
    // A text that is not a number stores 0.
    const dbf::Decimal amount =
        dbf::Decimal::parse(typed->toStdString()).value_or(dbf::Decimal()).rounded(2);
    (void)core::runWritePath(rs_, [&] { storeStartingCash(rs_, stationNo, day, amount); });
    showCash();
}

void RepCashForm::close(int choice) {
    answer_ = choice == 0 ? QStringLiteral("0") + QString(10, QLatin1Char(' '))
                          : QString::number(choice) +
                                QStringLiteral("%1").arg(station(), 2, 10, QLatin1Char(' ')) +
                                day_.toString(QStringLiteral("yyyyMMdd"));
    done(choice);
}

void repcash(core::RunState& rs, core::PrintServices& print) {
    core::ErrHandler(rs);
    core::hidemain(rs);
    struct Show {
        core::RunState& rs;
        ~Show() { core::showmain(rs); }
    } show{rs};
    RepCashForm form(rs);
    (void)rs.ui().runModal(form);
    const QString answer = form.answer();
    repcash_program::ViewPrintV(rs, print, answer.left(1).toInt(),
                                answer.mid(1, 2).trimmed().toInt(),
                                QDate::fromString(answer.mid(3, 8), QStringLiteral("yyyyMMdd")));
}

}  // namespace kelvora::reports
