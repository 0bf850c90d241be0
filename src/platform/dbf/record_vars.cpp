#include "platform/dbf/record_vars.h"

#include "platform/dbf/cursor_store.h"

namespace kelvora::dbf {

void Record::set(std::string_view name, Value value) {
    for (auto& [n, v] : entries_) {
        if (sameName(n, name)) {
            v = std::move(value);
            return;
        }
    }
    entries_.emplace_back(upperAscii(name), std::move(value));
}

const Value* Record::find(std::string_view name) const noexcept {
    // The result points into entries_, so adding a new name or erasing one can leave it dangling.
    for (const auto& [n, v] : entries_)
        if (sameName(n, name)) return &v;
    return nullptr;
}

bool Record::erase(std::string_view name) {
    return std::erase_if(entries_, [&](const auto& e) { return sameName(e.first, name); }) > 0;
}

// Entries whose names the area lacks stay as they are, so loading two areas in turn merges them
// and the later one wins on shared names.
void Record::load(const WorkArea& area) {
    const auto& columns = area.columns();
    for (size_t i = 0; i < columns.size(); ++i)
        set(columns[i].name, area.row().values[i]);
}

void Record::blankFor(const std::vector<ColumnInfo>& columns) {
    for (const auto& c : columns)
        set(c.name, blankValue(c));
}

namespace {

bool listed(const std::vector<std::string>& names, std::string_view name) {
    for (const auto& n : names)
        if (sameName(n, name)) return true;
    return false;
}

Status gatherWhere(WorkArea& area, const Record& record, const std::vector<std::string>& names,
                   bool onlyListed) {
    std::vector<FieldAssignment> assignments;
    for (const auto& c : area.columns()) {
        // An empty list switches the filter off. Otherwise a column passes when being listed
        // equals onlyListed: with A excluded from A and B, A gives true against false and is
        // skipped.
        if (!names.empty() && listed(names, c.name) != onlyListed) continue;
        if (const Value* v = record.find(c.name)) assignments.push_back({c.name, *v});
    }
    if (assignments.empty()) return {};
    return area.replace(assignments);
}

Result<uint32_t> appendWith(WorkArea& area, const Record& values, const Record& overrides) {
    Row row;
    row.values.reserve(area.columns().size());
    std::vector<bool> given;
    given.reserve(area.columns().size());
    for (const auto& c : area.columns()) {
        const Value* v = overrides.find(c.name);
        if (!v) v = values.find(c.name);
        given.push_back(v != nullptr);
        if (!v) {
            row.values.push_back(blankValue(c));
            continue;
        }
        auto fitted = fitToColumn(c, *v);
        if (!fitted) return fitted.status();
        row.values.push_back(std::move(*fitted));
    }
    return area.appendRow(row, given);
}

}  // namespace

Status gather(WorkArea& area, const Record& record, const std::vector<std::string>& only) {
    // Checked before anything is written, so one unknown name leaves the row untouched.
    for (const auto& n : only)
        if (findColumn(area.columns(), n) < 0)
            return {ErrorCode::InvalidArgument, "no field " + n + " in " + area.alias()};
    return gatherWhere(area, record, only, true);
}

Status gatherExcept(WorkArea& area, const Record& record,
                    const std::vector<std::string>& excluded) {
    return gatherWhere(area, record, excluded, false);
}

Result<uint32_t> appendFrom(WorkArea& area, const Record& record, const Record& overrides) {
    return appendWith(area, record, overrides);
}

Result<uint32_t> appendCopyOf(WorkArea& target, const WorkArea& source, const Record& overrides) {
    if (source.eof())
        return Result<uint32_t>(ErrorCode::InvalidArgument, "no current row in " + source.alias());
    Record row;
    row.load(source);
    return appendWith(target, row, overrides);
}

}  // namespace kelvora::dbf
