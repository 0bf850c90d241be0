#pragma once
// Reading and writing CATEGORY and CATVALR, and the category code in the inventory and history
// tables. Every function borrows its tables (UseFile/EndFile) and leaves the caller's work areas
// as they were; changes are written at once, row by row, under the automatic record locks.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/decimal.h"

namespace kelvora::core {
class RunState;
}

namespace kelvora::config {

// One node of the tree as its CATEGORY row holds it (texts without their trailing blanks).
struct CategoryNode {
    std::string key;  // eight bytes
    std::string descr;
    std::string code;
    bool show = false;
    bool brand = false;
    std::string specProc;
    std::string extCode;
    uint32_t recno = 0;
};

// Every live (not deleted) node, in record order.
[[nodiscard]] std::vector<CategoryNode> loadCategoryNodes(core::RunState& state);
// The live node of exactly this key.
[[nodiscard]] std::optional<CategoryNode> findCategoryNode(core::RunState& state,
                                                           std::string_view key);
// Appends a node (the recno is set); writes a node back to its row.
void appendCategoryNode(core::RunState& state, CategoryNode& node);
void writeCategoryNode(core::RunState& state, const CategoryNode& node);
// Deletes every live CATEGORY row whose key starts with `prefix`; returns how many.
uint32_t deleteNodesWithPrefix(core::RunState& state, std::string_view prefix);

// The pre-price of a full code (0 when it has no row).
[[nodiscard]] dbf::Decimal prePriceOf(core::RunState& state, std::string_view code);
[[nodiscard]] bool hasPrePrice(core::RunState& state, std::string_view code);
// A price above 0 is written (the row added when missing); 0 deletes the code's row.
void setPrePrice(core::RunState& state, std::string_view code, const dbf::Decimal& price);
// Deletes every price whose code starts with `prefix`; returns how many.
uint32_t deletePricesWithPrefix(core::RunState& state, std::string_view prefix);

// The inventory and history tables in the order the in-use check passes them.
inline constexpr const char* kUsageTables[] = {"HISTORY", "MERCH", "PAWN", "LAYAWAY"};
// The first of those tables that holds a row counting for the node of `key` listed with `levels`
// levels chosen (MERCH and LAYAWAY rows with a quantity above 0, HISTORY and PAWN rows not
// deleted); nullopt when none does. A table missing from the shop is passed over.
[[nodiscard]] std::optional<std::string> inventoryUsingNode(core::RunState& state,
                                                            std::string_view key, int levels);

// Gives every row of MERCH, PAWN, LAYAWAY and HISTORY (deleted rows included) whose code is
// `oldCode` the code `newCode`; returns how many rows were changed.
uint32_t replaceCategoryCode(core::RunState& state, std::string_view oldCode,
                             std::string_view newCode);

}  // namespace kelvora::config
