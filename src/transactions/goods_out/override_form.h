#pragma once
// The price override (Ctrl+O in the goods-out entry, below level 3): a small window where a user
// of level 3 or more types a password so this one line may sell below its minimum or take a
// smaller layaway deposit.

#include <QString>
#include <optional>

#include "core/run_state.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

namespace kelvora::transactions {

// mpasswdV: the level of the first user of level 3 or more whose password was typed; nullopt for
// none (an empty entry never matches). The typed text is wiped.
[[nodiscard]] std::optional<int> mpasswdV(core::RunState& rs, QString& typed);

class OverrideForm final : public ui::Form {
    Q_OBJECT
  public:
    explicit OverrideForm(core::RunState& rs, QWidget* parent = nullptr);

    [[nodiscard]] ui::PasswordBox* passwordBox() const { return box_; }
    // Enter: the typed password checked; the window closes with the level it grants (0: none).
    void submit();
    void cancel() { done(0); }

  private:
    core::RunState& rs_;
    ui::PasswordBox* box_;
};

// Ovride: the window run; the level for this line (the logged-in user's when nothing matched).
[[nodiscard]] int Ovride(core::RunState& rs);

}  // namespace kelvora::transactions
