#pragma once
// The `fees` form ("Pawn % markup and other fees"): one fee entry at a time, edited through
// FeesTemp, with the set's six periods and the three shop-wide settings beside it. The `fees`
// program runs it over the borrowed FEES table.

#include <array>

#include "config/fee_editor.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/number_mask.h"
#include "platform/ui/text_controls.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace kelvora::core {
class RunState;
}

namespace kelvora::config {

class FeesForm final : public ui::Form {
    Q_OBJECT
  public:
    FeesForm(core::RunState& state, FeeEditor& editor);

    [[nodiscard]] FeeEditor& editor() { return editor_; }
    [[nodiscard]] bool newMarkShown() const;
    [[nodiscard]] FeeType page() const;
    [[nodiscard]] QString numberCaption() const;

    // The controls a person uses (tests play the person through them).
    ui::RangeSpinBox* setSpin;
    ui::RangeSpinBox* numberSpin;
    // Default months and days, maturity months and days, renewal months and days.
    std::array<ui::MaskedNumberEdit*, 6> periodBoxes{};
    ui::MaskedNumberEdit* graceBox;
    QCheckBox* calcBeforeDefaultBox;
    QCheckBox* renewFromTrxDateBox;
    QTabWidget* pages;
    std::array<ui::MaskedNumberEdit*, 4> percBoxes{};
    std::array<ui::MaskedNumberEdit*, 3> amtBoxes{};
    ui::MaskedNumberEdit* minBox;
    QCheckBox* prorMinBox;
    ui::MaskedNumberEdit* maxBox;
    QCheckBox* prorMaxBox;
    QCheckBox* cumulativeBox;
    ui::MemoEdit* noteEdit;
    ui::MaskedNumberEdit* feeValBox;
    QCheckBox* percFeeBox;
    ui::TextBox* feeNameBox;
    QCheckBox* catSpcfcBox;
    ui::TextBox* catDescBox;
    QCheckBox* perUnitBox;
    ui::OptionGroup* paidOn;
    ui::OptionGroup* follows;
    QCheckBox* noSkipBox;
    ui::MaskedNumberEdit* prorAfterBox;
    ui::MaskedNumberEdit* periodBox;
    ui::OptionGroup* unitGroup;
    ui::MaskedNumberEdit* prorateBox;
    QPushButton* saveButton;
    QPushButton* deleteButton;
    QPushButton* closedDaysButton;
    QPushButton* exitButton;

  private:
    void buildShared();
    QWidget* buildMarkupPage();
    QWidget* buildOtherPage();
    void connectControls();

    void setChanged(int set);
    void numberChanged(int number);
    void pageChanged(int index);
    void save();
    void remove();
    void categoryClicked(bool on);
    void periodLeft(int box);

    // FeesTemp to the controls, and the controls back into FeesTemp.
    void showEntry();
    void takeEntry();
    void followPage(FeeType type);
    void setNewMark(bool shown);
    void focusOn(FeeField field);

    core::RunState& state_;
    FeeEditor& editor_;
    QLabel* numberLabel_;
    QLabel* newLabel_;
    bool newMark_ = false;
};

// The `fees` program: FEES borrowed in key order, the editor run modally, msetnomax noted again
// at the end. `params`: the PARAMS row of the shop-parameters form's pending edit, which takes
// the three shop-wide settings.
void fees(core::RunState& state, dbf::WorkArea& params);

}  // namespace kelvora::config
