#include "reports/inv_lines.h"

#include <algorithm>

#include "core/library_tables.h"
#include "core/library_text.h"
#include "core/record_fields.h"

namespace kelvora::reports {

namespace {

constexpr size_t kDescriptionWidth = 49;
const std::string kNoCategory(8, '\0');

std::string str(const dbf::Decimal& value, int width, int places) {
    std::string out;
    dbf::formatStr(value, width, places, out);
    return out;
}

std::string blanks(size_t n) {
    return std::string(n, ' ');
}

std::string dashes(size_t n) {
    return std::string(n, '-');
}

std::string rightAligned(const std::string& text, size_t width) {
    if (text.size() >= width) return text.substr(0, width);
    return blanks(width - text.size()) + text;
}

// The sum of cost x age over the sum of cost, to one place; 0 without cost.
dbf::Decimal weightedAge(const dbf::Decimal& costAge, const dbf::Decimal& cost) {
    return cost.isZero() ? dbf::Decimal() : costAge.dividedBy(cost, 1);
}

// Reads one table's rows in record order, without its filter or order.
class RowReader {
  public:
    RowReader(core::RunState& rs, const char* table) : borrow_(rs, table) {}
    template <typename Visit>
    void each(const Visit& visit) {
        dbf::WorkArea& area = borrow_.area();
        const auto count = area.store().recordCount();
        core::check(count.status());
        dbf::Row row;
        for (uint32_t recno = 1; recno <= *count; ++recno) {
            core::check(area.store().read(recno, row));
            if (row.deleted) continue;
            visit(row);
        }
    }
    [[nodiscard]] const dbf::Value& at(const dbf::Row& row, const char* field) {
        const int i = dbf::findColumn(borrow_.area().columns(), field);
        static const dbf::Value none;
        return i < 0 ? none : row.values[static_cast<size_t>(i)];
    }

  private:
    core::Borrow borrow_;
};

int64_t whole(const dbf::Value& value) {
    const auto n = core::valueDecimal(&value).truncated(0).toInteger();
    return n ? *n : 0;
}

int64_t daysSince(const dbf::Value& value, const QDate& today) {
    if (value.type() != dbf::ValueType::Date || value.date().empty()) return 0;
    return today.toJulianDay() - value.date().jd;
}

void collect(core::RunState& rs, const char* table, const char* alias, bool perItem,
             bool needsCategory, bool anyQty, const QDate& today, std::vector<InventoryItem>& out) {
    RowReader reader(rs, table);
    reader.each([&](const dbf::Row& row) {
        InventoryItem item;
        item.qty = whole(reader.at(row, "QTY"));
        if (!anyQty && item.qty <= 0) return;
        item.category = core::valueRawText(&reader.at(row, "CATEGORY"));
        if (needsCategory && item.category == kNoCategory) return;
        item.alias = alias;
        item.itemNo = core::valueRawText(&reader.at(row, "ITEM_NO"));
        item.description = itemDescription(core::valueRawText(&reader.at(row, "DESC0")),
                                           core::valueRawText(&reader.at(row, "MEMO")));
        const dbf::Decimal qty(item.qty);
        if (perItem) {
            item.cost = core::valueDecimal(&reader.at(row, "COST_EA")) * qty;
            item.retail = core::valueDecimal(&reader.at(row, "RETAIL_EA")) * qty;
        } else {
            item.cost = core::valueDecimal(&reader.at(row, "COST"));
            item.retail = core::valueDecimal(&reader.at(row, "RETAIL"));
        }
        item.age = daysSince(reader.at(row, "A_DATE"), today);
        out.push_back(std::move(item));
    });
}

unsigned char topByte(const InventoryItem& item) {
    return item.category.empty() ? 0 : static_cast<unsigned char>(item.category.front());
}

}  // namespace

std::string InventoryChoice::digits() const {
    return std::string{merch ? '1' : '0', pawn ? '1' : '0', layaway ? '1' : '0'};
}

std::string InventoryChoice::names() const {
    return std::string(merch ? "Merch " : "") + (pawn ? "Pawn " : "") + (layaway ? "LayAway " : "");
}

std::string itemDescription(const std::string& desc0, const std::string& memo) {
    std::string text = core::trimBoth(desc0) + " - " + core::trimBoth(memo);
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.replace(at, 2, " ");
    text.resize(kDescriptionWidth, ' ');
    return text;
}

std::vector<InventoryItem> inventoryItems(core::RunState& rs, const InventoryChoice& choice,
                                          const QDate& today) {
    std::vector<InventoryItem> items;
    if (choice.merch) collect(rs, "MERCH", "Merch  ", true, true, false, today, items);
    if (choice.pawn) collect(rs, "PAWN", "Pawn   ", false, false, true, today, items);
    if (choice.layaway) collect(rs, "LAYAWAY", "LayAway", true, false, false, today, items);
    return items;
}

std::vector<InventoryLine> inventoryLines(
    std::vector<InventoryItem> items,
    const std::function<std::string(const std::string&)>& topDescription) {
    std::stable_sort(items.begin(), items.end(),
                     [](const InventoryItem& a, const InventoryItem& b) {
                         if (topByte(a) != topByte(b)) return topByte(a) < topByte(b);
                         if (a.alias != b.alias) return a.alias < b.alias;
                         return a.itemNo < b.itemNo;
                     });
    std::vector<InventoryLine> out;
    const auto plain = [&out](std::string text, int level = 1) {
        out.push_back({std::move(text), {}, "0000000", level});
    };
    dbf::Decimal totalRetail, totalCost, totalCostAge;
    size_t at = 0;
    while (at < items.size()) {
        const unsigned char top = topByte(items[at]);
        const std::string code = items[at].category;
        dbf::Decimal cost, costAge;
        int64_t qty = 0;
        size_t rows = 0;
        for (; at < items.size() && topByte(items[at]) == top; ++at, ++rows) {
            const InventoryItem& item = items[at];
            out.push_back({item.alias + " " + item.itemNo + " " + item.description + " " +
                               str(item.cost, 9, 2) + str(dbf::Decimal(item.qty), 7, 0) +
                               str(dbf::Decimal(item.age), 5, 0),
                           item.alias, item.itemNo, 1});
            cost += item.cost;
            costAge += item.cost * dbf::Decimal(item.age);
            qty += item.qty;
            totalRetail += item.retail;
        }
        if (rows > 1) {
            plain(blanks(66) + dashes(23));
            plain(rightAligned(topDescription(code), 56) + " Summary: " + str(cost, 9, 2) +
                  str(dbf::Decimal(qty), 7, 0) + str(weightedAge(costAge, cost), 7, 1));
        }
        plain({});
        totalCost += cost;
        totalCostAge += costAge;
    }
    const std::string indent = blanks(30);
    plain(indent + dashes(33));
    const dbf::Decimal count(static_cast<int64_t>(items.size()));
    plain(indent + "          Item Count:" + str(count, 9, 0), 2);
    plain(indent + "  Total Retail Value:" + str(totalRetail, 12, 2), 2);
    plain(indent + "Total Inventory Cost:" + str(totalCost, 12, 2), 2);
    plain(indent + "  Inventory Cost Age:" + str(weightedAge(totalCostAge, totalCost), 11, 1), 2);
    return out;
}

}  // namespace kelvora::reports
