#pragma once
// The fee list's working state over the workstation's charges, as "Charges/Fees" left them: the
// lines of the other fees above 0, the caption, the totals, a click that puts a fee in or leaves
// it out, the markup typed over and the amount carried forward. What it changes is what the bill
// charges and what posting stores with the loan (feedata, feetotal, feed, loancharge, forward).

#include <QString>
#include <QStringList>
#include <vector>

#include "core/run_state.h"
#include "platform/dbf/decimal.h"
#include "transactions/tables/trx_types.h"

namespace kelvora::transactions {

class FeeList {
  public:
    // Opening: the listed fees' feed positions take their shown state. `type` is Pawn, Paymt or
    // Redeem; TRX is left where it stood.
    FeeList(core::RunState& rs, TrxType type);

    [[nodiscard]] TrxType type() const { return type_; }
    [[nodiscard]] const QString& caption() const { return caption_; }
    // "Pawn Charges ", "Paymt Charges ", "Redeem Charges ".
    [[nodiscard]] QString typeText() const;
    [[nodiscard]] const QStringList& lines() const { return lines_; }
    [[nodiscard]] bool enterable() const { return !lines_.isEmpty(); }

    // The prior amount and the markup without it, as they stood at opening; shown only when
    // there is a prior amount.
    [[nodiscard]] bool priorShown() const { return prior_.sign() > 0; }
    [[nodiscard]] const dbf::Decimal& prior() const { return prior_; }
    [[nodiscard]] const dbf::Decimal& pawnCharge() const { return pawnCharge_; }
    // The markup as a percent of the subtotal at opening ("0.00%" on a subtotal of 0).
    [[nodiscard]] const QString& percent() const { return percent_; }
    [[nodiscard]] bool markupEditable() const { return type_ != TrxType::Pawn; }
    [[nodiscard]] bool forwardShown() const { return type_ == TrxType::Paymt; }

    [[nodiscard]] const dbf::Decimal& markup() const { return rs_.trx.loancharge; }
    [[nodiscard]] const dbf::Decimal& feeTotal() const { return rs_.trx.feetotal; }
    [[nodiscard]] const dbf::Decimal& forward() const { return rs_.trx.forward; }
    [[nodiscard]] const dbf::Decimal& total() const { return total_; }

    // A click on list line `row`: an excluded fee is put in, a charged one left out.
    void toggle(int row);
    // A markup typed for a payment or redemption: a changed one moves the total by the difference
    // and becomes the loan charge the bill uses. A negative one is refused (false), the old kept.
    bool setMarkup(const dbf::Decimal& amount);
    void setForward(const dbf::Decimal& amount);
    // Closing: the fees count as reviewed.
    void close();

  private:
    [[nodiscard]] QString lineOf(const core::FeeLine& fee) const;
    [[nodiscard]] QString openingCaption();

    core::RunState& rs_;
    TrxType type_;
    QString caption_;
    QStringList lines_;
    std::vector<int> listed_;  // feedata index of each line
    dbf::Decimal prior_;
    dbf::Decimal pawnCharge_;
    QString percent_;
    dbf::Decimal total_;
};

}  // namespace kelvora::transactions
