#pragma once
// Text inputs: the text box (maximum length, upper-case entry, trimming, selecting its text on
// entry), the password box that never shows a stored value, and the memo editor that keeps CR LF in
// the stored text while the editor itself works with "\n".

#include <QLineEdit>
#include <QPlainTextEdit>

namespace kelvora::ui {

class TextBox : public QLineEdit {
    Q_OBJECT
  public:
    explicit TextBox(QWidget* parent = nullptr);

    void setUpperCase(bool on);
    void setTrimOnLeave(bool on) { trim_ = on; }
    void setSelectOnEntry(bool on) { selectOnEntry_ = on; }
    // The text as it will be kept: trimmed when the box trims, so a rule run before the box
    // has trimmed itself sees the same value.
    [[nodiscard]] QString value() const { return trim_ ? text().trimmed() : text(); }

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    bool upper_ = false;
    bool trim_ = false;
    bool selectOnEntry_ = false;
};

// Shows the mask character for each typed character. It has no way to be given the stored password
// (or its hash): it always starts empty, and only what is typed can be read.
class PasswordBox final : public QLineEdit {
    Q_OBJECT
  public:
    explicit PasswordBox(QWidget* parent = nullptr);
    [[nodiscard]] QString typed() const { return text(); }

  private:
    using QLineEdit::setText;  // nothing from outside may fill the box
};

class MemoEdit final : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit MemoEdit(QWidget* parent = nullptr);
    // Stored memo text with CR LF (or CR) line ends.
    void setStoredText(const QString& stored);
    // The text with CR LF line ends, as memos are stored.
    [[nodiscard]] QString storedText() const;
};

}  // namespace kelvora::ui
