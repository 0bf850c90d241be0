#include "transactions/window/qcheck.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/messages.h"
#include "platform/ui/ui.h"

namespace kelvora::transactions {

namespace {

// qty holds whole numbers only, up to its seven digits.
const QRegularExpression kWholeNumber(QStringLiteral("[0-9]{0,9}"));

}  // namespace

QcheckForm::QcheckForm(const QString& title, const QString& message, const QString& quantityLabel,
                       int initial, int maximum, bool readOnly, QWidget* parent)
    : ui::Form(parent),
      maximum_(maximum),
      message_(new QLabel(message, this)),
      label_(new QLabel(quantityLabel, this)),
      box_(new QLineEdit(this)),
      ok_(new QPushButton(QStringLiteral("OK"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setObjectName(QStringLiteral("qcheck"));
    setWindowTitle(title);
    setDecoration({.closeBox = false, .titleBar = true, .centred = true, .movable = true});
    setHotKeyPolicy(ui::HotKeyPolicy::SaveAndFreeEsc);
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);
    message_->setMinimumWidth(280);
    label_->setObjectName(QStringLiteral("quantityLabel"));
    box_->setObjectName(QStringLiteral("quantity"));
    box_->setValidator(new QRegularExpressionValidator(kWholeNumber, box_));
    box_->setAlignment(Qt::AlignRight);
    box_->setMaximumWidth(90);
    box_->setText(QString::number(initial));
    box_->setEnabled(!readOnly);
    label_->setBuddy(box_);
    ok_->setObjectName(QStringLiteral("ok"));
    cancel_->setObjectName(QStringLiteral("cancel"));
    ok_->setDefault(true);
    setEscapeButton(cancel_);
    connect(ok_, &QPushButton::clicked, this, &QcheckForm::accept);
    connect(cancel_, &QPushButton::clicked, this, &QcheckForm::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    auto* row = new QHBoxLayout;
    row->addWidget(label_);
    row->addWidget(box_);
    row->addStretch();
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
}

void QcheckForm::onOpen() {
    box_->selectAll();
    if (box_->isEnabled()) box_->setFocus();
}

void QcheckForm::accept() {
    const QString typed = box_->text().trimmed();
    bool whole = !typed.isEmpty();
    for (QChar c : typed)
        whole = whole && c.isDigit();
    bool ok = false;
    const qlonglong quantity = whole ? typed.toLongLong(&ok) : 0;
    if (ok && quantity >= 1 && quantity <= maximum_) {
        done(static_cast<int>(quantity));
        return;
    }
    if (ui::Ui* u = ui())
        core::MBox(*u,
                   QStringLiteral("Quantity must be between 1 and ") + QString::number(maximum_),
                   QStringLiteral("Notice!"));
    box_->setText(QString::number(maximum_));
    box_->selectAll();
    box_->setFocus();
}

int qcheck(ui::Ui& ui, const QString& title, const QString& message, const QString& quantityLabel,
           int initial, int maximum, bool readOnly) {
    QcheckForm form(title, message, quantityLabel, initial, maximum, readOnly);
    return ui.runModal(form);
}

}  // namespace kelvora::transactions
