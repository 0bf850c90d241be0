#include "transactions/goods_out/override_form.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/password_hash.h"
#include "core/users_table.h"

namespace kelvora::transactions {

std::optional<int> mpasswdV(core::RunState& rs, QString& typed) {
    std::optional<int> level;
    if (!typed.isEmpty()) {
        if (auto user = core::MatchPassword(rs, typed, 3)) level = user->access;
    }
    core::wipeTyped(typed);
    return level;
}

OverrideForm::OverrideForm(core::RunState& rs, QWidget* parent)
    : ui::Form(parent), rs_(rs), box_(new ui::PasswordBox(this)) {
    setObjectName(QStringLiteral("ovride"));
    setWindowTitle(QStringLiteral("Override"));
    setDecoration({.closeBox = false, .titleBar = true, .centred = true, .movable = true});
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndFreeEsc);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Type in an override password"), this));
    layout->addWidget(box_);
    layout->addWidget(new QLabel(QStringLiteral("(Esc cancels)"), this));
    auto* escape = new QPushButton(this);
    escape->hide();  // Esc presses it
    setEscapeButton(escape);
    connect(escape, &QPushButton::clicked, this, [this] { cancel(); });
    connect(box_, &QLineEdit::returnPressed, this, [this] { submit(); });
}

void OverrideForm::submit() {
    QString typed = box_->typed();
    box_->clear();
    const std::optional<int> level = mpasswdV(rs_, typed);
    if (!level) {
        rs_.ui().beep();
        rs_.ui().transient(QStringLiteral("Invalid override password"));
    }
    done(level.value_or(0));
}

int Ovride(core::RunState& rs) {
    OverrideForm form(rs);
    const int level = rs.ui().runModal(form);
    return level >= 3 ? level : rs.maccess;
}

}  // namespace kelvora::transactions
