#pragma once
// The users form: the employees in user-number order (deleted rows hidden), with their names,
// titles, masked passwords and access levels, and Add New / Delete / Exit. At least one user always
// stays, and the form cannot be left while nobody has level 5.

#include <QPushButton>
#include <QTableWidget>
#include <vector>

#include "platform/ui/form.h"

namespace kelvora::core {

class RunState;

class UsersForm final : public ui::Form {
    Q_OBJECT
  public:
    explicit UsersForm(RunState& state, QWidget* parent = nullptr);

    // The person's actions (the buttons and the grid's cells).
    void addNew();  // "Add New" / "Save"
    void deleteUser();
    void exitOrCancel();
    void selectRow(int row);
    void setName(const QString& name);
    void setTitle(const QString& title);
    void setAccess(int level);  // held to 1..5
    void setPassword(const QString& typed);

    [[nodiscard]] int shownCount() const { return static_cast<int>(shown_.size()); }
    [[nodiscard]] int currentRow() const { return current_; }
    [[nodiscard]] int userNoAt(int row) const;
    [[nodiscard]] QString addButtonText() const { return add_->text(); }
    [[nodiscard]] QString exitButtonText() const { return exit_->text(); }
    [[nodiscard]] bool deleteVisible() const { return !delete_->isHidden(); }
    [[nodiscard]] const QTableWidget* grid() const { return grid_; }

  protected:
    void onOpen() override;
    void onClose() override;

  private:
    void reload();
    void fitColumns();
    void showButtonsAdding(bool adding);
    void storeField(const char* field, const QVariant& value);
    [[nodiscard]] bool anyLevelFive() const;
    void gotoShown(int row) const;

    RunState& state_;
    QTableWidget* grid_;
    QPushButton* add_;
    QPushButton* delete_;
    QPushButton* exit_;
    QPushButton* help_;
    std::vector<uint32_t> shown_;  // record numbers of the rows shown, in user-number order
    int current_ = 0;
    uint32_t added_ = 0;  // the row "Add New" made, until Save or Cancel
    bool borrowed_ = false;
};

}  // namespace kelvora::core
