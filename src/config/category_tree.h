#pragma once
// The category chooser's walk through the tree and the maintenance of its nodes: the path chosen
// so far, the list at the present level, and adding, editing and deleting nodes with their
// pre-prices. Messages go through the run's Ui; the forms only show and ask.

#include <optional>
#include <string>
#include <vector>

#include "config/category_store.h"

namespace kelvora::core {
class RunState;
}

namespace kelvora::config {

// What the edit panel holds for one node.
struct NodeValues {
    std::string name;
    std::string code;
    bool show = true;
    bool brand = false;
    bool restricted = false;
    std::string specProc;
    std::string extCode;
    dbf::Decimal prePrice;  // 0: none
};

enum class ChangeResult { Done, NothingDone, Refused };

class CategoryTree {
  public:
    explicit CategoryTree(core::RunState& state);

    // ---- the path ----
    [[nodiscard]] int levels() const { return static_cast<int>(path_.size()); }
    [[nodiscard]] const std::vector<CategoryNode>& path() const { return path_; }
    [[nodiscard]] const std::string& codeSoFar() const { return codeSoFar_; }
    // The chosen code, zero-filled, or "" when no level is chosen.
    [[nodiscard]] std::string chosenCode() const;
    // The nodes listed at the present level, by name (none once eight levels are chosen).
    [[nodiscard]] std::vector<CategoryNode> list() const;
    // The code of the path through a listed node.
    [[nodiscard]] std::string pathCodeOf(const CategoryNode& listed) const;
    void choose(const CategoryNode& listed);
    // Back one level ("Prev"); with one level chosen the same as reset().
    void back();
    void reset();
    // The pre-price of the node chosen last (0 with none chosen).
    [[nodiscard]] dbf::Decimal lastPrePrice() const;
    // "Shown in description box.", "Restricted to ...", "Code: ...", "Trx process: ...",
    // "Pawn Pre-price: $..." as they apply, one per line.
    [[nodiscard]] std::string details() const;
    // The firearm hint applies: the main category's name contains "FIREARM".
    [[nodiscard]] bool firearmBranch() const;

    // ---- maintenance ----
    // What the edit panel shows for a listed node (Edit and Delete).
    [[nodiscard]] NodeValues valuesOf(const CategoryNode& listed) const;
    // What AddNew starts with.
    [[nodiscard]] NodeValues newValues(bool restricted) const;
    // Whether a special-processing code can be typed for `listed` (nullopt: a new node).
    [[nodiscard]] bool specProcEditable(const std::optional<CategoryNode>& listed) const;
    ChangeResult add(const NodeValues& values);
    ChangeResult edit(const CategoryNode& listed, const NodeValues& values);
    // The in-use check, the confirmation, then the node, its sub-tree and its prices go.
    ChangeResult remove(const CategoryNode& listed);

  private:
    [[nodiscard]] std::vector<std::string> listedKeys() const;
    [[nodiscard]] std::string chosenKey() const;
    [[nodiscard]] bool hasSubNodes(const CategoryNode& listed) const;

    core::RunState& state_;
    std::vector<CategoryNode> path_;
    std::string codeSoFar_;
};

}  // namespace kelvora::config
