/*
 * Builds four tables under `dir`, closes them, then opens them again in shared mode and times a
 * series of pawn postings against them. The row builders fill one record image field by field and
 * serve both the untimed bulk load and the timed loop, so loaded and posted rows have the same
 * shape. Tables are loaded first and indexed afterwards; in the timed part an index hook on each
 * tagged table takes part in its writes. Every failing engine call is turned into an exception by
 * `check`, so a run either returns one time per posting or throws.
 */
#include "posting_side.h"

#include <stdexcept>

#include "bench_recipe.h"
#include "bench_tags.h"
#include "bench_timer.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/index_binding.h"
#include "platform/dbf/table.h"

namespace kelvora::bench {

namespace {

using namespace kelvora::dbf;

// Turns a failed Status into an exception whose text starts with `what`, usually the table or
// field name, so the message tells which of the four tables failed.
void check(const Status& s, const char* what) {
    if (!s) throw std::runtime_error(std::string(what) + ": " + s.message());
}

// Takes the Result by value so that its content can be moved out; this is what lets move-only
// values such as the unique_ptr to an IndexBinding pass through.
template <class T>
T check(Result<T> r, const char* what) {
    if (!r) throw std::runtime_error(std::string(what) + ": " + r.status().message());
    return std::move(*r);
}

// A tag named after its field and keyed on that field alone, so `name` serves as both tag name and
// key expression.
TagInfo byField(const char* name) {
    return {name, name, "", false, false};
}

// The shop's HISTORY and PAWN layouts and tags.
const std::vector<FieldSpec>& historyFields() {
    // The static local is built on the first call and lives until the program ends, so the
    // returned reference stays valid. Each entry gives name, type, width and decimals.
    static const std::vector<FieldSpec> fields = {
        {"CUST_NO", 'N', 6, 0}, {"VEND_NO", 'N', 6, 0},  {"DATE", 'D', 8, 0},
        {"A_DATE", 'D', 8, 0},  {"ITEM_NO", 'C', 7, 0},  {"CATEGORY", 'C', 8, 0},
        {"MEMO", 'M', 4, 0},    {"QTY", 'N', 7, 0},      {"UNIT", 'C', 5, 0},
        {"AMOUNT", 'N', 8, 2},  {"PRICE", 'N', 8, 2},    {"COST", 'N', 8, 2},
        {"TAX", 'N', 8, 2},     {"TRX_TYPE", 'C', 6, 0}, {"SET_NO", 'N', 1, 0},
        {"USER_NO", 'N', 4, 0}, {"USER_NO0", 'N', 4, 0}, {"TRX_NO", 'C', 6, 0},
        {"PBVOID", 'L', 1, 0},  {"TRXSTN", 'N', 2, 0},   {"WRKSTN", 'N', 2, 0},
        {"TIME", 'C', 8, 0},
    };
    return fields;
}
const std::vector<TagInfo>& historyTags() {
    // HIST1 joins two character fields of fixed width, 6 + 7 = 13 characters, so the lines of one
    // transaction lie together in item order. The other tags are keyed on one field each.
    static const std::vector<TagInfo> tags = {
        {"HIST1", "TRX_NO+ITEM_NO", "", false, false},
        byField("TRX_NO"),
        byField("ITEM_NO"),
        byField("DATE"),
        byField("CATEGORY"),
        byField("CUST_NO"),
        byField("VEND_NO"),
    };
    return tags;
}
const std::vector<FieldSpec>& pawnFields() {
    static const std::vector<FieldSpec> fields = {
        {"ITEM_NO", 'C', 7, 0},     {"TRX_NO", 'C', 6, 0},   {"VEND_NO", 'N', 6, 0},
        {"VENDORNAME", 'C', 20, 0}, {"CATEGORY", 'C', 8, 0}, {"DESC0", 'C', 70, 0},
        {"MEMO", 'M', 4, 0},        {"QTY", 'N', 7, 0},      {"UNIT", 'C', 5, 0},
        {"LOCATION", 'C', 10, 0},   {"A_DATE", 'D', 8, 0},   {"PREV_DATE", 'D', 8, 0},
        {"DUEDATE", 'D', 8, 0},     {"COST", 'N', 8, 2},     {"PRINCIPAL", 'N', 8, 2},
        {"RETAIL", 'N', 8, 2},      {"MINIMUM", 'N', 8, 2},  {"PRIORAMT", 'N', 8, 2},
        {"AMTDUE", 'N', 8, 2},      {"SET_NO", 'N', 1, 0},   {"FEES_COND", 'C', 10, 0},
        {"USER_NO0", 'N', 4, 0},    {"TRXSTN", 'N', 2, 0},
    };
    return fields;
}
const std::vector<TagInfo>& pawnTags() {
    // Seven tags as on HISTORY, but VENDORNAME adds a 20-character key, wider than any HISTORY
    // tag.
    static const std::vector<TagInfo> tags = {
        byField("ITEM_NO"), byField("VENDORNAME"), byField("TRX_NO"),  byField("CATEGORY"),
        byField("A_DATE"),  byField("DUEDATE"),    byField("VEND_NO"),
    };
    return tags;
}
const std::vector<FieldSpec>& vendorFields() {
    static const std::vector<FieldSpec> fields = {
        {"VEND_NO", 'N', 6, 0},
        {"VENDORNAME", 'C', 20, 0},
        {"LASTDATE", 'D', 8, 0},
        {"TRXCOUNT", 'N', 6, 0},
    };
    return fields;
}
const std::vector<TagInfo>& vendorTags() {
    static const std::vector<TagInfo> tags = {byField("VEND_NO"), byField("VENDORNAME")};
    return tags;
}

// Vendor numbers run from 0 to 19999 and vendor v sits in record v + 1. The posting loop relies on
// this to reach a vendor without an index seek.
constexpr int kVendors = 20000;
// A plain day number, so later dates come from integer addition: kDay0 + 30 is 31 January 2005.
const int32_t kDay0 = Date::fromYmd(2005, 1, 1).jd;

// Sets field `name` of the record image.
void put(Table& t, char* rec, const char* name, const Value& v) {
    // The name is looked up on every call. Since `pawnRow` and `historyRow` also run inside the
    // timed loop, these look-ups are part of the measured time.
    const int f = t.fieldIndex(name);
    if (f < 0) throw std::runtime_error(std::string("no field ") + name);
    check(setFieldValue(t.header(), t.field(f), rec, v), name);
}

std::string vendorName(int64_t v) {
    static const char* kNames[] = {"ADAMS",  "BAKER",  "CLARK",  "DAVIS", "EVANS",
                                   "FOSTER", "GARCIA", "HARRIS", "IRWIN", "JONES"};
    // The surname follows the last digit: 7919 % 10 is 9, giving "JONES 7919". `v` must not be
    // negative, as it indexes the array. The longest result, such as "FOSTER 19995", has 12
    // characters and fits the 20 of VENDORNAME.
    return std::string(kNames[v % 10]) + " " + std::to_string(v);
}

// One HISTORY line of transaction `trx` (0-based line `line`) for vendor `vend` on day `day`.
void historyRow(Table& t, char* rec, int64_t trx, int line, int64_t vend, int32_t day,
                int64_t item) {
    // `rec` is reused from row to row and must hold recordLength() bytes. Starting from the blank
    // image leaves the fields not set below, such as CUST_NO, MEMO and PRICE, blank.
    std::memcpy(rec, t.blankRecord().data(), t.recordLength());
    put(t, rec, "VEND_NO", Value::number(static_cast<double>(vend)));
    put(t, rec, "DATE", Value::date(Date{day}));
    put(t, rec, "A_DATE", Value::date(Date{day}));
    put(t, rec, "ITEM_NO", Value::character(zeroPadded(item, 7)));
    put(t, rec, "CATEGORY", Value::character("CAT" + std::to_string(item % 40)));
    put(t, rec, "QTY", Value::number(1));
    // A repeatable amount from 0.00 to 499.99: item 2000 gives 74000 % 50000 = 24000, so 240.00.
    // `pawnRow` uses the same formula for PRINCIPAL, so the two rows of one item agree.
    put(t, rec, "AMOUNT", Value::number(static_cast<double>((item * 37) % 50000) / 100.0));
    put(t, rec, "TRX_TYPE", Value::character("PAWN"));
    put(t, rec, "USER_NO", Value::number(line + 1));
    // TRX_NO is a character field, so the leading zeros make its text order, and with it the HIST1
    // and TRX_NO tags, follow the numeric order as long as the number fits six digits.
    put(t, rec, "TRX_NO", Value::character(zeroPadded(trx, 6)));
    put(t, rec, "TRXSTN", Value::number(1));
    put(t, rec, "TIME", Value::character("10:00:00"));
}

// Fills the PAWN row of one item. Category and amount depend on the item number alone, so the
// HISTORY row built for the same item carries the same values.
void pawnRow(Table& t, char* rec, int64_t trx, int64_t vend, int32_t day, int64_t item) {
    std::memcpy(rec, t.blankRecord().data(), t.recordLength());
    put(t, rec, "ITEM_NO", Value::character(zeroPadded(item, 7)));
    put(t, rec, "TRX_NO", Value::character(zeroPadded(trx, 6)));
    put(t, rec, "VEND_NO", Value::number(static_cast<double>(vend)));
    put(t, rec, "VENDORNAME", Value::character(vendorName(vend)));
    put(t, rec, "CATEGORY", Value::character("CAT" + std::to_string(item % 40)));
    put(t, rec, "DESC0", Value::character("RING 14K GOLD ITEM " + std::to_string(item)));
    put(t, rec, "QTY", Value::number(1));
    put(t, rec, "A_DATE", Value::date(Date{day}));
    // Due 30 days after the pawn date, so the DUEDATE tag has keys of its own instead of repeating
    // those of A_DATE.
    put(t, rec, "DUEDATE", Value::date(Date{day + 30}));
    put(t, rec, "PRINCIPAL", Value::number(static_cast<double>((item * 37) % 50000) / 100.0));
}

// Creates `name` with `rows` rows from `fill` and its tags built in bulk, then closes it.
template <class Fill>
void createTable(const std::string& dir, const char* name, const std::vector<FieldSpec>& fields,
                 const std::vector<TagInfo>& tags, int64_t rows, const BenchCompiler& compiler,
                 Fill fill) {
    Table t = check(Table::create(dir + "/" + name, fields), name);
    std::string rec = t.blankRecord();
    // `i` is the number of the record about to be appended, counted from 1; the fill functions
    // derive their values from it.
    for (int64_t i = 1; i <= rows; ++i) {
        fill(t, rec.data(), i);
        check(t.appendRecord(rec.data()), name);
    }
    // A table without tags, here PARAMS, is closed at once and gets no index.
    if (tags.empty()) return check(t.close(), name);
    // The binding is made after the last append, so no row pays for index upkeep during the load
    // and the tags are built from the finished table.
    auto binding = check(IndexBinding::createFor(t, compiler.get()), name);
    t.attachIndexHook(binding.get());
    check(binding->createTags(tags), name);
    check(t.flush(false), name);
    // The table holds only a plain pointer to the hook, so it is detached before the binding
    // behind it is closed and destroyed.
    t.attachIndexHook(nullptr);
    check(binding->close(), name);
    check(t.close(), name);
}

// A table opened in shared mode with the binding it owns. The table's hook is a plain pointer to
// that binding, so the binding has to live for as long as the hook is attached.
struct Station {
    Table table;
    std::unique_ptr<IndexBinding> binding;
};

void openShared(Station& s, const std::string& dir, const char* name, const BenchCompiler& compiler,
                bool indexed) {
    s.table =
        check(Table::open(dir + "/" + name, OpenOptions{OpenMode::Shared, false, false}), name);
    // Without an index the binding stays null and no hook is attached; `closeShared` copes with
    // both cases.
    if (!indexed) return;
    s.binding = check(IndexBinding::open(s.table, compiler.get()), name);
    s.table.attachIndexHook(s.binding.get());
}

void closeShared(Station& s) {
    // Detached first, so the table no longer refers to the binding when that is closed. For PARAMS
    // this merely sets a null hook again.
    s.table.attachIndexHook(nullptr);
    if (s.binding) check(s.binding->close(), "close");
    check(s.table.close(), "close");
}

}  // namespace

std::vector<double> runPostings(const std::string& dir, int64_t historyRows, int postings) {
    BenchCompiler compiler;
    const int64_t pawnRows = historyRows / 10;
    createTable(dir, "HISTORY", historyFields(), historyTags(), historyRows, compiler,
                [](Table& t, char* rec, int64_t i) {
                    // Three rows make one transaction: rows 1 to 3 give 1, row 4 gives 2.
                    // Transaction 3 goes to vendor 3 * 7919 % 20000 = 3757. The day advances once
                    // per 200 transactions.
                    const int64_t trx = (i + 2) / 3;
                    historyRow(t, rec, trx, static_cast<int>((i - 1) % 3), trx * 7919 % kVendors,
                               kDay0 + static_cast<int32_t>(trx / 200), i);
                });
    createTable(dir, "PAWN", pawnFields(), pawnTags(), pawnRows, compiler,
                [](Table& t, char* rec, int64_t i) {
                    const int64_t trx = (i + 2) / 3;
                    // PAWN has a tenth of the rows, so its day advances every 20 transactions
                    // instead of 200. With 1,000,000 HISTORY rows both tables end on day 33334 /
                    // 20 = 333334 / 200 = 1666.
                    pawnRow(t, rec, trx, trx * 7919 % kVendors,
                            kDay0 + static_cast<int32_t>(trx / 20), i);
                });
    createTable(dir, "VENDORS", vendorFields(), vendorTags(), kVendors, compiler,
                [](Table& t, char* rec, int64_t i) {
                    std::memcpy(rec, t.blankRecord().data(), t.recordLength());
                    put(t, rec, "VEND_NO", Value::number(static_cast<double>(i - 1)));
                    put(t, rec, "VENDORNAME", Value::character(vendorName(i - 1)));
                });
    // The counters start behind the loaded rows: 3000 HISTORY rows hold transactions 1 to 1000 and
    // items 1 to 3000, so the row starts with 1001 and 3001.
    createTable(dir, "PARAMS", {{"NEXT_TRX", 'N', 6, 0}, {"NEXT_ITEM", 'N', 7, 0}}, {}, 1, compiler,
                [&](Table& t, char* rec, int64_t) {
                    std::memcpy(rec, t.blankRecord().data(), t.recordLength());
                    put(t, rec, "NEXT_TRX",
                        Value::number(static_cast<double>(historyRows / 3 + 1)));
                    put(t, rec, "NEXT_ITEM", Value::number(static_cast<double>(historyRows + 1)));
                });

    Station history, pawn, vendors, params;
    openShared(history, dir, "HISTORY", compiler, true);
    openShared(pawn, dir, "PAWN", compiler, true);
    openShared(vendors, dir, "VENDORS", compiler, true);
    openShared(params, dir, "PARAMS", compiler, false);
    // These field positions are resolved once, outside the timing, for the reads and replaces on
    // PARAMS and VENDORS.
    const int nextTrx = params.table.fieldIndex("NEXT_TRX");
    const int nextItem = params.table.fieldIndex("NEXT_ITEM");
    const int lastDate = vendors.table.fieldIndex("LASTDATE");
    const int trxCount = vendors.table.fieldIndex("TRXCOUNT");
    std::string hrec = history.table.blankRecord();
    std::string prec = pawn.table.blankRecord();
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(postings));
    const int32_t today = kDay0 + 6000;
    for (int p = 0; p < postings; ++p) {
        // 7919 shares no factor with 20000, so consecutive postings jump across the vendor table
        // (0, 7919, 15838, 3757) and no vendor comes back within the first 20000.
        const int64_t vend = (p * 7919) % kVendors;
        Stopwatch sw;
        // The counter draw: lock, re-read, advance, write through, release.
        check(params.table.lockRecord(1), "lock PARAMS");
        // Read only once the record lock is held. Read earlier, the counter could be advanced by
        // another station in between, and both would use the same numbers.
        const auto trx =
            static_cast<int64_t>(check(params.table.value(1, nextTrx), "PARAMS").number());
        const auto item =
            static_cast<int64_t>(check(params.table.value(1, nextItem), "PARAMS").number());
        check(params.table.replace(1, nextTrx, Value::number(static_cast<double>(trx + 1))),
              "PARAMS");
        // Three lines take three item numbers, `item` to `item` + 2, so the next draw starts at
        // `item` + 3.
        check(params.table.replace(1, nextItem, Value::number(static_cast<double>(item + 3))),
              "PARAMS");
        // Released before the rows are written: the numbers are already drawn, and another station
        // need not wait for the six appends.
        params.table.unlockRecord(1);
        for (int line = 0; line < 3; ++line) {
            pawnRow(pawn.table, prec.data(), trx, vend, today, item + line);
            check(pawn.table.appendRecord(prec.data()), "PAWN append");
        }
        for (int line = 0; line < 3; ++line) {
            historyRow(history.table, hrec.data(), trx, line, vend, today, item + line);
            check(history.table.appendRecord(hrec.data()), "HISTORY append");
        }
        // Vendor v was loaded as record v + 1, so vendor 0 is record 1.
        const auto row = static_cast<uint32_t>(vend + 1);
        check(vendors.table.lockRecord(row), "lock VENDORS");
        const double count = check(vendors.table.value(row, trxCount), "VENDORS").number();
        check(vendors.table.replace(row, lastDate, Value::date(Date{today})), "VENDORS");
        // The count is read and raised under one record lock, so no increment gets lost. LASTDATE
        // and TRXCOUNT carry no tag, so these replaces change no index key.
        check(vendors.table.replace(row, trxCount, Value::number(count + 1)), "VENDORS");
        vendors.table.unlockRecord(row);
        ms.push_back(sw.seconds() * 1000.0);
    }
    for (Station* s : {&history, &pawn, &vendors, &params})
        closeShared(*s);
    return ms;
}

}  // namespace kelvora::bench
