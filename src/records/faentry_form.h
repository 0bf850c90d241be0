#pragma once
// The `faentry` form ("Firearm Acquisition and Disposition Record"): the log row as filled, read
// only, and the numbers the clerk types: the acquisition's FFL number, or the disposition's 4473
// serial or FFL number. Done (Alt+D) closes with 1; Cancel (Esc), there only when asked for, with
// 0.

#include <QString>
#include <map>
#include <string>

#include "platform/dbf/record_vars.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

class QLineEdit;
class QPushButton;

namespace kelvora::core {
class RunState;
}

namespace kelvora::records {

struct FirearmPostingValues;

class FaEntryForm final : public ui::Form {
    Q_OBJECT
  public:
    static constexpr int kDone = 1;
    static constexpr int kCancelled = 0;

    // `row`: the entry's record variables as filled; the boxes show them as the form opens.
    FaEntryForm(core::RunState& state, bool disposition, bool showCancel,
                const FirearmPostingValues& values, const dbf::Record& row);

    // What a read-only box shows ("ITEM_NO", "NAME_A", ...).
    [[nodiscard]] QString shown(const std::string& field) const;
    [[nodiscard]] ui::TextBox* acquisitionFflBox() const { return fflA_; }
    [[nodiscard]] ui::TextBox* form4473Box() const { return m4473_; }
    [[nodiscard]] ui::TextBox* dispositionFflBox() const { return fflD_; }
    [[nodiscard]] bool cancelShown() const;
    // The box the form last put the cursor in.
    [[nodiscard]] QWidget* cursorBox() const { return cursor_; }

    // The typed numbers, upper case and trimmed.
    [[nodiscard]] std::string acquisitionFfl() const { return typed(fflA_); }
    [[nodiscard]] std::string form4473() const { return typed(m4473_); }
    [[nodiscard]] std::string dispositionFfl() const { return typed(fflD_); }

    void pressDone();
    void pressCancel() { done(kCancelled); }

  private:
    [[nodiscard]] static std::string typed(const ui::TextBox* box);
    QLineEdit* readOnly(const std::string& field);
    ui::TextBox* numberBox(const std::string& value, bool enabled);
    void putCursor(QWidget* box);

    core::RunState& state_;
    const dbf::Record& row_;
    bool disposition_;
    std::map<std::string, QLineEdit*> shown_;
    ui::TextBox* fflA_ = nullptr;
    ui::TextBox* m4473_ = nullptr;
    ui::TextBox* fflD_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QWidget* cursor_ = nullptr;
};

}  // namespace kelvora::records
