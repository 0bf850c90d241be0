#pragma once
// The shop parameters form `params` ("Inventory Parameters"): the shop's PARAMS record edited in
// one pending edit under its record lock (taken at the first change, held to OK or Cancel), this
// workstation's label sheet, and the label and Form 4473 print positions kept in the program
// folder's layouts.

#include <QPointer>
#include <array>
#include <functional>
#include <string>

#include "config/print_text_forms.h"
#include "core/print_report.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/number_mask.h"
#include "platform/ui/text_controls.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace kelvora::dbf {
class Value;
class WorkArea;
}  // namespace kelvora::dbf
namespace kelvora::core {
class RunState;
}

namespace kelvora::config {

// What the form needs from above config, filled by the menu's host.
struct ParamsServices {
    core::PrintServices* print = nullptr;  // the test print; null: "Test Print" does nothing
    // One firearm line of the Form 4473 list (maker, model, serial, type, calibre).
    std::function<std::string(std::string_view, std::string_view, std::string_view,
                              std::string_view, std::string_view)>
        form4473Line;
    // The main window's page buttons set again from PARAMS (the Pawn page's "PrPmt").
    std::function<void()> pageButtons;
};

class ParamsForm final : public ui::Form {
    Q_OBJECT
  public:
    ParamsForm(core::RunState& state, dbf::WorkArea& params, ParamsServices services);

    QLabel* companyLabel;
    ui::MemoEdit* addressEdit;
    std::array<ui::TextBox*, 4> taxNames{};
    std::array<ui::MaskedNumberEdit*, 4> taxRates{};
    ui::MaskedNumberEdit* retailBox;
    ui::MaskedNumberEdit* minimumBox;
    ui::MaskedNumberEdit* layawayDaysBox;
    ui::MaskedNumberEdit* layawayDepositBox;
    QCheckBox* showValuesBox;
    QCheckBox* redeemTaxBox;
    QCheckBox* redeemDetailBox;
    QCheckBox* saleDetailBox;
    ui::TextBox* fflBox;
    QCheckBox* print4473Box;
    QCheckBox* printLabelsBox;
    QCheckBox* barcodeBox;
    QSpinBox* holdDaysBox;
    QCheckBox* alphanumericBox;
    QCheckBox* principalPaymentBox;
    QCheckBox* itemRetailBox;
    QCheckBox* smallReceiptBox;
    ui::OptionGroup* yearFormat;  // 1 "YY", 2 "YYYY"
    ui::OptionGroup* sheetKind;   // 1 "1", 2 "30"
    QLabel* nextLabelCaption;
    QSpinBox* nextLabelBox;
    QLabel* positionCaption;
    ui::RangeSpinBox* positionBox;
    ui::RangeSpinBox* fadPositionBox;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QPushButton* testPrintButton;
    QPushButton* feesButton;
    QPushButton* customerCodesButton;
    QPushButton* summaryCodesButton;
    QPushButton* titlesButton;
    QPushButton* letterButton;
    QPushButton* helpButton;

    // Focus steps of the boxes with rules on leaving (the event filter calls them).
    void taxEntered(int box);
    void taxLeft(int box);
    void addressLeft();

    [[nodiscard]] ParamsCForm* customerCodes() const { return paramsc_.data(); }
    [[nodiscard]] ParamsLForm* letter() const { return paramsl_.data(); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    void showRecord();
    void connectControls();
    void readLabelBase();
    void sheetChosen(int choice);
    void showSheetKind(bool atOpening);
    void put(const char* field, const dbf::Value& value);
    void setFlag(int bit, bool on);
    void showYearFormat();
    void writeLocal(const char* field, int value);
    void closeEditors();
    void ok();
    void cancel();
    void testPrint();

    core::RunState& state_;
    dbf::WorkArea& params_;
    ParamsServices services_;
    int labelsPg_ = 30;
    double labelBase_ = 0;
    double fadBase_ = 0;
    std::array<dbf::Decimal, 4> taxAtFocus_{};
    QPointer<ParamsCForm> paramsc_;
    QPointer<ParamsLForm> paramsl_;
};

// The `params` program: PARAMS read afresh and borrowed, the form run with the main window
// hidden, then the bar-code keys bound from the committed `barcode` and the main window shown.
void params(core::RunState& state, ParamsServices services);

}  // namespace kelvora::config
