#include "config/category_store.h"

#include <QString>
#include <optional>
#include <utility>

#include "config/category_code.h"
#include "core/library_text.h"
#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/small_services.h"
#include "core/table_access.h"
#include "core/workarea_stack.h"

namespace kelvora::config {

namespace {

using dbf::Value;

constexpr const char* kCategory = "CATEGORY";
constexpr const char* kCatvalr = "CATVALR";

// A borrowed table, given back when the scope ends.
class Borrowed {
  public:
    // Keeps the name pointer without copying it, so the name must outlive the object; the callers
    // here pass constants. The area is taken straight after UseFile, while the borrowed table is
    // still the selected one.
    Borrowed(core::RunState& state, const char* table) : state_(state), table_(table) {
        core::UseFile(state_, table_);
        area_ = state_.db().selected();
    }
    ~Borrowed() { core::EndFile(state_, table_); }
    // A copy would call EndFile a second time for one UseFile.
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
    dbf::WorkArea& area() { return *area_; }

    // Calls visit(recno) for every row in record order, deleted rows included, whatever the
    // area's order and filter.
    template <typename Visit>
    void eachRow(Visit visit) {
        // Counted once, so rows added during the walk are not visited. A visitor cannot stop the
        // walk; callers that need one hit keep a flag instead.
        auto count = area_->recordCount();
        core::check(count.status());
        for (uint32_t recno = 1; recno <= *count; ++recno) {
            core::check(area_->goTo(recno));
            visit(recno);
        }
    }

  private:
    core::RunState& state_;
    const char* table_;
    dbf::WorkArea* area_ = nullptr;
};

std::string rawCode(const dbf::WorkArea& area) {
    auto value = area.field("CATEGORY");
    core::check(value.status());
    // The bytes are not trimmed as in text(): a blank is byte 32, which may be a real part of a
    // code.
    return value->type() == dbf::ValueType::Character ? codeOf(value->bytes()) : codeOf({});
}

CategoryNode nodeAt(const dbf::WorkArea& area, uint32_t recno) {
    using core::logicalOf;
    using core::rawTextOf;
    using core::trimRight;
    return {rawCode(area),
            trimRight(rawTextOf(area, "DESCR")),
            trimRight(rawTextOf(area, "CODE")),
            logicalOf(area, "SHOW"),
            logicalOf(area, "BRAND"),
            trimRight(rawTextOf(area, "SPEC_PROC")),
            trimRight(rawTextOf(area, "EXT_CODE")),
            recno};
}

std::vector<dbf::FieldAssignment> assignmentsOf(const CategoryNode& node) {
    return {{"CATEGORY", Value::character(zeroFilled(node.key))},
            {"DESCR", Value::character(node.descr)},
            {"CODE", Value::character(node.code)},
            {"SHOW", Value::logical(node.show)},
            {"BRAND", Value::logical(node.brand)},
            {"SPEC_PROC", Value::character(node.specProc)},
            {"EXT_CODE", Value::character(node.extCode)}};
}

bool startsWith(std::string_view bytes, std::string_view prefix) {
    // An empty prefix matches every row, so the delete functions need at least one byte or they
    // would clear the whole table.
    return bytes.substr(0, prefix.size()) == prefix;
}

// The live CATVALR row of a code, or 0.
uint32_t priceRow(Borrowed& table, std::string_view code) {
    const std::string wanted = zeroFilled(code);
    uint32_t found = 0;
    table.eachRow([&](uint32_t recno) {
        // The first live row wins when a code has several.
        if (found == 0 && !table.area().deleted() && rawCode(table.area()) == wanted) found = recno;
    });
    return found;
}

// Deletes the live rows of `tableName` whose CATEGORY code starts with `prefix`; returns how many.
uint32_t deleteRowsWithPrefix(core::RunState& state, const char* tableName,
                              std::string_view prefix) {
    Borrowed table(state, tableName);
    uint32_t deleted = 0;
    table.eachRow([&](uint32_t) {
        if (table.area().deleted() || !startsWith(rawCode(table.area()), prefix)) return;
        core::check(table.area().deleteRow());
        ++deleted;
    });
    return deleted;
}

}  // namespace

std::vector<CategoryNode> loadCategoryNodes(core::RunState& state) {
    Borrowed table(state, kCategory);
    std::vector<CategoryNode> nodes;
    table.eachRow([&](uint32_t recno) {
        if (!table.area().deleted()) nodes.push_back(nodeAt(table.area(), recno));
    });
    return nodes;
}

std::optional<CategoryNode> findCategoryNode(core::RunState& state, std::string_view key) {
    Borrowed table(state, kCategory);
    dbf::WorkArea& area = table.area();
    dbf::SessionSettings& settings = state.db().settings();
    // The seek has to match the whole key and pass over deleted rows whatever the program has set,
    // so both settings are switched here and put back afterwards.
    const bool exact = settings.exact;
    const bool hide = settings.hideDeleted;
    settings.exact = true;
    settings.hideDeleted = true;
    std::optional<CategoryNode> node;
    dbf::Status ordered = area.setOrder("category");
    if (ordered) {
        auto hit = area.seek(Value::character(zeroFilled(key)));
        // A seek that fails gives the same empty result as a key that is not there.
        if (hit && *hit) node = nodeAt(area, area.recno());
    }
    settings.exact = exact;
    settings.hideDeleted = hide;
    // Checked after the settings are restored, so a missing index does not leave them changed.
    core::check(ordered);
    return node;
}

void appendCategoryNode(core::RunState& state, CategoryNode& node) {
    Borrowed table(state, kCategory);
    auto recno = table.area().appendBlank();
    core::check(recno.status());
    core::check(table.area().replace(assignmentsOf(node)));
    // Set last, once the row has been written in full.
    node.recno = *recno;
}

void writeCategoryNode(core::RunState& state, const CategoryNode& node) {
    Borrowed table(state, kCategory);
    // The recno must come from a node loaded, found or appended before; a fresh CategoryNode has
    // 0. All fields are written, so one left empty in the node empties the field.
    core::check(table.area().goTo(node.recno));
    core::check(table.area().replace(assignmentsOf(node)));
}

uint32_t deleteNodesWithPrefix(core::RunState& state, std::string_view prefix) {
    return deleteRowsWithPrefix(state, kCategory, prefix);
}

dbf::Decimal prePriceOf(core::RunState& state, std::string_view code) {
    Borrowed table(state, kCatvalr);
    const uint32_t row = priceRow(table, code);
    if (row == 0) return {};
    core::check(table.area().goTo(row));
    return core::decimalOf(table.area(), "COST_EA");
}

bool hasPrePrice(core::RunState& state, std::string_view code) {
    Borrowed table(state, kCatvalr);
    // Tells whether a row exists, even one whose price is 0, which prePriceOf cannot tell apart
    // from no row.
    return priceRow(table, code) != 0;
}

void setPrePrice(core::RunState& state, std::string_view code, const dbf::Decimal& price) {
    Borrowed table(state, kCatvalr);
    const uint32_t row = priceRow(table, code);
    // A negative price is treated like 0 and removes the row.
    if (price.sign() <= 0) {
        if (row == 0) return;
        core::check(table.area().goTo(row));
        core::check(table.area().deleteRow());
        return;
    }
    if (row == 0) {
        auto added = table.area().appendBlank();
        core::check(added.status());
    } else {
        // priceRow has left the area on the last row; without this step the wrong price would be
        // overwritten.
        core::check(table.area().goTo(row));
    }
    core::check(table.area().replace({{"CATEGORY", Value::character(zeroFilled(code))},
                                      {"COST_EA", Value::fromDecimal(price)},
                                      {"REORDER_AT", Value::fromDecimal(dbf::Decimal())}}));
}

uint32_t deletePricesWithPrefix(core::RunState& state, std::string_view prefix) {
    return deleteRowsWithPrefix(state, kCatvalr, prefix);
}

std::optional<std::string> inventoryUsingNode(core::RunState& state, std::string_view key,
                                              int levels) {
    for (const char* name : kUsageTables) {
        if (!state.db().area(name) && !core::tableExists(state, name)) continue;
        const std::string table(name);
        const bool byQuantity = table == "MERCH" || table == "LAYAWAY";
        Borrowed borrowed(state, name);
        bool used = false;
        borrowed.eachRow([&](uint32_t) {
            if (used) return;
            const dbf::WorkArea& area = borrowed.area();
            const bool counts =
                byQuantity ? core::decimalOf(area, "QTY").sign() > 0 : !area.deleted();
            used = counts && codeUsesNode(rawCode(area), key, levels);
        });
        if (used) return table;
    }
    return std::nullopt;
}

uint32_t replaceCategoryCode(core::RunState& state, std::string_view oldCode,
                             std::string_view newCode) {
    const std::string from = codeOf(oldCode);
    const Value to = Value::character(codeOf(newCode));
    uint32_t replaced = 0;
    const std::pair<const char*, const char*> passes[] = {
        {"MERCH", "Scanning Merch Inventory..."},
        {"PAWN", "Scanning Pawn Inventory..."},
        {"LAYAWAY", "Scanning LayAway Inventory..."},
        {"HISTORY", "Scanning History Inventory..."},
    };
    std::optional<core::WaitWindowScope> wait;
    for (const auto& [name, message] : passes) {
        if (!state.db().area(name) && !core::tableExists(state, name)) continue;
        if (wait) {
            wait->show(QString::fromLatin1(message));
        } else {
            wait.emplace(state, QString::fromLatin1(message));
        }
        Borrowed table(state, name);
        table.eachRow([&](uint32_t) {
            if (rawCode(table.area()) != from) return;
            core::check(table.area().replace("CATEGORY", to));
            ++replaced;
        });
    }
    return replaced;
}

}  // namespace kelvora::config
