#pragma once
// The memo viewer and editor of Ctrl+M: the memo of the main window's current row, editable by
// users of level 3 or more and read-only below. The edit writes the shared row directly.

#include <QString>

#include "platform/ui/form.h"

class QPlainTextEdit;

namespace kelvora::core {

class RunState;

class MemoForm final : public ui::Form {
    Q_OBJECT
  public:
    enum Code { Quit = 0, Saved = 1 };
    MemoForm(const QString& text, bool editable);

    [[nodiscard]] QPlainTextEdit* editor() const { return editor_; }
    [[nodiscard]] QString text() const;
    // Ctrl+F4: close with the changes kept.
    void saveAndClose() { done(Saved); }
    // Esc: close without saving.
    void quit() { done(Quit); }

  private:
    QPlainTextEdit* editor_;
};

void MemoMod(RunState& state);

}  // namespace kelvora::core
