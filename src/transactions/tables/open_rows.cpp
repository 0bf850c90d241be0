#include "transactions/tables/open_rows.h"

namespace kelvora::transactions {

Closing closingOf(InventoryTable table) noexcept {
    switch (table) {
        case InventoryTable::Merch:
        case InventoryTable::Layaway:
            return Closing::QuantityZero;
        case InventoryTable::Pawn:
        case InventoryTable::History:
            break;
    }
    return Closing::DeletedMark;
}

bool isOpenRow(InventoryTable table, double qty, bool deleted) noexcept {
    return closingOf(table) == Closing::QuantityZero ? qty > 0 : !deleted;
}

std::string_view openRowCondition(InventoryTable table) noexcept {
    return closingOf(table) == Closing::QuantityZero ? "qty > 0" : "!DELETED()";
}

std::string_view tableName(InventoryTable table) noexcept {
    switch (table) {
        case InventoryTable::History:
            return "HISTORY";
        case InventoryTable::Merch:
            return "MERCH";
        case InventoryTable::Pawn:
            return "PAWN";
        case InventoryTable::Layaway:
            return "LAYAWAY";
    }
    return {};
}

}  // namespace kelvora::transactions
