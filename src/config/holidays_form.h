#pragma once
// The closed-weekdays screen ("Due dates falling on holidays"): which weekdays the shop is closed,
// so that a redemption on the first business day after them is not charged for the closed days
// on which the loan fell due. Reached from the fee schedule editor; it writes into the caller's
// pending edit of the shop record, so the caller's OK stores it and its Cancel drops it.

#include <array>

#include "platform/ui/form.h"
#include "platform/ui/number_mask.h"

class QCheckBox;
class QPushButton;

namespace kelvora::core {
class RunState;
}
namespace kelvora::dbf {
class WorkArea;
}

namespace kelvora::config {

class HolidaysForm final : public ui::Form {
    Q_OBJECT
  public:
    HolidaysForm(core::RunState& state, dbf::WorkArea& params);

    // Sunday to Saturday.
    std::array<QCheckBox*, 7> dayBoxes{};
    ui::MaskedNumberEdit* daysBox;
    QPushButton* exitButton;

    // A weekday (1 Sunday to 7 Saturday) ticked or cleared: its bit of HOLIDAYS, and SKIPDAYS
    // counted again for today.
    void weekdayClicked(int weekday, bool closed);
    // Leaving the days box: a whole number 0 to 6 is stored as typed; another is refused.
    bool daysLeft();

  protected:
    void onClose() override;

  private:
    [[nodiscard]] bool typedDays(int& days) const;

    core::RunState& state_;
    dbf::WorkArea& params_;
};

// The `holidays` program over `params`, the PARAMS row of the pending edit the fee editor was
// given.
void holidays(core::RunState& state, dbf::WorkArea& params);

}  // namespace kelvora::config
