#pragma once
// The workstation cash-drawer report `repcash`: the form "Workstation cash flow report" chooses the
// station and the day and shows (and at level 5 changes) that drawer's starting cash; ViewPrintV
// then views or prints the day's money movements of the station. The global error handler is
// disarmed and the main window hidden for the run.

#include <QDate>
#include <QString>

#include "core/print_report.h"
#include "core/run_state.h"
#include "platform/ui/form.h"

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kelvora::reports {

void repcash(core::RunState& rs, core::PrintServices& print);

namespace repcash_program {

// View (1) or print (2) the report of `station` on `day`; nothing for 0.
void ViewPrintV(core::RunState& rs, core::PrintServices& print, int choice, int station,
                const QDate& day);

}  // namespace repcash_program

inline const QString kCashHeading =
    QStringLiteral("TrxNo Type        Amount   +   Tax UserNo Name                     Time");

class RepCashForm final : public ui::Form {
    Q_OBJECT
  public:
    explicit RepCashForm(core::RunState& rs);

    // One digit (0 Exit, 1 View, 2 Print), the station in 2 characters, the day as YYYYMMDD;
    // "0" and blanks after Exit.
    [[nodiscard]] const QString& answer() const { return answer_; }
    [[nodiscard]] int station() const;
    [[nodiscard]] const QDate& day() const { return day_; }
    [[nodiscard]] QSpinBox* stationBox() const { return station_; }
    [[nodiscard]] QPushButton* dayButton() const { return dayButton_; }
    [[nodiscard]] QLineEdit* startingCash() const { return cash_; }

    void pressDay();
    void pressChange();
    void pressView() { close(1); }
    void pressPrint() { close(2); }
    void pressExit() { close(0); }

  private:
    void showCash();
    void close(int choice);

    core::RunState& rs_;
    QDate day_;
    QString answer_;
    QSpinBox* station_ = nullptr;
    QPushButton* dayButton_ = nullptr;
    QLineEdit* cash_ = nullptr;
};

}  // namespace kelvora::reports
