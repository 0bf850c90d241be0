// search-bench [HISTORY_ROWS]: the search screen's searches over a HISTORY of HISTORY_ROWS rows
// (1,000,000 by default; memos on a quarter of them, a serial entry in one memo of 40) with 500
// clients of 2,000 rows each: item, ticket, date, category, customer and vendor number and the
// client list of one client, each the median and the slowest of ten runs (target 100 ms), and the
// full pass of a serial that no memo holds (no target).

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/category_code.h"
#include "config/category_tables.h"
#include "core/run_state.h"
#include "platform/dbf/session.h"
#include "platform/os/clock.h"
#include "platform/ui/form.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "records/vendors_table.h"
#include "run_figures.h"
#include "shop_tables.h"
#include "transactions/tables/inventory_tables.h"
#include "transactions/window/client_list.h"
#include "transactions/window/search_procedures.h"

using namespace kelvora;

namespace {

constexpr int kRuns = 10;
constexpr int kClients = 500;

std::string categoryOf(long i) {
    std::string bytes;
    bytes.push_back(static_cast<char>(1 + i % 20));
    bytes.push_back(static_cast<char>(1 + (i / 20) % 5));
    return config::zeroFilled(bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const QDate today(2026, 12, 21);
    const int32_t firstDay = static_cast<int32_t>(today.addYears(-10).toJulianDay());
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    const auto built = std::chrono::steady_clock::now();
    const char* types[] = {"Sale", "Buy", "Pawn", "LayAw"};
    bench::buildTable(root, transactions::historyTable(), rows, [&](long i, auto put) {
        const long client = i % kClients + 1;
        put(i % 2 == 0 ? "CUST_NO" : "VEND_NO", std::to_string(client));
        put("TRX_TYPE", types[i % 4]);
        put("TRX_NO", bench::numbered("%06ld", i / 3 + 1));
        put("ITEM_NO", bench::numbered("%07ld", i + 100));
        put("CATEGORY", categoryOf(i));
        put("QTY", "1");
        const QDate day = QDate::fromJulianDay(firstDay + i * 3650 / std::max(rows, 1L));
        put("DATE", day.toString(QStringLiteral("yyyyMMdd")).toStdString());
    });
    bench::buildTable(root, records::vendorsTable(), kClients, [](long i, auto put) {
        put("VEND_NO", std::to_string(i + 1));
        put("LNAME", bench::numbered("LAST%05ld", i + 1));
        put("FNAME", bench::numbered("FIRST%05ld", i + 1));
    });
    bench::buildTable(root, config::categoryTable(), 0, [](long, auto) {});

    ui::HotKeys keys;
    os::TestClock clock{QDateTime(today, QTime(10, 0))};
    ui::ScriptedUi ui{keys, clock};
    ui.setFailureReporter([](const QString& m) { std::fprintf(stderr, "%s\n", qPrintable(m)); });
    dbf::Session db({root});
    core::RunState rs(ui, clock, db);
    rs.datapath = rs.localpath = root + "/";
    {
        // Memos on a quarter of the rows, through the engine.
        dbf::AreaOpenOptions exclusive;
        exclusive.exclusive = true;
        auto history = db.open("HISTORY", exclusive);
        bench::check("open HISTORY", history.status());
        for (long i = 0; i < rows; i += 4) {
            bench::check("go", (*history)->goTo(static_cast<uint32_t>(i + 1)));
            const std::string memo = i % 40 == 0 ? bench::numbered("Serial SER#S%07ld; boxed", i)
                                                 : std::string("Used, good condition");
            bench::check("memo", (*history)->replace("MEMO", dbf::Value::character(memo)));
        }
        bench::check("close", db.close("HISTORY"));
    }
    std::printf("HISTORY of %ld rows built in %.1f s\n", rows, bench::msSince(built) / 1000.0);
    for (const char* table : {"CATEGORY", "VENDORS", "HISTORY"})
        bench::check(std::string("open ") + table, db.open(table).status());
    dbf::WorkArea& history = *db.area("HISTORY");
    bench::check("filter", history.setFilter("!DELETED()"));
    bench::check("order", history.setOrder("hist1"));
    uint32_t listed = 0;
    ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& form) {
        listed = db.area("ShowTrx")->recordCount().value();
        form.done(0);
    });

    const auto at = [&](long i) {
        return QDate::fromJulianDay(firstDay + i * 3650 / std::max(rows, 1L));
    };
    struct Case {
        const char* name;
        std::function<bool(long)> run;
    };
    const Case cases[] = {
        {"item number",
         [&](long k) {
             return transactions::ITEMNOV(rs, bench::numbered("%07ld", rows / 2 + k * 997 + 100));
         }},
        {"ticket",
         [&](long k) { return transactions::TRXNOV(rs, bench::numbered("%06ld", 1 + k * 1234)); }},
        {"date", [&](long k) { return transactions::TRXDATEV(rs, at(rows / 3 + k * 777)); }},
        {"category", [&](long k) { return transactions::CategoryV(rs, categoryOf(k * 21)); }},
        {"customer number",
         [&](long k) { return transactions::CusVenNoV(rs, 1 + 2 * k, "Cust_no", false); }},
        {"vendor number, either",
         [&](long k) { return transactions::CusVenNoV(rs, 1 + 2 * k, "Vend_no", true); }},
        {"client list of 2,000 rows",
         [&](long k) { return transactions::listcustvendtrx(rs, 7 + k, 7 + k) == 0; }},
    };
    for (const Case& c : cases) {
        bool allFound = true;
        const bench::Figures f = bench::timed(kRuns, [&](int k) {
            if (!c.run(k)) allFound = false;
            bench::check("order back", history.setOrder("hist1"));
        });
        std::printf("%-26s %s: median %.1f ms, slowest %.1f ms\n", c.name,
                    allFound ? "found" : "MISSED", f.medianMs, f.slowestMs);
        if (listed != 0) std::printf("  (the list showed %u rows)\n", listed);
        listed = 0;
    }
    const auto start = std::chrono::steady_clock::now();
    {
        // The last record of a table past 999,999 rows, picked in the list, is the one jumped to.
        ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& form) {
            dbf::WorkArea& list = *db.area("ShowTrx");
            bench::check("last", list.setOrder(""));
            bench::check("last", list.goBottom());
            form.findChild<QPushButton*>(QStringLiteral("Select"))->click();
        });
        const long client = (rows - 1) % kClients + 1;
        const uint32_t picked = transactions::listcustvendtrx(rs, client, client);
        std::printf("client list, last row picked: record %u of %ld\n", picked, rows);
    }
    ui.expectBox(QStringLiteral("No matching record for Ser# NOSUCH"), transactions::kSearchNotice);
    const bool found = transactions::SERNOV(rs, "NOSUCH", "");
    std::printf("serial miss, full pass%s: %.0f ms\n", found ? " (found?)" : "",
                bench::msSince(start));
    return 0;
}
