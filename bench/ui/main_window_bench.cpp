// main-window-bench: the main window over a large shop, timing each action a person takes on
// each page: open (selbrowse), page down 100 times, jump to the end and back (Ctrl+End,
// Ctrl+Home), show a row found by seek, repaint with the computed columns; then the Merch page
// with 1 % of its rows on hand and the Pawn page of a payment (one ticket's rows).
//   main-window-bench [ROWS]   (default 1000000 per table; HOLDCON gets ROWS / 100)

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "config/category_sample.h"
#include "config/category_tables.h"
#include "config/workstation_tables.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "transactions/tables/hold_table.h"
#include "transactions/tables/inventory_tables.h"
#include "transactions/window/main_window.h"
#include "value_tables.h"

namespace {

using namespace kelvora;
using dbf::Value;
using Fill = bench::ValueFill;
using bench::digits;

bool check(bool ok, const char* what) {
    if (!ok) std::fprintf(stderr, "main-window-bench: %s failed\n", what);
    return ok;
}

// `offset` days before the bench's day.
dbf::Date day(int offset) {
    // A fixed day gives the same tables on each run. jd counts days, so offsets cross month ends,
    // and a negative offset gives a day ahead.
    return dbf::Date{dbf::Date::fromYmd(2026, 12, 21).jd - offset};
}

// The surname comes from r % 10 and the number from a spread of r: name(1) is "BAKER, 0007919".
// The result depends on r alone, so main can work out the seek key of a row without reading the
// table.
std::string name(uint32_t r) {
    static const char* last[] = {"ADAMS",  "BAKER",  "CLARK",  "DAVIS", "EVANS",
                                 "FOSTER", "GARCIA", "HUGHES", "IRWIN", "JONES"};
    return std::string(last[r % 10]) + ", " + digits((r * 7919u) % 1000003u, 7);
}

// Writes `rows` records through the raw record images, marks every 97th deleted when asked,
// then builds the definition's tags.
bool makeTable(const std::string& folder, const core::TableDefinition& def, uint32_t rows,
               bool someDeleted, const Fill& fill) {
    return bench::buildValueTable(folder, def, rows, fill,
                                  {.program = "main-window-bench", .someDeleted = someDeleted});
}

// The first three characters are small byte values, not digits, followed by five '0' characters.
// Row 4 gives the bytes 2, 1, 2 and then "00000". The first and third bytes use the same formula,
// so there are six different codes.
std::string category(uint32_t r) {
    std::string code;
    code += static_cast<char>(1 + r % 3);
    code += static_cast<char>(1 + r % 2);
    code += static_cast<char>(1 + r % 3);
    return code + std::string(8 - code.size(), '0');
}

// Writes the tables one after another; once ok is false the && skips the rest, the failed step
// having been printed already. The merchandise, history, pawn and layaway rows with the same r
// share one ITEM_NO, 100 + r in seven digits.
bool makeShop(const std::string& folder, uint32_t rows, bool sparseMerch) {
    using namespace transactions;
    // Below 100 rows the division gives 0; one hold is still written.
    const uint32_t holds = std::max<uint32_t>(1, rows / 100);
    // In the sparse shop QTY is 0 except in each hundredth row: row 200 gets 1 + 200 % 3 = 3, row
    // 201 gets 0. The full shop has 1 to 3 in each row.
    bool ok = makeTable(folder, merchTable(), rows, true, [&](uint32_t r, auto set) {
        set("ITEM_NO", Value::character(digits(100 + r, 7)));
        set("DESC0", Value::character("THING " + digits((r * 7919u) % 1000003u, 7)));
        set("QTY", Value::number(sparseMerch && r % 100 != 0 ? 0 : 1 + r % 3));
        set("LOCATION", Value::character("SHELF " + std::to_string(r % 20)));
        set("A_DATE", Value::date(day(static_cast<int>(r % 400))));
        set("VEND_NO", Value::number(r % 5 == 0 ? 50 : 100 + r % 5000));
        set("RETAIL_EA", Value::number(10 + r % 500));
    });
    // The sparse folder is only used for its MERCH table, so the other tables are not written
    // there.
    if (sparseMerch) return ok;
    // Three rows share a TRX_NO: rows 3 to 5 get 000002, while rows 1 and 2 alone have 000001. The
    // History seek key in main repeats this formula and has to change with it.
    ok = ok && makeTable(folder, historyTable(), rows, true, [&](uint32_t r, auto set) {
             set("TRX_NO", Value::character(digits(r / 3 + 1, 6)));
             set("ITEM_NO", Value::character(digits(100 + r, 7)));
             set("CATEGORY", Value::character(category(r)));
             set("DATE", Value::date(day(static_cast<int>(r % 700))));
             set("QTY", Value::number(1));
             set("AMOUNT", Value::number(r % 900));
             set("TRX_TYPE", Value::character(r % 2 ? "Buy" : "Sale"));
             set("PBVOID", Value::logical(r % 211 == 0));
         });
    // Rows 1 and 2 form ticket 000001, rows 3 and 4 ticket 000002. DUEDATE is 30 days after
    // A_DATE: for r = 10 the item came in 10 days before the bench's day and is due 20 days after
    // it.
    ok = ok && makeTable(folder, pawnTable(), rows, true, [&](uint32_t r, auto set) {
             set("ITEM_NO", Value::character(digits(100 + r, 7)));
             set("TRX_NO", Value::character(digits((r + 1) / 2, 6)));  // tickets of two items
             set("VEND_NO", Value::number(100 + r % 5000));
             set("VENDORNAME", Value::character(name(r / 2)));
             set("DESC0", Value::character("PLEDGE " + std::to_string(r)));
             set("PRINCIPAL", Value::number(25 + r % 400));
             set("A_DATE", Value::date(day(static_cast<int>(r % 90))));
             set("DUEDATE", Value::date(day(static_cast<int>(r % 90) - 30)));
             set("TRXSTN", Value::number(r % 251 == 0 ? 3 : 0));
         });
    // Due dates run from the bench's day to 89 days ahead, and each fiftieth row has QTY 0.
    ok = ok && makeTable(folder, layawayTable(), rows, true, [&](uint32_t r, auto set) {
             set("ITEM_NO", Value::character(digits(100 + r, 7)));
             set("TRX_NO", Value::character(digits(r, 6)));
             set("CUSTNAME", Value::character(name(r)));
             set("QTY", Value::number(r % 50 == 0 ? 0 : 1));
             set("DESC0", Value::character("PUT ASIDE " + std::to_string(r)));
             set("DUEDATE", Value::date(day(-static_cast<int>(r % 90))));
             set("AMTDUE", Value::number(r % 300));
         });
    // Hold r names the item of merchandise row r * 100, so from 100 rows up each hold has its
    // item: with 1000000 rows the last of the 10000 holds points at the last row.
    ok = ok && makeTable(folder, holdConTable(), holds, false, [&](uint32_t r, auto set) {
             set("ITEM_NO", Value::character(digits(100 + r * 100, 7)));
             set("CONFTYPE", Value::number(r % 3 == 0 ? 2 : 1));
         });
    // With 0 rows the fill is never called; these tables are created empty, with their tags.
    for (const auto& def : {config::categoryTable(), config::catvalrTable(), config::paramsTable(),
                            config::localTable()})
        ok = ok && makeTable(folder, def, 0, false, [](uint32_t, auto) {});
    if (!ok) return false;
    dbf::Session session({folder});
    if (!check(config::fillSampleCategories(session, folder).ok(), "categories")) return false;
    // Both tables are still empty, so each needs a blank record before the replace calls below
    // have a row to write to.
    for (const char* table : {"PARAMS", "LOCAL"}) {
        auto a = session.open(table);
        if (!check(a.ok() && (*a)->appendBlank().ok(), table)) return false;
    }
    (void)session.area("PARAMS")->replace(
        {{"FLAGS", Value::character(config::noFlags())}, {"HOLD_DAYS", Value::number(10)}});
    (void)session.area("LOCAL")->replace(
        {{"STATION_NO", Value::number(1)}, {"DBRNO", Value::number(1)}});
    // The tables must be closed here, as main opens the folder again through its own session.
    return check(session.closeAll().ok(), "close");
}

// Times in milliseconds over a number of runs; report works out the mean from total and count.
struct Timing {
    double worst = 0;
    double total = 0;
    int count = 0;
};

// Covers the action, the events it queued and a drawing of the whole window, so a repaint that was
// only scheduled is part of the time.
double timed(QWidget& window, const std::function<void()>& action) {
    QElapsedTimer timer;
    timer.start();
    action();
    QApplication::processEvents();
    (void)window.grab();
    return timer.nsecsElapsed() / 1e6;
}

void report(const char* page, const char* action, const Timing& t) {
    // The test on count prints a mean of 0.0 instead of dividing by zero when nothing was timed.
    std::printf("%-8s %-28s worst ms %8.2f  mean ms %8.2f  (%d)\n", page, action, t.worst,
                t.count ? t.total / t.count : 0.0, t.count);
}

// With a single run the worst and the mean time are the same.
Timing once(QWidget& window, const std::function<void()>& action) {
    Timing t;
    t.worst = t.total = timed(window, action);
    t.count = 1;
    return t;
}

bool openTables(dbf::Session& db) {
    // The order decides what a seek key looks like: PAWN by vendorname is sought with a name,
    // HISTORY by hist1 with a transaction number. A changed order needs a changed key in main.
    const std::pair<const char*, const char*> orders[] = {
        {"MERCH", "desc0"},   {"PAWN", "vendorname"}, {"LAYAWAY", "custname"},
        {"HISTORY", "hist1"}, {"HOLDCON", "item_no"}, {"PARAMS", ""},
        {"LOCAL", ""},        {"CATEGORY", ""}};
    for (const auto& [table, order] : orders) {
        // A table that is open already keeps its order and its position.
        if (db.area(table)) continue;
        auto a = db.open(table);
        if (!check(a.ok(), table)) return false;
        // An empty order name skips setOrder.
        if (*order && !check((*a)->setOrder(order).ok(), order)) return false;
        if (!check((*a)->goTop().ok(), "top")) return false;
    }
    return true;
}

// The page's actions; `seekKey`: a key of the page's default order near the middle.
void runPage(transactions::MainBrow& w, core::RunState& rs, int page, const char* label,
             const Value& seekKey) {
    // The page's table has to be open in the session; openTables sees to that before the first
    // call.
    dbf::WorkArea& area = *rs.db().area(transactions::pageSpec(page).table);
    // Leaves the page first, outside the timing, so that the selbrowse timed next is a real change
    // of page.
    w.selbrowse(page == 1 ? 2 : 1);
    report(label, "open (selbrowse)", once(w, [&] { w.selbrowse(page); }));
    QScrollBar* bar = w.grid(page)->verticalScrollBar();
    Timing down;
    for (int i = 0; i < 100; ++i) {
        // Each page down is timed on its own, which lets one slow page show up as the worst time
        // beside the mean.
        const double ms = timed(w, [&] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); });
        down.worst = std::max(down.worst, ms);
        down.total += ms;
        ++down.count;
    }
    report(label, "page down", down);
    // The jump is made by moving the area and then calling showPointer; no key is sent, so key
    // handling is not in the time.
    report(label, "jump to the end (Ctrl+End)", once(w, [&] {
               (void)area.goBottom();
               w.showPointer();
           }));
    report(label, "back to the top (Ctrl+Home)", once(w, [&] {
               (void)area.goTop();
               w.showPointer();
           }));
    // The seek's result is not tested: the refresh is timed from wherever the area then stands.
    report(label, "show a row found by seek", once(w, [&] {
               (void)area.seek(seekKey);
               w.browrefresh();
           }));
    report(label, "repaint (computed columns)", once(w, [&] { w.model(page)->refreshRows(); }));
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long rows = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
    // Text that is no number gives 0 and ends here as well, before a folder or table is made.
    if (rows <= 0 || rows > 20000000) return 2;
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string sparse = folder + "/sparse";
    // The sparse shop lies inside the temporary folder and is removed with it.
    QDir().mkpath(QString::fromStdString(sparse));
    QElapsedTimer made;
    made.start();
    // The full shop comes first, and if it fails the sparse one is not started. The time printed
    // below covers both.
    if (!makeShop(folder, static_cast<uint32_t>(rows), false) ||
        !makeShop(sparse, static_cast<uint32_t>(rows), true))
        return 1;
    std::printf("shop of %ld rows per table written in s %.1f\n", rows, made.nsecsElapsed() / 1e9);

    ui::HotKeys keys;
    os::SystemClock clock;
    ui::ScriptedUi ui(keys, clock);
    dbf::Session db({folder});
    core::RunState rs(ui, clock, db);
    rs.maccess = 5;
    rs.datapath = folder + "/";
    rs.localpath = folder + "/";
    // The tables are opened and ordered before the window is built over them.
    if (!openTables(db)) return 1;
    transactions::MainWindowSteps steps;
    auto window = std::make_unique<transactions::MainBrow>(rs, steps, nullptr);
    window->show();
    window->selbrowse(0);
    // The keys below repeat the formulas of makeShop for this row: with 1000000 rows middle is
    // 500000, and its TRX_NO in the history is 500000 / 3 + 1 = 166667.
    const uint32_t middle = static_cast<uint32_t>(rows) / 2;
    runPage(*window, rs, 1, "History", Value::character(digits(middle / 3 + 1, 6)));
    // The front part of a DESC0: the numbers run from 0 to 1000002 in seven digits, so "05" stands
    // for 0500000 to 0599999, just past the middle.
    runPage(*window, rs, 2, "Merch", Value::character("THING 05"));
    runPage(*window, rs, 3, "Pawn", Value::character(name(middle / 2)));
    runPage(*window, rs, 4, "LayAway", Value::character(name(middle)));

    // The Pawn page of a payment: only the free rows of one ticket.
    window->selbrowse(3);
    // Both values are set before MBrefresh so that it sees the payment. With 1000000 rows the
    // ticket is 250000, written for pawn rows 499999 and 500000.
    rs.trx.items = 1;
    rs.trx.platrx = digits(middle / 2, 6);
    report("Pawn", "a payment's ticket rows", once(*window, [&] { window->MBrefresh(); }));
    std::printf("Pawn     ticket rows shown %d\n", window->model(3)->rowCount());
    report("Pawn", "repaint during the payment",
           once(*window, [&] { window->model(3)->refreshRows(); }));
    // Ends the payment state, so that it does not carry over into the window built next.
    rs.trx.items = 0;
    rs.trx.platrx = "000000";

    // Merchandise with 1 % of its rows on hand.
    window.reset();
    if (!check(db.close("MERCH").ok(), "close")) return 1;
    // The alias lets the lookup of the area by table name find the sparse file, which lies outside
    // the session's folder.
    if (!check(db.open(sparse + "/MERCH.DBF", {.alias = "MERCH"}).ok(), "sparse")) return 1;
    (void)db.area("MERCH")->setOrder("desc0");
    (void)db.area("MERCH")->goTop();
    window = std::make_unique<transactions::MainBrow>(rs, steps, nullptr);
    window->show();
    window->selbrowse(1);
    runPage(*window, rs, 2, "Merch1%", Value::character("THING 05"));
    return 0;
}
