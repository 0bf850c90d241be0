#pragma once
// The `category` form ("Item Categories"): walks the tree to choose a code and, in maintenance
// mode, adds, edits and deletes nodes through an edit panel. The `category` program runs it and
// returns the chosen code.

#include <QString>
#include <optional>
#include <string>

#include "config/category_tree.h"
#include "platform/ui/form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kelvora::core {
class RunState;
}

namespace kelvora::config {

class CategoryForm final : public ui::Form {
    Q_OBJECT
  public:
    enum class Panel { None, Add, Edit, Delete };

    CategoryForm(core::RunState& state, bool maintain);

    [[nodiscard]] CategoryTree& tree() { return tree_; }
    [[nodiscard]] QListWidget* list() const { return list_; }
    [[nodiscard]] Panel panel() const { return panel_; }
    // The names listed now, in order.
    [[nodiscard]] QStringList listedNames() const;
    [[nodiscard]] QString codeText() const;     // "Cat. #:" box
    [[nodiscard]] QString detailsText() const;  // the details box
    [[nodiscard]] QString policeCode() const;

    // Double-click or Enter on a row of the list.
    void activate(int row);
    // Selects the listed row of that name; false when there is none.
    bool select(const QString& name);
    void prev();
    void reset();
    void doneExit();
    void startDelete();
    void startEdit();
    void startAdd();
    void ok();
    void cancel();

    // The edit panel's fields.
    QLineEdit* nameEdit = nullptr;
    QCheckBox* showBox = nullptr;
    QCheckBox* restrictBox = nullptr;
    QLineEdit* codeEdit = nullptr;
    QLineEdit* specProcEdit = nullptr;
    QLineEdit* prePriceEdit = nullptr;
    QCheckBox* brandBox = nullptr;
    QLineEdit* extCodeEdit = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void onClose() override;

  private:
    void refresh();
    void startPanel(Panel panel);
    void showValues(const NodeValues& values);
    [[nodiscard]] NodeValues panelValues() const;
    [[nodiscard]] std::optional<CategoryNode> selected() const;
    void setBrowsing(bool browsing);

    core::RunState& state_;
    bool maintain_;
    CategoryTree tree_;
    std::vector<CategoryNode> listed_;
    Panel panel_ = Panel::None;
    std::optional<CategoryNode> target_;
    bool restrictLeft_ = false;  // "Restrict to" as the last Ok or Canc. left it at this level
    std::string policeCode_;
    int policeLevel_ = 0;

    QListWidget* list_;
    QLabel* levelNames_;
    QLabel* codeLabel_;
    QLabel* details_;
    QLabel* firearmNote_;
    QLineEdit* policeBox_;
    QPushButton* resetButton_;
    QPushButton* prevButton_;
    QPushButton* doneButton_;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QPushButton* addButton_ = nullptr;
    QGroupBox* editPanel_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

// Runs the chooser; returns the chosen code (eight bytes) or "" when no level was chosen. Sets
// the entry's m.cost_ea to 0 at the start and tempdesc0 to the chosen code's description.
[[nodiscard]] std::string category(core::RunState& state, bool maintain);

}  // namespace kelvora::config
