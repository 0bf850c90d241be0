#pragma once
// The fee list of "Charges/Fees": the charges just computed for a new pawn, a payment or a
// redemption, where the clerk puts a fee in or leaves it out, types over the markup of a payment
// or redemption and types what a payment carries forward.

#include <QLabel>
#include <QPushButton>

#include "core/run_state.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/form.h"
#include "platform/ui/number_mask.h"
#include "transactions/tables/trx_types.h"
#include "transactions/window/fee_list.h"

namespace kelvora::transactions {

class FeeListForm final : public ui::Form {
    Q_OBJECT
  public:
    FeeListForm(core::RunState& rs, TrxType type, QWidget* parent = nullptr);

    [[nodiscard]] const FeeList& state() const { return list_; }
    [[nodiscard]] ui::FixedListBox* lines() const { return lines_; }
    [[nodiscard]] ui::MaskedNumberEdit* feeTotalBox() const { return feeTotal_; }
    [[nodiscard]] QLabel* typeLabel() const { return typeLabel_; }
    [[nodiscard]] ui::MaskedNumberEdit* priorBox() const { return prior_; }
    [[nodiscard]] ui::MaskedNumberEdit* pawnChargeBox() const { return pawnCharge_; }
    [[nodiscard]] ui::MaskedNumberEdit* markupBox() const { return markup_; }
    [[nodiscard]] QLabel* percentLabel() const { return percent_; }
    [[nodiscard]] ui::MaskedNumberEdit* forwardBox() const { return forward_; }
    [[nodiscard]] ui::MaskedNumberEdit* totalBox() const { return total_; }
    [[nodiscard]] QPushButton* exitButton() const { return exit_; }

    // A click on a line puts that fee in or leaves it out; the list keeps no selection.
    void clickLine(int row);
    // Leaving the markup box: a changed amount is taken, a negative one refused with the old
    // amount shown again.
    void leaveMarkup();
    void leaveForward();

  protected:
    void onClose() override;

  private:
    void showTotals();

    core::RunState& rs_;
    FeeList list_;
    ui::FixedListBox* lines_;
    ui::MaskedNumberEdit* feeTotal_;
    QLabel* typeLabel_;
    ui::MaskedNumberEdit* prior_;
    ui::MaskedNumberEdit* pawnCharge_;
    ui::MaskedNumberEdit* markup_;
    QLabel* percent_;
    ui::MaskedNumberEdit* forward_;
    ui::MaskedNumberEdit* total_;
    QPushButton* exit_;
};

// The fee list run over the charges of "Charges/Fees" (Pawn, Paymt or Redeem; others show
// nothing).
void feelist(core::RunState& rs, TrxType type);

}  // namespace kelvora::transactions
