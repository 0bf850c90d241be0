#include "reports/overdue_marks.h"

#include <set>

#include "core/library_tables.h"
#include "core/record_fields.h"

namespace kelvora::reports {

namespace {

template <typename Visit>
void eachShown(dbf::WorkArea& lines, Visit visit) {
    const uint32_t stood = lines.eof() ? 0 : lines.recno();
    core::check(lines.goTop());
    for (; !lines.eof(); core::check(lines.skip()))
        visit();
    if (stood != 0) core::check(lines.goTo(stood));
}

void setMark(dbf::WorkArea& lines, bool on) {
    if (core::logicalOf(lines, "MARK") != on)
        core::check(lines.replace("MARK", dbf::Value::logical(on)));
}

}  // namespace

void showWindow(dbf::WorkArea& lines, int window) {
    core::check(lines.setFilter("!DELETED() AND DAYS = " + std::to_string(window)));
    core::check(lines.goTop());
}

void showEveryWindow(dbf::WorkArea& lines) {
    core::check(lines.setFilter("!DELETED()"));
    core::check(lines.goTop());
}

bool tickable(const dbf::WorkArea& lines) {
    if (lines.eof() || core::numberOf(lines, "REC_NO") == 0) return false;
    if (core::numberOf(lines, "DAYS") > 0) return false;
    const std::string text = core::rawTextOf(lines, "XLINE");
    return text.size() < 89 || text.compare(85, 4, "HOLD") != 0;
}

void clickMark(dbf::WorkArea& lines, uint32_t recno, bool group) {
    core::check(lines.goTo(recno));
    if (!tickable(lines)) return;
    const bool on = !core::logicalOf(lines, "MARK");
    if (!group) {
        setMark(lines, on);
        return;
    }
    const std::string trxNo = core::rawTextOf(lines, "TRX_NO");
    eachShown(lines, [&] {
        if (core::rawTextOf(lines, "TRX_NO") == trxNo && tickable(lines)) setMark(lines, on);
    });
    core::check(lines.goTo(recno));
}

void markAll(dbf::WorkArea& lines, bool on, int window) {
    if (window > 0) return;
    eachShown(lines, [&] {
        if (!on)
            setMark(lines, false);
        else if (tickable(lines))
            setMark(lines, true);
    });
}

void untickPartTickets(dbf::WorkArea& lines) {
    std::set<std::string> reminded;
    eachShown(lines, [&] {
        if (!core::logicalOf(lines, "MARK")) reminded.insert(core::rawTextOf(lines, "TRX_NO"));
    });
    eachShown(lines, [&] {
        if (reminded.count(core::rawTextOf(lines, "TRX_NO"))) setMark(lines, false);
    });
}

int tickedCount(dbf::WorkArea& lines, int window) {
    auto count =
        lines.count("!DELETED() AND MARK AND REC_NO > 0 AND DAYS = " + std::to_string(window));
    core::check(count.status());
    return static_cast<int>(*count);
}

}  // namespace kelvora::reports
