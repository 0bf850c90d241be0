#pragma once
// When a row of the inventory and history tables counts as open. Deleted-row marks stay visible to
// the program for the whole run, so every reader applies these rules itself.
//
// MERCH and LAYAWAY: open while qty is above 0; closing sets qty to 0 (the deleted mark plays no
// part: pack first marks deleted the rows below quantity 1).
// PAWN: open while not marked deleted; redemption, forfeit, confiscation, Delete Record and the
// void of a Pawn mark it deleted, the void of a Redeem removes the mark again.
// HISTORY: rows are never closed; a void, the purge and Delete Record mark them deleted, and a
// deleted row no longer counts.

#include <string_view>

namespace kelvora::transactions {

enum class InventoryTable { History, Merch, Pawn, Layaway };

enum class Closing {
    QuantityZero,  // qty is set to 0
    DeletedMark,   // the row is marked deleted
};

[[nodiscard]] Closing closingOf(InventoryTable table) noexcept;

// Whether a row with this quantity and deleted mark is open (HISTORY: still counts).
[[nodiscard]] bool isOpenRow(InventoryTable table, double qty, bool deleted) noexcept;

// The same rule as a condition text over the table's fields, for filters and scope commands.
[[nodiscard]] std::string_view openRowCondition(InventoryTable table) noexcept;

// The table's name as stored ("MERCH").
[[nodiscard]] std::string_view tableName(InventoryTable table) noexcept;

}  // namespace kelvora::transactions
