#pragma once
// The `catmain` form ("Inventory Category Management"): the menu's entry to the tree editor and
// the universal replacement of one category code by another in every inventory.

#include <QString>
#include <string>

#include "platform/ui/form.h"

class QLineEdit;

namespace kelvora::core {
class RunState;
}

namespace kelvora::config {

inline constexpr const char* kNotSelected = "Not Selected";

class CatMainForm final : public ui::Form {
    Q_OBJECT
  public:
    explicit CatMainForm(core::RunState& state);

    [[nodiscard]] QString currentText() const;
    [[nodiscard]] QString newText() const;

    void addEditDelete();
    void chooseCurrent();
    void chooseNew();
    void replaceAll();
    void exit() { done(0); }

  private:
    struct Choice {
        std::string code;
        QString description;
    };
    void choose(Choice& choice, QLineEdit* box);

    core::RunState& state_;
    Choice current_;
    Choice new_;
    Choice last_;  // the category chosen last with either button
    QLineEdit* currentBox_;
    QLineEdit* newBox_;
};

// Runs the form.
void catmain(core::RunState& state);

}  // namespace kelvora::config
