#pragma once
// The form of the firearm log report ("Firearms Log Report"): the restrictions (dates, customers,
// record numbers, make, model, serial) and the outputs View, Print, Save To File, the
// reconciliation and Exit. It stays open across outputs; a changed restriction makes the next
// output build the lines anew.

#include <QDate>

#include "core/print_report.h"
#include "core/run_state.h"
#include "platform/ui/form.h"
#include "reports/repfa.h"

class QLineEdit;
class QPushButton;

namespace kelvora::ui {
class OptionGroup;
}

namespace kelvora::reports {

class RepfaForm final : public ui::Form {
    Q_OBJECT
  public:
    RepfaForm(core::RunState& rs, FalogRun& run, core::PrintServices& print);

    // The restrictions as the form holds them.
    [[nodiscard]] FalogChoice choice() const;

    [[nodiscard]] ui::OptionGroup* presets() const { return presets_; }
    [[nodiscard]] ui::OptionGroup* customers() const { return customers_; }
    [[nodiscard]] QPushButton* fromButton() const { return from_; }
    [[nodiscard]] QPushButton* toButton() const { return to_; }
    [[nodiscard]] QLineEdit* fromRecord() const { return fromRecord_; }
    [[nodiscard]] QLineEdit* toRecord() const { return toRecord_; }
    [[nodiscard]] QLineEdit* make() const { return make_; }
    [[nodiscard]] QLineEdit* model() const { return model_; }
    [[nodiscard]] QLineEdit* serial() const { return serial_; }

    // 1 Today, 2 Yesterday, 3 All.
    void choosePreset(int preset);
    void pressFrom();
    void pressTo();
    void pressView();
    void pressPrint();
    void pressSave();
    void pressReconcile();
    void pressExit() { done(0); }
    void pressHelp();

  private:
    void showDates();
    QLineEdit* textBox(int maxLength);

    core::RunState& rs_;
    FalogRun& run_;
    core::PrintServices& print_;
    QDate start_, end_;
    uint32_t lastRecord_ = 0;
    ui::OptionGroup* presets_ = nullptr;
    ui::OptionGroup* customers_ = nullptr;
    QPushButton* from_ = nullptr;
    QPushButton* to_ = nullptr;
    QLineEdit* fromRecord_ = nullptr;
    QLineEdit* toRecord_ = nullptr;
    QLineEdit* make_ = nullptr;
    QLineEdit* model_ = nullptr;
    QLineEdit* serial_ = nullptr;
};

}  // namespace kelvora::reports
