#pragma once
// The menu's small windows: the function-key help (PARAMS.fhelp, editable at level 5 and saved
// on close), the About box, and the photo viewer the "View Photo" bar opens.

#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>

#include "platform/ui/form.h"

namespace kelvora::core {
class RunState;
}

namespace kelvora::menu {

class FnKeysForm final : public ui::Form {
    Q_OBJECT
  public:
    explicit FnKeysForm(core::RunState& rs, QWidget* parent = nullptr);
    [[nodiscard]] QPlainTextEdit* text() const { return text_; }

  protected:
    void onClose() override;

  private:
    core::RunState& rs_;
    QPlainTextEdit* text_;
    QString shown_;
};

// The function-key help window; nothing when it is open already. Returns whether it ran.
bool FnKeys(core::RunState& rs);

class AboutForm final : public ui::Form {
    Q_OBJECT
  public:
    explicit AboutForm(core::RunState& rs, QWidget* parent = nullptr);
    void techSupport();

  private:
    core::RunState& rs_;
};

void about(core::RunState& rs);

// A free photo viewer: the file read afresh, scaled with its proportions kept, Esc closes it.
class PhotoViewForm final : public ui::Form {
    Q_OBJECT
  public:
    PhotoViewForm(const QString& file, QWidget* parent = nullptr);
    [[nodiscard]] bool loaded() const { return !picture_.isNull(); }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QPixmap picture_;
    QLabel* view_;
};

void viewPhoto(core::RunState& rs, const QString& file);

}  // namespace kelvora::menu
