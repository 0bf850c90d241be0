#pragma once
// The options form of the police report ("Pawn Police Report"): the dates (a preset or picked with
// the calendar, the other end moved along so the range never turns round), all customers or one,
// the two shop-wide settings (level 5), and View, Print, Save To File or Exit.

#include <QDate>

#include "core/run_state.h"
#include "platform/ui/form.h"
#include "reports/reppol.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace kelvora::ui {
class OptionGroup;
}

namespace kelvora::reports {

inline constexpr const char* kPbNumbersBox =
    "Report with sequential Pawn/Buy No's insted of TrxNo's";
inline constexpr const char* kKeepVoidBox = "Keep Void/Deleted Pawn/Buy history for police report";

class RepPolForm final : public ui::Form {
    Q_OBJECT
  public:
    explicit RepPolForm(core::RunState& rs);

    [[nodiscard]] const PoliceChoices& choices() const { return choices_; }
    // The output chosen when the form closed; nullopt after Exit.
    [[nodiscard]] std::optional<PoliceOutput> output() const { return output_; }
    [[nodiscard]] ui::OptionGroup* presets() const { return presets_; }
    [[nodiscard]] ui::OptionGroup* customers() const { return customers_; }
    [[nodiscard]] QPushButton* startButton() const { return start_; }
    [[nodiscard]] QPushButton* endButton() const { return end_; }
    [[nodiscard]] QCheckBox* pawnBuyNumbersBox() const { return pbNumbers_; }
    [[nodiscard]] QCheckBox* keepVoidBox() const { return keepVoid_; }
    // The first heading the report will carry.
    [[nodiscard]] QString heading() const;

    void choosePreset(int preset);
    void pressStart();
    void pressEnd();
    void clickPawnBuyNumbers(bool on);
    void clickKeepVoid(bool on);
    void pressView() { finish(PoliceOutput::View); }
    void pressPrint() { finish(PoliceOutput::Print); }
    void pressFile() { finish(PoliceOutput::File); }
    void pressExit();
    void pressHelp();

  private:
    void showDates();
    void finish(PoliceOutput output);

    core::RunState& rs_;
    PoliceChoices choices_;
    std::optional<PoliceOutput> output_;
    ui::OptionGroup* presets_ = nullptr;
    ui::OptionGroup* customers_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* end_ = nullptr;
    QCheckBox* pbNumbers_ = nullptr;
    QCheckBox* keepVoid_ = nullptr;
};

}  // namespace kelvora::reports
