#pragma once
// The overdue list form `RepPLA` ("Overdue Pawns and Layaways"): the lines of one days window with
// their tick boxes and the tickets' sums, the days box, "Group same Trx", "Mark All", the five
// orders, and the list's actions: line details, reminder letters, print, file, the transfer to
// merchandise (which closes the form) and Exit.

#include "core/print_report.h"
#include "core/run_state.h"
#include "platform/ui/form.h"
#include "reports/overdue_lines.h"

class QCheckBox;
class QPushButton;
class QSpinBox;

namespace kelvora::ui {
class OptionGroup;
class TableGridView;
}  // namespace kelvora::ui

namespace kelvora::reports {

class RepPlaForm final : public ui::Form {
    Q_OBJECT
  public:
    RepPlaForm(core::RunState& rs, core::PrintServices& print, OverdueLists& lists);

    [[nodiscard]] ui::TableGridView* grid() const { return grid_; }
    [[nodiscard]] QSpinBox* daysBox() const { return days_; }
    [[nodiscard]] QCheckBox* groupBox() const { return group_; }
    [[nodiscard]] QCheckBox* markAllBox() const { return markAll_; }
    [[nodiscard]] ui::OptionGroup* orders() const { return orders_; }
    [[nodiscard]] bool printed() const { return printed_; }
    [[nodiscard]] int window() const;

    // The grid's rows as shown (the tick column, the line, the two sums).
    [[nodiscard]] int lineCount() const;
    [[nodiscard]] QString cellAt(int row, int column) const;

    // Leaving the days box with `days` in it.
    void showDays(int days);
    void clickTick(int row);
    void setMarkAll(bool on);
    void chooseOrder(int order);
    void pressDetails();
    void pressLetters();
    void pressPrint();
    void pressFile();
    void pressTransfer();
    void pressExit() { done(0); }
    void pressHelp();

  private:
    void refreshGrid();
    // The list back on the line that was current, after an action.
    template <typename Action>
    void keepingLine(Action action);

    core::RunState& rs_;
    core::PrintServices& print_;
    OverdueLists& lists_;
    ui::TableGridView* grid_ = nullptr;
    QSpinBox* days_ = nullptr;
    QCheckBox* group_ = nullptr;
    QCheckBox* markAll_ = nullptr;
    ui::OptionGroup* orders_ = nullptr;
    bool printed_ = false;
};

// Opens the list from the Reports menu; returns when it is closed.
void RepPLA(core::RunState& rs, core::PrintServices& print);

}  // namespace kelvora::reports
