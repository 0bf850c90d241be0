#include "core/password_form.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "core/password_hash.h"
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
    setHelpTopic(QStringLiteral("Password.htm"));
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
    QString typed = box_->typed();
    box_->clear();  // the box lets go of its text, so ours is the last copy and can be wiped
    QString entry = typed.trimmed();
    std::optional<MatchedUser> user;
    const bool logout = tries_ > 3 || entry == QStringLiteral("0");
    if (!logout) user = MatchPassword(state_, entry, 1);
    // first: when it shares typed's text, wiping typed then clears that text in place
    wipeTyped(entry);
    wipeTyped(typed);
    if (logout) {
        done(kLogout);
    } else if (user) {
        done(user->userNo);
    } else {
        invalid_->show();
    }
}

}  // namespace kelvora::core
