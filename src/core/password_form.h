#pragma once
// The login's password form: a masked box, three tries, "0" to log out, Esc to cancel. It closes
// with the user number found, 0 for a logout (also the fourth entry and the close box) or -1 (Esc).

#include <QLabel>

#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

class QPushButton;

namespace kelvora::core {

class RunState;

class PasswordForm final : public ui::Form {
    Q_OBJECT
  public:
    static constexpr int kCancelled = -1;
    static constexpr int kLogout = 0;

    explicit PasswordForm(RunState& state, QWidget* parent = nullptr);

    [[nodiscard]] ui::PasswordBox* passwordBox() const { return box_; }
    [[nodiscard]] bool invalidShown() const { return !invalid_->isHidden(); }
    // One entry: what the box holds now (Enter in the box).
    void submit();
    void cancel() { done(kCancelled); }

  private:
    RunState& state_;
    ui::PasswordBox* box_;
    QLabel* invalid_;
    QPushButton* escape_;
    int tries_ = 0;
};

}  // namespace kelvora::core
