/*
 * Saves and restores the selected work area on a stack held in RunState. UseFile pushes twice,
 * first the caller's area and then the borrowed table's own state, and EndFile pops the two in
 * reverse. From a stack not yet created, one UseFile leaves three entries (blank, caller, table)
 * and its EndFile brings it back to the blank one. Calls therefore have to nest strictly. A table
 * that cannot be opened raises TableFailure.
 */
#include "core/workarea_stack.h"

#include "core/run_state.h"
#include "core/table_access.h"
#include "core/table_failure.h"
#include "platform/os/program_error.h"
#include "platform/os/program_scope.h"

namespace kelvora::core {

namespace {

// The width counts bytes, not characters.
std::string cut(std::string text, size_t width) {
    if (text.size() > width) text.resize(width);
    return text;
}

QString text(const std::string& s) {
    return QString::fromStdString(s);
}

[[noreturn]] void platformError(const dbf::Status& status) {
    throw TableFailure(status);
}

QString runningProcedure() {
    const auto stack = os::ProgramScope::stack();
    return stack.empty() ? QString() : text(std::string(stack.back().name));
}

void check(const dbf::Status& status) {
    if (!status.ok()) platformError(status);
}

}  // namespace

void savedb(RunState& state, std::string_view tag) {
    dbf::Session& db = state.db();
    WorkAreaEntry entry;
    const int selected = db.selectedNumber();
    if (dbf::WorkArea* area = db.selected()) {
        entry.oldalias = cut(area->alias(), WorkAreaEntry::kAliasWidth);
        entry.oldorder = cut(area->orderName(), WorkAreaEntry::kOrderWidth);
        entry.oldfilter = cut(area->filterText(), WorkAreaEntry::kFilterWidth);
        entry.oldrecno = area->recno();
    }
    entry.progname = cut(std::string(tag), WorkAreaEntry::kProgNameWidth);
    // Every borrow disarms the global error handler: a table that cannot be opened shows the
    // platform's own report. The main window arms it again when it gets the focus.
    os::setErrorHandler({});
    if (!state.useEndCreated) {
        state.useEnd.assign(1, WorkAreaEntry{});
        state.useEndCreated = true;
    }
    state.useEnd.push_back(std::move(entry));
    // With nothing selected, a free area is chosen, so that the open in UseFile has an unused area
    // to go to.
    if (db.selected()) {
        check(db.select(selected));
    } else {
        db.selectFree();
    }
}

void restoredb(RunState& state) {
    dbf::Session& db = state.db();
    if (state.useEnd.empty()) {
        state.ui().box(QStringLiteral("RestoreDB failure - Incorrect UseFile()/EndFile() pairs"),
                       QStringLiteral("Notice:"));
        state.endProgram(1);
    }
    // The entry is off the stack before anything is restored, so the depth is right even if a step
    // below throws.
    const WorkAreaEntry entry = std::move(state.useEnd.back());
    state.useEnd.pop_back();
    if (entry.oldalias.empty()) {
        db.selectFree();
        return;
    }
    // The area may have been closed since it was saved; it is then opened again by its alias.
    dbf::WorkArea* area = db.area(entry.oldalias);
    if (!area) {
        auto opened = openTable(state, entry.oldalias);
        if (!opened) platformError(opened.status());
        area = *opened;
    }
    check(db.select(area->number()));
    if (!entry.oldorder.empty()) check(area->setOrder(entry.oldorder));
    auto moved = area->jumpTo(entry.oldrecno);
    if (!moved) platformError(moved.status());
    if (area->filterText() != entry.oldfilter) {
        // A filter that cannot be compiled any more leaves the one in force; the warning says so.
        (void)area->setFilter(entry.oldfilter);
    }
    // Compared again to learn whether setFilter took effect.
    if (area->filterText() != entry.oldfilter) {
        state.ui().box(QStringLiteral("RestoreDB Filter WARNING: ") + text(area->filterText()) +
                           QStringLiteral(" vs ") + text(entry.oldfilter) + QStringLiteral(" in ") +
                           runningProcedure(),
                       QStringLiteral("Notice!"));
    }
}

void UseFile(RunState& state, std::string_view table, std::optional<std::string_view> order,
             std::string_view tag) {
    dbf::Session& db = state.db();
    savedb(state, tag);
    const std::string alias = aliasOf(table);
    if (dbf::WorkArea* open = db.area(alias)) {
        check(db.select(open->number()));
    } else {
        auto opened = openTable(state, table);
        if (!opened) platformError(opened.status());
    }
    // Saved before the new order is set; otherwise the entry would hold the borrower's order
    // instead of the table's earlier one.
    savedb(state, tag);
    if (order && !order->empty()) check(db.selected()->setOrder(*order));
}

// The close stands between the two pops: done before the first, restoredb would open the table
// again. If the caller had the same table selected, the second restoredb reopens it.
void EndFile(RunState& state, std::string_view table, std::optional<bool> close) {
    restoredb(state);
    if (close) {
        dbf::Session& db = state.db();
        if (db.area(aliasOf(table))) check(db.close(aliasOf(table)));
    }
    restoredb(state);
}

int64_t jumpto(RunState& state, int64_t recno) {
    dbf::WorkArea* area = state.db().selected();
    if (!area) return 0;
    auto result = area->jumpTo(recno);
    if (!result) platformError(result.status());
    return *result;
}

size_t stackDepth(const RunState& state) {
    return state.useEnd.size();
}

}  // namespace kelvora::core
