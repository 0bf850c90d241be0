#pragma once
// The posting's firearm steps over the shop's firearm log: each firearm line through the entry
// form faentry into FALOG, and the Form 4473 print form FAD once the posting's entries are in.

#include <QDate>

#include "core/print_report.h"
#include "records/firearm_values.h"
#include "transactions/posting/posting.h"

namespace kelvora::transactions {

class ShopFirearm final : public FirearmSteps {
  public:
    // `print`: where FAD prints; null: FAD is not opened.
    explicit ShopFirearm(core::PrintServices* print) : print_(print) {}

    void begin(core::RunState& rs) override;
    // The day the following entries are dated (an invalid date: today), until the next begin.
    void dateEntries(const QDate& date) { date_ = date; }
    void Falog(core::RunState& rs, std::string_view proccode, bool faout, bool showcancel) override;
    [[nodiscard]] bool form4473Collected() const override { return values_.m4473i > 0; }
    void FAD(core::RunState& rs) override;

    [[nodiscard]] const records::FirearmPostingValues& values() const { return values_; }

  private:
    core::PrintServices* print_;
    records::FirearmPostingValues values_;
    QDate date_;
};

}  // namespace kelvora::transactions
