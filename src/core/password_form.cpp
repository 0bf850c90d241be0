#include "core/password_form.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "core/run_state.h"
#include "core/users_table.h"

namespace kelvora::core {

PasswordForm::PasswordForm(RunState& state, QWidget* parent)
    : ui::Form(parent),
      state_(state),
      box_(new ui::PasswordBox(this)),
      invalid_(new QLabel(QStringLiteral("Invalid password. Try again."), this)),
      escape_(new QPushButton(this)) {
    setObjectName(QStringLiteral("password"));
    setWindowTitle(QStringLiteral("Enter Login Password:"));
    setDecoration({.closeBox = true, .titleBar = true, .centred = true, .movable = true});
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndFreeEsc);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Password:"), this);
    label->setBuddy(box_);
    row->addWidget(label);
    row->addWidget(box_);
    layout->addLayout(row);
    layout->addWidget(
        new QLabel(QStringLiteral("Hit Enter after password or ESC key to cancel"), this));
    layout->addWidget(new QLabel(QStringLiteral("#0 to logout"), this));
    layout->addWidget(invalid_);
    invalid_->hide();
    escape_->hide();  // Esc presses it; it has no place on the form
    setEscapeButton(escape_);
    connect(escape_, &QPushButton::clicked, this, [this] { cancel(); });
    connect(box_, &QLineEdit::returnPressed, this, [this] { submit(); });
    setCloseBoxHandler([this] { done(kLogout); });
}

void PasswordForm::submit() {
    ++tries_;
    const QString typed = box_->typed().trimmed();
    box_->clear();
    if (tries_ > 3 || typed == QStringLiteral("0")) {
        done(kLogout);
        return;
    }
    if (auto user = MatchPassword(state_, typed, 1)) {
        done(user->userNo);
        return;
    }
    invalid_->show();
}

}  // namespace kelvora::core
