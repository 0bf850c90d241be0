// customers-bench: the customer register over a large shop, one line per phase: the picker
// opened to its first page, type-ahead steps, the number, phone, postal-code and first-name
// searches, Save of a new customer with its duplicate test, and the recount.
//   customers-bench [VENDORS] [HISTORY]   (default 200000 and 1000000)
// The data folder is made from a fixed recipe: last names from a pool of VENDORS / 10, phones and
// postal codes derived from the row number, HISTORY rows naming customer 100 + r % VENDORS.

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "config/workstation_tables.h"
#include "core/run_state.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/session.h"
#include "platform/dbf/table.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/table_grid_view.h"
#include "platform/ui/text_controls.h"
#include "records/customer_entry.h"
#include "records/customer_register.h"
#include "records/dupvend_form.h"
#include "records/vendors_table.h"
#include "records/vendsrch_form.h"
#include "transactions/tables/inventory_tables.h"
#include "value_tables.h"

namespace {

using namespace kelvora;
using dbf::Value;
using Fill = bench::ValueFill;
using bench::digits;

// Reports a failure but does not exit; the caller decides from the returned value.
bool check(bool ok, const char* what) {
    if (!ok) std::fprintf(stderr, "customers-bench: %s failed\n", what);
    return ok;
}

// A last name of the pool: letters only, so LFNAME order spreads them out.
std::string lastName(uint32_t n) {
    // Writes n in base 26 with the lowest digit first, so neighbouring numbers differ in their
    // first letter: 7 gives "HAAAAA", 8 gives "IAAAAA" and 27 gives "BBAAAA".
    std::string s;
    for (int i = 0; i < 6; ++i, n /= 26)
        s += static_cast<char>('A' + n % 26);
    return s;
}

// Writes `rows` record images straight into a new table, then builds the definition's tags.
bool makeTable(const std::string& folder, const core::TableDefinition& def, uint32_t rows,
               const Fill& fill) {
    return bench::buildValueTable(folder, def, rows, fill, {.program = "customers-bench"});
}

// Builds the tables one after another; after the first failure the ok && chain skips the rest and
// false is returned. The formulas for names, phones and postal codes are repeated in main to work
// out what to search for, so change them in both places.
bool makeShop(const std::string& folder, uint32_t vendors, uint32_t history) {
    // At least 1, because the names are taken modulo the pool and fewer than ten vendors would
    // give 0. With 200,000 vendors there are 20,000 names, about ten customers to each.
    const uint32_t pool = std::max<uint32_t>(1, vendors / 10);
    bool ok = makeTable(folder, records::vendorsTable(), vendors, [&](uint32_t r, auto set) {
        set("VEND_NO", Value::number(99 + r));
        set("LNAME", Value::character(lastName((r * 7919u) % pool)));
        set("FNAME", Value::character("F" + digits(r, 7)));
        set("PHONE_NO1", Value::character("555-" + digits((r * 104729u) % 10000000u, 7)));
        set("POSTAL_ZIP", Value::character(digits(10000 + r % 5000, 5)));
        set("CITY", Value::character("CITY " + std::to_string(r % 5000)));
        set("STATE_PROV", Value::character("ST"));
        set("ADDRESS1", Value::character(std::to_string(r) + " MAIN ST"));
    });
    static const char* kTypes[] = {"Buy", "Pawn", "Redeem", "Sale", "Delinq"};
    // 100 + r % vendors runs from 100 to 99 + vendors, so the history is spread evenly over the
    // customers, and r / 3 + 1 puts three neighbouring rows in one transaction.
    ok = ok && makeTable(folder, transactions::historyTable(), history, [&](uint32_t r, auto set) {
             set("TRX_NO", Value::character(digits(r / 3 + 1, 6)));
             set("ITEM_NO", Value::character(digits(100 + r, 7)));
             set("TRX_TYPE", Value::character(kTypes[r % 5]));
             set("VEND_NO", Value::number(100 + r % vendors));
         });
    // One PAWN row for every twenty of HISTORY; the factor 13 spreads them over customers in a
    // different order from the history.
    ok =
        ok && makeTable(folder, transactions::pawnTable(), history / 20, [&](uint32_t r, auto set) {
            set("ITEM_NO", Value::character(digits(100 + r, 7)));
            set("VEND_NO", Value::number(100 + (r * 13) % vendors));
        });
    for (const auto& def : {transactions::merchTable(), transactions::layawayTable()})
        ok = ok && makeTable(folder, def, 0, [](uint32_t, auto) {});
    ok = ok && makeTable(folder, config::localTable(), 1, [&](uint32_t, auto set) {
             set("STATION_NO", Value::number(1));
             set("PICT_PATH", Value::character(folder + "/photos/"));
         });
    ok = ok && makeTable(folder, config::paramsTable(), 1,
                         [](uint32_t, auto set) { set("LAST_TRX", Value::character("000000")); });
    return ok;
}

// Taken from nanoseconds to keep fractions of a millisecond, which elapsed() would drop.
double ms(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// A phase over its limit is only marked OVER in the output; the exit code stays the same.
void line(const char* phase, double millis, double limit) {
    std::printf("%-34s %9.2f ms  (limit %g ms)%s\n", phase, millis, limit,
                millis > limit ? "  OVER" : "");
}

}  // namespace

int main(int argc, char** argv) {
    // A platform already set in the environment is kept. This has to happen before the
    // QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const uint32_t vendorRows = argc > 1 ? static_cast<uint32_t>(std::atol(argv[1])) : 200000;
    const uint32_t historyRows = argc > 2 ? static_cast<uint32_t>(std::atol(argv[2])) : 1000000;
    // Deletes the folder when it goes out of scope. It is declared before db, so the session is
    // destroyed first and the files are no longer in use.
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    QElapsedTimer build;
    build.start();
    if (!makeShop(folder, vendorRows, historyRows)) return 1;
    std::printf("customers-bench: %u VENDORS, %u HISTORY rows (made in %.1f s)\n", vendorRows,
                historyRows, ms(build) / 1000);

    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(10, 0))};
    ui::ScriptedUi ui(keys, clock);
    ui.setFailureReporter(
        [](const QString& m) { std::fprintf(stderr, "customers-bench: %s\n", qPrintable(m)); });
    dbf::Session db({folder});
    core::RunState rs(ui, clock, db);
    rs.localpath = folder + "/";
    rs.datapath = folder + "/";
    rs.maccess = 5;
    // HISTORY, PAWN and the others are opened up front, so opening them is not part of the
    // measured phases.
    for (const char* table : {"LOCAL", "PARAMS", "HISTORY", "PAWN", "VENDORS"})
        if (!check(db.open(table).ok(), table)) return 1;
    dbf::WorkArea& vendors = *db.area("VENDORS");
    (void)vendors.setOrder("vend_no");
    (void)vendors.setFilter("!DELETED()");
    (void)db.select("VENDORS");

    // The picker: open to its first page, type-ahead and the searches inside one run.
    QElapsedTimer opened;
    const uint32_t middle = vendorRows / 2;
    // Runs while vendsrch has the picker open, so the picker phases are all timed in here. It
    // reads opened, which is started right before the vendsrch call.
    ui.onForm(QStringLiteral("vendsrch"), [&](ui::Form& f) {
        auto& form = dynamic_cast<records::VendSrchForm&>(f);
        ui::TableGridModel* model = form.list()->gridModel();
        // Reading the cells makes the model fetch its rows, as painting the first page would;
        // without it the figure would cover little more than building the form.
        for (int r = 0; r < std::min(20, model->rowCount()); ++r)
            (void)model->data(model->index(r, 0), Qt::DisplayRole);
        line("picker open to first page", ms(opened), 100);

        double worst = 0;
        // The same formula as LNAME in makeShop, so the name exists. With 200,000 vendors, middle
        // is 100,000 and the pool index comes out as 0, which gives "AAAAAA".
        const std::string target =
            lastName((middle * 7919u) % std::max<uint32_t>(1, vendorRows / 10));
        for (size_t i = 0; i < target.size(); ++i) {
            QElapsedTimer step;
            step.start();
            form.typeLetter(QLatin1Char(target[i]), i == 0 ? 5000 : 100);
            // The page around the found row, as the list paints it.
            const int at = model->pointerRow().value_or(0);
            for (int r = at; r < std::min(at + 20, model->rowCount()); ++r)
                (void)model->data(model->index(r, 0), Qt::DisplayRole);
            worst = std::max(worst, ms(step));
        }
        line("type-ahead step (worst of 6)", worst, 50);
        // A wrong stopping place is printed but does not stop the run, so read the timings
        // together with this line.
        if (form.lastNameLabel().toStdString() != target)
            std::printf("customers-bench: type-ahead stopped on %s, not %s\n",
                        qPrintable(form.lastNameLabel()), target.c_str());

        // Fills a search box and then calls the form's handler for leaving it, through a member
        // pointer, as if the user had tabbed on; both steps are inside the timing.
        const auto search = [&](const char* phase, ui::TextBox* box, const std::string& value,
                                void (records::VendSrchForm::*left)()) {
            QElapsedTimer t;
            t.start();
            box->setText(QString::fromStdString(value));
            (form.*left)();
            line(phase, ms(t), 50);
        };
        search("number search", form.numberBox(), std::to_string(99 + middle),
               &records::VendSrchForm::numberLeft);
        // The product wraps at 32 bits, so it must be computed with the same unsigned types as in
        // makeShop. For middle = 100,000 it wraps to 1,882,965,408, which gives the phone
        // "555-2965408".
        search("phone search", form.phoneBox(), "555-" + digits((middle * 104729u) % 10000000u, 7),
               &records::VendSrchForm::phoneLeft);
        search("postal-code search", form.postalBox(), digits(10000 + middle % 5000, 5),
               &records::VendSrchForm::postalLeft);
        // Puts the list back on a last name before the first-name search; the preceding searches
        // have moved it. Every FNAME in the shop begins with "F", so the search text matches.
        form.typeLetter(QLatin1Char(target[0]), 5000);
        form.firstNameEntered();
        search("first-name search", form.firstNameBox(), "F",
               &records::VendSrchForm::firstNameLeft);
        // Closes the form, which lets the vendsrch call below return.
        form.pressQuit();
    });
    opened.start();
    (void)records::vendsrch(rs, 0);

    // Save of a new customer with the duplicate test (same last name as ten others, no match).
    rs.vars.blankFor(vendors.columns());
    rs.vars.set("LNAME", Value::character(lastName(7)));
    rs.vars.set("FNAME", Value::character("ZZNEW"));
    rs.vars.set("PHONE_NO1", Value::character("999-0000000"));
    // Answers the duplicate form, should it appear, by keeping the new customer, so the save can
    // finish without a user.
    ui.onForm(QStringLiteral("DUPVend"),
              [](ui::Form& f) { dynamic_cast<records::DupVendForm&>(f).pressUseNew(); });
    QElapsedTimer save;
    save.start();
    const int number = records::saveNewCustomer(rs, false, records::DUPVend);
    line("save new customer (duplicate test)", ms(save), 100);
    // saveNewCustomer returning 0 is taken as a failed save.
    if (number == 0) return 1;

    QElapsedTimer counted;
    counted.start();
    // With the default sizes this is customer 100,100, named by five HISTORY rows (r = 100,000,
    // 300,000 and so on to 900,000) and by no PAWN row.
    const records::ActivityCounts counts = records::recount(rs, 100 + static_cast<int>(middle));
    line("recount", ms(counted), 100);
    std::printf("customers-bench: recount found %d rows\n", counts.total());
    return 0;
}
