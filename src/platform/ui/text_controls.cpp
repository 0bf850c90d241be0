/*
 * Upper-cases text as it is typed, trims it when focus leaves, selects it on entry, and converts
 * line ends between stored memo text and the editor.
 */
#include "text_controls.h"

#include <QTimer>

namespace kelvora::ui {

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {}

void TextBox::setUpperCase(bool on) {
    if (upper_ == on) return;
    upper_ = on;
    if (!on) return;
    setText(text().toUpper());
    // textEdited fires for the user's own edits only, so the setText() below does not call this
    // slot again.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!upper_) return;
        const QString up = t.toUpper();
        if (up == t) return;
        const int cursor = cursorPosition();
        setText(up);
        // setText() moves the cursor to the end; without this, typing inside a word would jump
        // there.
        setCursorPosition(cursor);
    });
}

void TextBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Queued: a mouse press that gave the focus would otherwise clear the selection again.
    if (selectOnEntry_) QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void TextBox::focusOutEvent(QFocusEvent* event) {
    if (trim_ && text() != text().trimmed()) setText(text().trimmed());
    QLineEdit::focusOutEvent(event);
}

PasswordBox::PasswordBox(QWidget* parent) : QLineEdit(parent) {
    setEchoMode(QLineEdit::Password);
    setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
}

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent) {}

void MemoEdit::setStoredText(const QString& stored) {
    QString t = stored;
    // CR LF goes first: replacing single CRs first would turn each CR LF into two line ends.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    setPlainText(t);
}

QString MemoEdit::storedText() const {
    QString t = toPlainText();
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

}  // namespace kelvora::ui
