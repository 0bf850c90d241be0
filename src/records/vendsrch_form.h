#pragma once
// The customer/vendor picker form (`vendsrch`, "Customer/Vendor Selection"): the register as a
// grid of list lines over VENDORS (never read whole), last-name type-ahead in the list, the
// number, phone, postal-code and first-name searches, "(Sort)", and by mode "Add New", "Edit",
// "Delete" and "Select". Closes with the chosen number, 0 for "Quit" (and Esc).

#include <QElapsedTimer>
#include <QString>
#include <functional>

#include "platform/ui/form.h"
#include "records/customer_picker.h"

class QLabel;
class QPushButton;

namespace kelvora::ui {
class TableGridModel;
class TableGridView;
class TextBox;
}  // namespace kelvora::ui

namespace kelvora::records {

class VendSrchForm final : public ui::Form {
    Q_OBJECT
  public:
    // `entry` runs the customer entry form (true: new; false: the current row).
    VendSrchForm(core::RunState& state, dbf::WorkArea& vendors, int mode,
                 std::function<void(bool isNew)> entry);

    [[nodiscard]] const PickerLayout& layout() const { return layout_; }
    [[nodiscard]] bool buttonShown(const QString& caption) const;
    [[nodiscard]] QString bottomLine() const;
    [[nodiscard]] QString lastNameLabel() const;
    [[nodiscard]] ui::TableGridView* list() const { return view_; }
    [[nodiscard]] ui::TextBox* numberBox() const { return number_; }
    [[nodiscard]] ui::TextBox* phoneBox() const { return phone_; }
    [[nodiscard]] ui::TextBox* postalBox() const { return postal_; }
    [[nodiscard]] ui::TextBox* firstNameBox() const { return first_; }
    // The list line of the current row.
    [[nodiscard]] QString currentLine() const;

    // Type-ahead: a letter typed in the list `msSinceLast` after the one before.
    void typeLetter(QChar letter, qint64 msSinceLast);
    // The searches as run when their box is left with text.
    void numberLeft();
    void phoneLeft();
    void postalLeft();
    void firstNameEntered();
    void firstNameLeft();
    // Whenever the form gets the focus: VENDORS in LFNAME order.
    void focusGained();

    void pressSort();
    void pressSelect();
    void pressQuit() { done(0); }
    void pressAddNew();
    void pressEdit();
    void pressDelete();
    void pressHelp();
    // Double-click or Enter on the list.
    void listChosen();

  protected:
    void onOpen() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showPointer();
    void redraw();

    core::RunState& state_;
    dbf::WorkArea& vendors_;
    int mode_;
    PickerLayout layout_;
    std::function<void(bool)> entry_;
    ui::TableGridModel* model_ = nullptr;
    ui::TableGridView* view_ = nullptr;
    ui::TextBox* number_ = nullptr;
    ui::TextBox* phone_ = nullptr;
    ui::TextBox* postal_ = nullptr;
    ui::TextBox* first_ = nullptr;
    QLabel* lastName_ = nullptr;
    QLabel* bottom_ = nullptr;
    std::map<QString, QPushButton*> buttons_;
    std::string typed_;
    std::string rememberedLast_;
    QElapsedTimer sinceKey_;
};

}  // namespace kelvora::records
