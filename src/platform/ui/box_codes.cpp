/*
 * Takes a message-box number apart with bit masks and supplies the texts shown in the box.
 * decodeBoxCode() reads buttons, icon and starting button from separate groups of bits, and the
 * BoxStyle it fills then tells which button Esc stands for. The functions share no state.
 */
#include "box_codes.h"

#include <algorithm>

namespace kelvora::ui {

// Example: 291 is 3 + 32 + 256, so the masks give Yes/No/Cancel, the question icon and index 1,
// the No button.
BoxStyle decodeBoxCode(int code) {
    BoxStyle s;
    switch (code & 0x0F) {
        case box::kOkCancel:
            s.buttons = {Button::Ok, Button::Cancel};
            break;
        case box::kAbortRetryIgnore:
            s.buttons = {Button::Abort, Button::Retry, Button::Ignore};
            break;
        case box::kYesNoCancel:
            s.buttons = {Button::Yes, Button::No, Button::Cancel};
            break;
        case box::kYesNo:
            s.buttons = {Button::Yes, Button::No};
            break;
        case box::kRetryCancel:
            s.buttons = {Button::Retry, Button::Cancel};
            break;
        default:
            s.buttons = {Button::Ok};
            break;
    }
    switch (code & 0x70) {
        case box::kStop:
            s.icon = BoxIcon::Stop;
            break;
        case box::kQuestion:
            s.icon = BoxIcon::Question;
            break;
        case box::kExclamation:
            s.icon = BoxIcon::Exclamation;
            break;
        case box::kInformation:
            s.icon = BoxIcon::Information;
            break;
        default:
            break;
    }
    // The buttons must be filled in by now, since their number bounds the index: 4 + 512 asks for
    // index 2 of two buttons and gets 0, so defaultButton() stays in range.
    const int wanted = (code & 0x0F00) / 256;
    s.defaultIndex = wanted < static_cast<int>(s.buttons.size()) ? wanted : 0;
    return s;
}

bool BoxStyle::hasEscapeButton() const {
    return buttons.size() == 1 ||
           std::find(buttons.begin(), buttons.end(), Button::Cancel) != buttons.end();
}

// Ask hasEscapeButton() first: for Yes/No this still returns Cancel, which is not in the box.
Button BoxStyle::escapeButton() const {
    return buttons.size() == 1 ? buttons.front() : Button::Cancel;
}

QString buttonCaption(Button b) {
    switch (b) {
        case Button::Ok:
            return QStringLiteral("OK");
        case Button::Cancel:
            return QStringLiteral("Cancel");
        case Button::Abort:
            return QStringLiteral("&Abort");
        case Button::Retry:
            return QStringLiteral("&Retry");
        case Button::Ignore:
            return QStringLiteral("&Ignore");
        case Button::Yes:
            return QStringLiteral("&Yes");
        case Button::No:
            return QStringLiteral("&No");
    }
    return {};
}

QString plainMessageText(const QString& text) {
    QString t = text;
    // Pairs go first; otherwise one CR LF would become two newlines.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

}  // namespace kelvora::ui
