// goodsin-bench [HISTORY_ROWS]: the goods-in entry on a shop whose HISTORY holds HISTORY_ROWS rows
// (default 1000000) and PAWN a tenth of that. For K new pawns and K re-pawns it times "F2 to the
// open form" (the start values, the reservation, the source and inventory look-ups, the customer
// and its notice) and "OK to the stored line" (the item number, the line in TRX); the form itself
// is played without widgets. Then "Charges/Fees" on a three-item payment, from the click to the
// fee list shown (the current charges of the ticket's lines and the list form, offscreen). Prints
// the median and the slowest of each.

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "config/category_code.h"
#include "config/category_sample.h"
#include "config/category_tables.h"
#include "config/fee_sample.h"
#include "config/fee_tables.h"
#include "config/workstation_tables.h"
#include "core/library_tables.h"
#include "core/run_state.h"
#include "platform/dbf/header_format.h"
#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "records/vendors_table.h"
#include "run_figures.h"
#include "shop_tables.h"
#include "transactions/charges/list_charges.h"
#include "transactions/goods_in/goods_in.h"
#include "transactions/lines/start_trx.h"
#include "transactions/tables/hold_table.h"
#include "transactions/tables/inventory_tables.h"
#include "transactions/window/fee_list_form.h"

using namespace kelvora;
using bench::fail;
using bench::figuresOf;
using bench::numbered;
using bench::Put;

namespace {

// Rounds of the timed loop. Each round makes one new pawn and one re-pawn, so each of the four
// lists of times ends with 20 values.
constexpr int kEntries = 20;
// The one customer present in VENDORS. Every HISTORY row carries this number, while the PAWN rows
// use others.
constexpr int kCustomer = 500;

std::string categoryKey(std::vector<int> bytes) {
    std::string k;
    for (int b : bytes)
        k += static_cast<char>(b);
    return config::zeroFilled(k);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long historyRows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const long pawnRows = historyRows / 10;
    std::string root = (std::filesystem::temp_directory_path() / "kelvora-goodsin-XXXXXX").string();
    if (::mkdtemp(root.data()) == nullptr) return 2;
    const std::string data = root + "/data";
    const std::string program = root + "/station1";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(program);

    bench::buildTable(data, config::paramsTable(), 1, [&](long, const Put& put) {
        put("LAST_ITEM", numbered("%07ld", 100 + historyRows));
        put("LAST_TRX", numbered("%06ld", historyRows / 2 + 1));
        put("FLAGS", std::string(config::kFlagsWidth, '\0'));
        put("RETAIL_PC", "50.00");
        put("MIN_PC", "20.00");
    });
    // Every row a Redeem of its own item, so any of them can be pawned again.
    bench::buildTable(data, transactions::historyTable(), historyRows, [](long i, const Put& put) {
        put("TRX_NO", numbered("%06ld", i / 2 + 1));
        put("ITEM_NO", numbered("%07ld", 100 + i));
        put("TRX_TYPE", "Redeem");
        put("DATE", "20260105");
        put("VEND_NO", std::to_string(kCustomer));
        put("CUST_NO", std::to_string(kCustomer));
        put("QTY", "1");
        put("COST", "40.00");
    });
    bench::buildTable(data, transactions::pawnTable(), pawnRows, [&](long i, const Put& put) {
        put("ITEM_NO", numbered("%07ld", 100 + historyRows - pawnRows + i));
        put("TRX_NO", numbered("%06ld", i / 2 + 1));
        put("VEND_NO", std::to_string(kCustomer + 1 + i % 1000));
        put("QTY", "1");
        put("COST", "40.00");
        put("A_DATE", "20260105");
    });
    for (const auto& def :
         {transactions::merchTable(), transactions::layawayTable(), transactions::holdConTable(),
          config::categoryTable(), config::catvalrTable(), config::feesTable()})
        bench::buildTable(data, def, 0, [](long, const Put&) {});
    bench::buildTable(data, records::vendorsTable(), 1, [](long, const Put& put) {
        put("VEND_NO", std::to_string(kCustomer));
        put("LNAME", "DOE");
        put("FNAME", "JOHN");
    });
    bench::buildTable(program, config::localTable(), 1, [](long, const Put& put) {
        put("STATION_NO", "1");
        put("USER_NO", "7");
    });
    {
        dbf::Session session({data});
        if (dbf::Status s = config::fillSampleCategories(session, data); !s) fail("categories", s);
        if (dbf::Status s = config::fillSampleFees(session, data); !s) fail("fees", s);
    }

    std::vector<double> pawnOpen, pawnStore, repawnOpen, repawnStore, feeList;
    {
        ui::HotKeys keys;
        os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
        ui::ScriptedUi ui{keys, clock};
        dbf::Session db({data, program});
        core::RunState rs(ui, clock, db);
        rs.datapath = data + "/";
        rs.localpath = program + "/";
        rs.curdate = clock.today();
        rs.maccess = 3;
        for (const char* table :
             {"MERCH", "PAWN", "LAYAWAY", "HISTORY", "VENDORS", "PARAMS", "FEES"})
            if (auto opened = db.open(table); !opened) fail(table, opened.status());
        if (dbf::Status s = core::CreateTrxCursor(rs); !s) fail("TRX", s);
        if (dbf::Status s = core::CreateLCTemp(rs); !s) fail("LC", s);

        const std::string ring = categoryKey({1, 1});
        std::chrono::steady_clock::time_point start;
        transactions::GoodsInServices services;
        services.chooseCategory = [&](core::RunState&) { return ring; };
        services.runForm = [&](transactions::GoodsInEntry& entry) {
            (entry.kind() == transactions::GoodsInKind::NewPawn ? pawnOpen : repawnOpen)
                .push_back(bench::msSince(start));
            if (entry.kind() == transactions::GoodsInKind::NewPawn) {
                entry.catselv();
                (void)entry.quantityLeft(dbf::Decimal(2));
                if (rs.trx.items == 1) (void)entry.customerTyped(kCustomer);
            }
            start = std::chrono::steady_clock::now();
            return 1;
        };
        for (int k = 0; k < kEntries; ++k) {
            if (dbf::Status s = transactions::StartTrx(rs, transactions::TrxType::Pawn); !s)
                fail("start", s);
            rs.trx.items = 1;
            start = std::chrono::steady_clock::now();
            if (!transactions::invget(rs, 2, services))
                fail("pawn", {dbf::ErrorCode::IoError, "x"});
            pawnStore.push_back(bench::msSince(start));

            // A re-pawn of a redeemed item far into HISTORY (its PAWN row looked up by number).
            dbf::WorkArea& history = *db.area("HISTORY");
            if (dbf::Status s = history.goTo(static_cast<uint32_t>(historyRows - 1 - k)); !s)
                fail("HISTORY", s);
            (void)db.select("HISTORY");
            rs.trx.items = 2;
            start = std::chrono::steady_clock::now();
            if (!transactions::invget(rs, 3, services))
                fail("re-pawn", {dbf::ErrorCode::IoError, "x"});
            repawnStore.push_back(bench::msSince(start));
            if (dbf::Status s = db.area("TRX")->zap(); !s) fail("TRX", s);
            rs.trx.items = 0;
        }

        // A payment on three items of one ticket far into PAWN, taken into TRX as the goods-in
        // entry takes them.
        dbf::WorkArea& pawn = *db.area("PAWN");
        dbf::WorkArea& trx = *db.area("TRX");
        for (long i = 0; i < 3; ++i) {
            const auto row = static_cast<uint32_t>(pawnRows - 10 + i);
            if (dbf::Status s = pawn.goTo(row); !s) fail("PAWN", s);
            std::vector<dbf::FieldAssignment> line;
            for (const auto& column : trx.columns())
                if (auto v = pawn.field(column.name);
                    v.ok() && !dbf::namesEqual(column.name, "RECNO"))
                    line.push_back({column.name, *v});
            line.push_back({"RECNO", dbf::Value::number(row)});
            line.push_back({"TRX_TYPE", dbf::Value::character("Paymt")});
            line.push_back({"SET_NO", dbf::Value::number(1)});
            line.push_back({"TRXVAL", dbf::Value::fromDecimal(dbf::Decimal(40))});
            line.push_back({"PREV_DATE", dbf::Value::date(dbf::Date::fromYmd(2026, 1, 5))});
            line.push_back({"DUEDATE", dbf::Value::date(dbf::Date::fromYmd(2026, 3, 5))});
            if (auto added = trx.appendBlank(); !added) fail("TRX", added.status());
            if (dbf::Status s = trx.replace(line); !s) fail("TRX", s);
        }
        if (dbf::Status s = trx.goTop(); !s) fail("TRX", s);
        for (int k = 0; k < kEntries; ++k) {
            rs.trx.feed = "TTTTTTTTTF";
            start = std::chrono::steady_clock::now();
            transactions::chargeListedLines(rs, transactions::TrxType::Paymt, dbf::Decimal(120));
            transactions::FeeListForm form(rs, transactions::TrxType::Paymt);
            form.show();
            QApplication::processEvents();
            feeList.push_back(bench::msSince(start));
            if (form.state().lines().isEmpty())  // the sample set's lost-ticket fee is listed
                fail("fee list", {dbf::ErrorCode::IoError, "no fee line"});
            form.hide();
        }
        (void)db.closeAll();
    }
    std::filesystem::remove_all(root);

    const bench::Figures a = figuresOf(pawnOpen), b = figuresOf(pawnStore),
                         c = figuresOf(repawnOpen), d = figuresOf(repawnStore);
    std::printf("HISTORY %ld rows, PAWN %ld rows, %d entries each\n", historyRows, pawnRows,
                kEntries);
    std::printf("%-10s %-28s %-28s\n", "entry", "F2 to form: median/slowest",
                "OK to line: median/slowest");
    std::printf("%-10s %8.2f / %8.2f ms        %8.2f / %8.2f ms\n", "new pawn", a.medianMs,
                a.slowestMs, b.medianMs, b.slowestMs);
    std::printf("%-10s %8.2f / %8.2f ms        %8.2f / %8.2f ms\n", "re-pawn", c.medianMs,
                c.slowestMs, d.medianMs, d.slowestMs);
    const bench::Figures e = figuresOf(feeList);
    std::printf("%-10s %-28s\n", "payment", "Charges/Fees to list shown: median/slowest");
    std::printf("%-10s %8.2f / %8.2f ms\n", "3 items", e.medianMs, e.slowestMs);
    return 0;
}
