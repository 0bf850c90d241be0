#include "date_box.h"

#include <QRegularExpressionValidator>

namespace kelvora::ui {

DateBox::DateBox(DateFormat format, QWidget* parent) : QLineEdit(parent), format_(format) {
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9 /.-]{0,10}")), this));
    setMaxLength(10);
    setDate(QDate());
    connect(this, &QLineEdit::textEdited, this, [this] { emit dateChanged(date()); });
}

QDate DateBox::date() const {
    return format_.parse(text(), rule_).value_or(QDate());
}

void DateBox::setDate(const QDate& date) {
    const QString shown = date.isValid() ? format_.text(date) : QString();
    if (shown == text()) return;
    setText(shown);
    emit dateChanged(date);
}

void DateBox::focusOutEvent(QFocusEvent* event) {
    // Text that is no date stays as typed, so it can still be corrected.
    if (const std::optional<QDate> d = format_.parse(text(), rule_)) {
        setText(d->isValid() ? format_.text(*d) : QString());
    }
    QLineEdit::focusOutEvent(event);
}

}  // namespace kelvora::ui
