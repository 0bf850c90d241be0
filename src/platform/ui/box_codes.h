#pragma once
// The classic message-box codes, kept as numbers so call sites read like the procedures they come
// from: a code is buttons + icon + default button, and a result is the number of the button chosen.

#include <QString>
#include <vector>

namespace kelvora::ui {

// The button chosen; the numbers are the classic results.
enum class Button : int { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

namespace box {
// Button sets.
inline constexpr int kOk = 0;
inline constexpr int kOkCancel = 1;
inline constexpr int kAbortRetryIgnore = 2;
inline constexpr int kYesNoCancel = 3;
inline constexpr int kYesNo = 4;
inline constexpr int kRetryCancel = 5;
// Icons.
inline constexpr int kStop = 16;
inline constexpr int kQuestion = 32;
inline constexpr int kExclamation = 48;
inline constexpr int kInformation = 64;
// Which button has the focus first.
inline constexpr int kDefaultSecond = 256;
inline constexpr int kDefaultThird = 512;
}  // namespace box

enum class BoxIcon { None, Stop, Question, Exclamation, Information };

// A code taken apart. An unknown button set counts as OK alone; a default beyond the last button is
// the first button.
struct BoxStyle {
    std::vector<Button> buttons;
    BoxIcon icon = BoxIcon::None;
    int defaultIndex = 0;  // into buttons
    [[nodiscard]] Button defaultButton() const { return buttons.at(defaultIndex); }
    // The button Esc or the close box gives: Cancel when there is one, OK when it is the only
    // button, else none (Esc does nothing, as for Abort/Retry/Ignore and Yes/No).
    [[nodiscard]] bool hasEscapeButton() const;
    [[nodiscard]] Button escapeButton() const;
};

[[nodiscard]] BoxStyle decodeBoxCode(int code);
[[nodiscard]] QString buttonCaption(Button b);

// Message texts come with CR line breaks (and CR LF, and LF); shown as plain text with real
// newlines. Leading blanks and tabs are kept as they are.
[[nodiscard]] QString plainMessageText(const QString& text);

}  // namespace kelvora::ui
