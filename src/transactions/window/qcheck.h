#pragma once
// The quantity prompt: a small modal form with the caller's title as caption, a message, a
// quantity label and one box for a whole number from 1 to a maximum. Scrap uses it, and so does
// the label printing.

#include <QString>

#include "platform/ui/form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvora::transactions {

class QcheckForm final : public ui::Form {
    Q_OBJECT
  public:
    QcheckForm(const QString& title, const QString& message, const QString& quantityLabel,
               int initial, int maximum, bool readOnly, QWidget* parent = nullptr);

    [[nodiscard]] QLineEdit* quantityBox() const { return box_; }
    [[nodiscard]] QPushButton* okButton() const { return ok_; }
    [[nodiscard]] QPushButton* cancelButton() const { return cancel_; }
    [[nodiscard]] QLabel* messageLabel() const { return message_; }
    [[nodiscard]] QLabel* quantityLabel() const { return label_; }

    // OK: a quantity from 1 to the maximum closes the form with it; anything else is refused with
    // the range message and the maximum put back into the box.
    void accept() override;
    // Cancel (Esc): closes with 0.
    void reject() override { done(0); }

  protected:
    void onOpen() override;

  private:
    int maximum_;
    QLabel* message_;
    QLabel* label_;
    QLineEdit* box_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// Runs the form; the quantity chosen, or 0 for Cancel. The hot keys are saved with Esc freed
// while it is open, and restored.
[[nodiscard]] int qcheck(ui::Ui& ui, const QString& title, const QString& message,
                         const QString& quantityLabel, int initial, int maximum,
                         bool readOnly = false);

}  // namespace kelvora::transactions
