/*
 * Copies the rows a work area shows, either into a new table file or onto the end of another area.
 * Both functions run one walk that takes the source from the top to EOF and hands each matching
 * row to a callback; the first failing status ends the walk. The number returned counts the rows
 * the callback stored.
 */
#include "platform/dbf/workarea_copy.h"

#include <filesystem>

#include "platform/dbf/env.h"
#include "platform/dbf/record_vars.h"
#include "platform/dbf/table.h"
#include "platform/dbf/table_paths.h"
#include "platform/dbf/workarea_table_store.h"

namespace kelvora::dbf {

namespace {

// Visits the rows `area` shows for which `condition` holds, from the top.
template <class Visit>
Status forEachShown(WorkArea& area, std::string_view condition, Visit visit) {
    std::unique_ptr<RowExpression> compiled;
    // A condition of nothing but blanks counts as no condition, so each shown row is taken.
    if (condition.find_first_not_of(' ') != std::string_view::npos) {
        auto c = area.compile(condition);
        if (!c) return c.status();
        compiled = std::move(*c);
    }
    if (Status s = area.goTop(); !s) return s;
    while (!area.eof()) {
        bool take = true;
        if (compiled) {
            auto ok = evaluateCondition(*compiled, area.row(), area.recno());
            if (!ok) return ok.status();
            take = *ok;
        }
        if (take)
            if (Status s = visit(area.row()); !s) return s;
        if (Status s = area.skip(); !s) return s;
    }
    return {};
}

}  // namespace

Result<uint32_t> copyToTable(WorkArea& source, std::string_view path, std::string_view condition) {
    std::vector<FieldSpec> fields;
    for (const auto& c : source.columns())
        fields.push_back({c.name, c.type, c.width, c.decimals});
    auto created = Table::create(path, fields);
    if (!created) return created.status();
    // Both paths are copied now because the table is moved into the store below, and the cleanup
    // needs them after that.
    const std::string tablePath = created->path();
    const std::string memoPath = created->memoPath();
    auto store = TableStore::open(std::move(*created), nullptr);
    if (!store) return store.status();
    uint32_t copied = 0;
    Status s = forEachShown(source, condition, [&](const Row& row) -> Status {
        auto r = (*store)->append(row);
        if (!r) return r.status();
        ++copied;
        return {};
    });
    // Closed by hand because the store's destructor drops the status: a flush error must fail the
    // copy, and closing comes before the files are removed.
    Status closed = (*store)->close();
    if (!s || !closed) {
        // A half-written copy is worse than none; the failure reported is the one above.
        (void)Env::current().remove(tablePath);
        if (!memoPath.empty()) (void)Env::current().remove(memoPath);
        return s ? closed : s;
    }
    return copied;
}

Result<uint32_t> appendRowsFrom(WorkArea& target, WorkArea& source, std::string_view condition) {
    if (&target == &source)
        return Result<uint32_t>(ErrorCode::InvalidArgument, "a table cannot be appended to itself");
    uint32_t appended = 0;
    Status s = forEachShown(source, condition, [&](const Row&) -> Status {
        // The callback's row goes unused: appendCopyOf is given the source area itself, which
        // stands on that row during the call.
        auto r = appendCopyOf(target, source);
        if (!r) return r.status();
        ++appended;
        return {};
    });
    if (!s) return s;
    return appended;
}

}  // namespace kelvora::dbf
