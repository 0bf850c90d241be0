#pragma once
// The options form of the transaction report ("Transaction Report"): the dates (a preset or picked
// with the calendar; the first after the last is not refused), summary or details, all customers
// or one, the summary chart, and View, Print or Exit.

#include <QDate>

#include "core/run_state.h"
#include "platform/ui/form.h"

class QCheckBox;
class QPushButton;

namespace kelvora::ui {
class OptionGroup;
}

namespace kelvora::reports {

// The choices of one run (the option cursor RepTrx).
struct RepTrx {
    int showdate = 1;  // 1 Today, 2 Yesterday, 3 All, 0 picked with the calendar
    QDate mdate1;
    QDate mdate2;
    int sumdet = 1;     // 1 summary, else details
    int cust = 1;       // 1 all customers and vendors, 2 one
    int viewprint = 0;  // 0 nothing, 1 view, 2 print
    bool chart = false;
};

// The date of the first HISTORY row in date order; today when there is none.
[[nodiscard]] QDate firstHistoryDate(core::RunState& rs);

class RepTrxForm final : public ui::Form {
    Q_OBJECT
  public:
    explicit RepTrxForm(core::RunState& rs);

    [[nodiscard]] const RepTrx& choices() const { return choices_; }
    [[nodiscard]] ui::OptionGroup* presets() const { return presets_; }
    [[nodiscard]] ui::OptionGroup* kinds() const { return kinds_; }
    [[nodiscard]] ui::OptionGroup* customers() const { return customers_; }
    [[nodiscard]] QCheckBox* chartBox() const { return chart_; }
    [[nodiscard]] QPushButton* fromButton() const { return from_; }
    [[nodiscard]] QPushButton* toButton() const { return to_; }

    void choosePreset(int preset);
    void pressFrom();
    void pressTo();
    void pressView() { close(1); }
    void pressPrint() { close(2); }
    void pressExit() { close(0); }
    void pressHelp();

  private:
    void showDates();
    void close(int viewprint);

    core::RunState& rs_;
    RepTrx choices_;
    ui::OptionGroup* presets_ = nullptr;
    ui::OptionGroup* kinds_ = nullptr;
    ui::OptionGroup* customers_ = nullptr;
    QCheckBox* chart_ = nullptr;
    QPushButton* from_ = nullptr;
    QPushButton* to_ = nullptr;
};

}  // namespace kelvora::reports
