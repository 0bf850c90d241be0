// grid-bench: opens a grid over a large shared table and scrolls it, printing the time and the rows
// read for each step (record order, then a tag order, then a filtered tag order).
//   grid-bench [ROWS]   (default 1000000; the table is written to a temporary folder)

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "counting_store.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/session.h"
#include "platform/dbf/session_open.h"
#include "platform/dbf/table.h"
#include "platform/ui/grid_refresher.h"
#include "platform/ui/table_grid_view.h"

namespace {

using namespace kelvora;

bool check(bool ok, const char* what) {
    if (!ok) std::fprintf(stderr, "grid-bench: %s failed\n", what);
    return ok;
}

// Appends the rows with no tag present and creates NAME over the closed table. The session used
// for that is closed before main opens the same table shared.
bool makeTable(const std::string& folder, uint32_t rows) {
    auto t = dbf::Table::create(folder + "/ITEMS", {{"NAME", 'C', 10, 0}, {"AMOUNT", 'N', 8, 2}});
    if (!check(t.ok(), "create")) return false;
    const dbf::TableHeader& h = t->header();
    std::string record = t->blankRecord();
    for (uint32_t r = 1; r <= rows; ++r) {
        // Spreads the names so that the NAME order differs from the record order: row 1 gives
        // 7919, but row 1263 gives 1678 and sorts before it. The unsigned product wraps from row
        // 542363 on, which keeps k in range but lets names repeat.
        const uint32_t k = (r * 7919u) % 10000019u;
        // Adding 100000000 and dropping the leading 1 keeps the zeros in front: 7919 becomes
        // "N00007919", nine characters for a field of ten.
        const std::string name = "N" + std::to_string(100000000 + k).substr(1);
        // One record image serves all rows, as both of its fields are set anew each time. AMOUNT
        // runs from 0 to 99, so the filter AMOUNT > 50 keeps 49 rows of every 100.
        if (!setFieldValue(h, h.fields[0], record.data(), dbf::Value::character(name)) ||
            !setFieldValue(h, h.fields[1], record.data(), dbf::Value::number(r % 100)) ||
            !t->appendRecord(record.data()).ok()) {
            return check(false, "append");
        }
    }
    if (!check(t->close().ok(), "close")) return false;
    dbf::Session session({folder});
    auto a = session.open("ITEMS", {"", true, 0});
    return check(a.ok(), "open") &&
           check((*a)->store().createTag({"NAME", "NAME", "", false, false}).ok(), "tag") &&
           check(session.closeAll().ok(), "close");
}

void step(const char* name, ui::test::CountingStore& store, QWidget& view,
          const std::function<void()>& action) {
    // The counter is cleared per step, so the printed reads belong to this action, its events and
    // its drawing alone.
    store.resetReads();
    QElapsedTimer timer;
    timer.start();
    action();
    // Runs the updates the action queued and then draws the view while the timer still runs;
    // otherwise the time would miss the painting.
    QApplication::processEvents();
    (void)view.grab();
    std::printf("step %-28s ms %8.2f rows_read %8d\n", name, timer.nsecsElapsed() / 1e6,
                store.reads());
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform when built; a platform set by
    // the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long rows = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
    // Text without digits gives 0 and ends here too. The upper limit also keeps the cast to
    // uint32_t exact.
    if (rows <= 0 || rows > 50000000) return 2;
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    QElapsedTimer made;
    made.start();
    if (!makeTable(folder, static_cast<uint32_t>(rows))) return 1;
    std::printf("table rows %ld written in ms %.0f\n", rows, made.nsecsElapsed() / 1e6);

    dbf::Session session({folder});
    auto inner = dbf::openTableStore(folder + "/ITEMS.DBF", false, session.settings());
    if (!check(inner.ok(), "open shared")) return 1;
    auto counting = std::make_unique<ui::test::CountingStore>(std::move(*inner));
    // Taken before the pointer moves into the area: the area owns the store from then on, and the
    // steps read its counter through this reference.
    ui::test::CountingStore& store = *counting;
    dbf::WorkArea area(session.settings(), 900, "ITEMS", std::move(counting), false);
    if (!check(area.goTop().ok(), "top")) return 1;

    std::vector<ui::GridColumn> columns = {
        ui::GridColumn::bound(QStringLiteral("Name"), "NAME"),
        ui::GridColumn::bound(QStringLiteral("Amount"), "AMOUNT")};
    ui::TableGridModel model(session, area, columns);
    ui::TableGridView view(&model);
    view.resize(800, 600);
    view.show();
    ui::GridRefresher refresher;
    refresher.add(&model, &view);
    QScrollBar* bar = view.verticalScrollBar();

    // The passes share one area and model, so each sets both the order and the filter, empty or
    // not, before it reloads.
    for (const char* order : {"", "NAME", "NAME+FILTER"}) {
        const std::string o(order);
        std::printf("order %s\n", o.empty() ? "record" : order);
        step("open", store, view, [&] {
            (void)area.setOrder(o.empty() ? "" : "NAME");
            (void)area.setFilter(o == "NAME+FILTER" ? "AMOUNT > 50" : "");
            (void)area.goTop();
            model.reload();
        });
        step("page down x20", store, view, [&] {
            // Drawing after each page makes the step cover twenty painted pages instead of only
            // the last one.
            for (int i = 0; i < 20; ++i) {
                bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
                QApplication::processEvents();
                (void)view.grab();
            }
        });
        step("jump to middle", store, view, [&] { bar->setValue(bar->maximum() / 2); });
        // The maximum is read again here, as the jump before may have changed the scroll range.
        step("jump to end of known rows", store, view, [&] { bar->setValue(bar->maximum()); });
        step("refresh tick", store, view, [&] { refresher.tick(); });
        std::printf("rows_in_view %d\n", model.rowCount());
    }
    return 0;
}
