#pragma once
// The inventory report `repinv`: the form "Inventory Report" over the items on hand of the ticked
// inventories, viewed or printed in full or as its totals alone. The main window is hidden and
// CATEGORY borrowed in code order for the run.

#include <QString>
#include <string>

#include "core/print_report.h"
#include "core/run_state.h"
#include "platform/ui/form.h"
#include "reports/inv_lines.h"

class QCheckBox;

namespace kelvora::ui {
class OptionGroup;
}

namespace kelvora::reports {

void repinv(core::RunState& rs, core::PrintServices& print);

namespace repinv_program {

// The trimmed description of the top-level category of `code` (its first byte and seven zero
// bytes); empty when CATEGORY has no such row.
[[nodiscard]] std::string Des01(core::RunState& rs, const std::string& code);

// Builds the lines of the chosen inventories into PawnTemp (the old ones marked deleted); false
// when they hold no item.
bool GetLines(core::RunState& rs, const InventoryChoice& choice);

}  // namespace repinv_program

inline const QString kInventoryHeading = QStringLiteral(
    "Invtry   ItemNo Description                                            Cost    Qty   Age");

class RepInvForm final : public ui::Form {
    Q_OBJECT
  public:
    RepInvForm(core::RunState& rs, core::PrintServices& print);

    [[nodiscard]] QCheckBox* merchBox() const { return merch_; }
    [[nodiscard]] QCheckBox* pawnBox() const { return pawn_; }
    [[nodiscard]] QCheckBox* layawayBox() const { return layaway_; }
    [[nodiscard]] ui::OptionGroup* kinds() const { return kinds_; }
    // How many times the lines were built.
    [[nodiscard]] int builds() const { return builds_; }

    void chooseKind(int kind);
    void pressView();
    void pressPrint();
    void pressExit() { done(0); }
    void pressHelp();

  private:
    [[nodiscard]] InventoryChoice choice() const;
    // The lines for the ticked boxes, built again only when they changed; false with no box
    // ticked or after the notice that there is no item.
    bool ready();

    core::RunState& rs_;
    core::PrintServices& print_;
    QCheckBox* merch_ = nullptr;
    QCheckBox* pawn_ = nullptr;
    QCheckBox* layaway_ = nullptr;
    ui::OptionGroup* kinds_ = nullptr;
    std::string builtFor_;
    bool hasItems_ = false;
    int builds_ = 0;
};

}  // namespace kelvora::reports
