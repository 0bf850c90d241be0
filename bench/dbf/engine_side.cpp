/*
 * Writes, checks and times the BENCH table with the dbf engine. Rows are generated by number,
 * packed into one reused record buffer and appended; the check generates the same rows again and
 * compares them field by field before it turns to the tags. The timed runs return seconds by phase
 * name and throw at the first failure. The indexed run leaves its table and index on disk for the
 * shared run, so that order matters. While an index is attached, the table works with a pointer to
 * a binding owned elsewhere, which has to be detached before the binding is destroyed.
 */
#include "engine_side.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "bench_recipe.h"
#include "bench_tags.h"
#include "bench_timer.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/table.h"

namespace kelvora::bench {

// Reads the kernel's high-water mark of resident memory and converts it from kB, so 204800 gives
// 200. The result is 0 when the status file cannot be opened or has no such line.
double peakResidentMb() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return 0;
    char line[256];
    double kb = 0;
    // sscanf returns 1 only on the line that starts with the VmHWM label and holds a number, so
    // other lines are passed over.
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) break;
    std::fclose(f);
    return kb / 1024.0;
}

// When the file cannot be opened nothing happens, and a later reading then still includes any
// higher peak from before this call.
void resetPeakResident() {
    // Linux: writing 5 to clear_refs starts the peak over from the present size.
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

namespace {

using namespace kelvora::dbf;

// Each entry is name, type, width and decimals. The width of a numeric field includes the point
// and the decimals, so AMOUNT holds at most 99999.99. Verification compares with fixed widths of 7
// and 6 for the first two fields, so a change there must be made in both places.
const std::vector<FieldSpec>& benchFields() {
    static const std::vector<FieldSpec> fields = {
        {"ITEM_NO", 'C', 7, 0}, {"TRX_NO", 'C', 6, 0}, {"DESC0", 'C', 70, 0}, {"QTY", 'N', 7, 0},
        {"AMOUNT", 'N', 8, 2},  {"DATE", 'D', 8, 0},   {"PBVOID", 'L', 1, 0}, {"MEMO", 'M', 4, 0},
    };
    return fields;
}

// Field positions of an opened BENCH table, found by name so another tool's field order would do.
struct BenchLayout {
    int itemNo, trxNo, desc0, qty, amount, date, pbvoid, memo;

    explicit BenchLayout(const Table& t)
        : itemNo(t.fieldIndex("ITEM_NO")),
          trxNo(t.fieldIndex("TRX_NO")),
          desc0(t.fieldIndex("DESC0")),
          qty(t.fieldIndex("QTY")),
          amount(t.fieldIndex("AMOUNT")),
          date(t.fieldIndex("DATE")),
          pbvoid(t.fieldIndex("PBVOID")),
          memo(t.fieldIndex("MEMO")) {}
    // A negative position marks a field the table lacks. Check this before using the positions on
    // a table that another tool may have written; tables created here have all eight.
    [[nodiscard]] bool complete() const {
        return itemNo >= 0 && trxNo >= 0 && desc0 >= 0 && qty >= 0 && amount >= 0 && date >= 0 &&
               pbvoid >= 0 && memo >= 0;
    }
};

// Gives the form in which a character field is stored: cut to the width, or filled up with blanks.
// For width 7, "AB" becomes "AB" and five blanks.
std::string padded(const std::string& s, size_t width) {
    std::string out = s.substr(0, width);
    out.resize(width, ' ');
    return out;
}

// Packs one row into rec, which must be a full record buffer of this table. It stops at the first
// field that fails, leaving rec partly filled, so the caller must not append it then.
Status fillRecord(Table& t, const BenchLayout& L, const BenchRow& r, char* rec) {
    const TableHeader& h = t.header();
    // The first byte of a record is its deletion mark: an asterisk for a deleted row, a blank for
    // a live one.
    rec[0] = r.deleted ? '*' : ' ';
    Status s;
    if (!(s = setFieldValue(h, t.field(L.itemNo), rec, Value::character(r.itemNo)))) return s;
    if (!(s = setFieldValue(h, t.field(L.trxNo), rec, Value::character(r.trxNo)))) return s;
    if (!(s = setFieldValue(h, t.field(L.desc0), rec, Value::character(r.desc0)))) return s;
    if (!(s = setFieldValue(h, t.field(L.qty), rec, Value::number(r.qty)))) return s;
    if (!(s = setFieldValue(h, t.field(L.amount), rec, Value::number(r.amount)))) return s;
    if (!(s = setFieldValue(h, t.field(L.date), rec, Value::date(r.date)))) return s;
    if (!(s = setFieldValue(h, t.field(L.pbvoid), rec, Value::logical(r.pbvoid)))) return s;
    // Callers reuse rec from row to row, so the memo reference of the row before must be cleared.
    // Without this, a row with an empty memo would point at its predecessor's text.
    setMemoBlock(t.field(L.memo), rec, 0);
    if (!r.memo.empty()) return t.writeMemo(rec, L.memo, r.memo);
    return {};
}

// Creates the table without tags and returns it still open, so the caller can build tags on it or
// close it.
Result<Table> createTable(const std::string& dir, int64_t rows) {
    auto table = Table::create(dir + "/BENCH", benchFields());
    if (!table) return table.status();
    Table& t = *table;
    BenchLayout L(t);
    std::string rec = t.blankRecord();
    BenchRow row;
    // Counting starts at 1 so that recipe row i becomes record number i, which verification and
    // the seeks depend on.
    for (int64_t i = 1; i <= rows; ++i) {
        fillBenchRow(i, row);
        if (auto s = fillRecord(t, L, row, rec.data()); !s) return s;
        if (auto n = t.appendRecord(rec.data()); !n) return n.status();
    }
    return table;
}

// Reads every field of one row, as a scan or a random read does; returns a checksum.
int64_t touchRow(Table& t, const BenchLayout& L, const char* rec) {
    // The sum has no meaning of its own; it makes each decoded value count towards a result, so
    // that the compiler cannot drop the reads.
    int64_t sum = rec[0];
    sum += fieldBytes(t.field(L.itemNo), rec)[0];
    sum += fieldBytes(t.field(L.trxNo), rec)[0];
    // Index 5 needs a field at least six bytes wide; DESC0 is created with 70.
    sum += fieldBytes(t.field(L.desc0), rec)[5];
    sum += static_cast<int64_t>(fieldNumber(t.field(L.qty), rec));
    sum += static_cast<int64_t>(fieldNumber(t.field(L.amount), rec));
    sum += fieldDate(t.field(L.date), rec).jd;
    sum += fieldLogical(t.field(L.pbvoid), rec) ? 1 : 0;
    // Block 0 means the row has no memo, so the memo file is read only for rows that have one.
    if (memoBlock(t.field(L.memo), rec) != 0) {
        auto memo = t.readMemo(rec, L.memo);
        if (memo) sum += static_cast<int64_t>(memo->size());
    }
    return sum;
}

// Builds the six tags from the rows already in `t` (one pass over the rows).
Result<std::unique_ptr<IndexBinding>> buildTags(Table& t, const BenchCompiler& compiler) {
    // The compiler must outlive the returned binding, so callers declare it first and it is
    // destroyed last.
    auto binding = IndexBinding::createFor(t, compiler.get());
    if (!binding) return binding.status();
    // The hook stays attached on return. This is what lets appends made after the call update the
    // tags, and why the caller finishes with closeIndexed.
    t.attachIndexHook(binding->get());
    if (auto s = (*binding)->createTags(benchTags()); !s) return s;
    return binding;
}

// Flushes and closes a table and its index binding; returns the first error.
Status closeIndexed(Table& t, std::unique_ptr<IndexBinding>& binding) {
    // Later steps run even when an earlier one failed, so the files are closed in any case. The
    // error returned is the first in the order flush, index close, table close.
    Status s = t.flush(false);
    // The binding is destroyed before the table is closed, so the table must let go of its pointer
    // first or it would be left dangling.
    t.attachIndexHook(nullptr);
    Status i = binding ? binding->close() : Status{};
    binding.reset();
    Status c = t.close();
    if (!s) return s;
    // A status is true on success: a good index close passes on the result of the table close, a
    // failed one is returned itself.
    return i ? c : i;
}

// Opens DIR/BENCH with its structural index attached.
struct OpenBench {
    Table table;
    std::unique_ptr<IndexBinding> binding;
};

// On failure out may already hold an open table without a binding, so it should be used only after
// success.
Status openBench(OpenBench& out, const std::string& dir, const OpenOptions& options,
                 const BenchCompiler& compiler) {
    auto table = Table::open(dir + "/BENCH", options);
    if (!table) return table.status();
    // The table is moved to its final place before the binding is opened, because the binding is
    // given out.table and not the local that is about to disappear.
    out.table = std::move(*table);
    auto binding = IndexBinding::open(out.table, compiler.get());
    if (!binding) return binding.status();
    out.binding = std::move(*binding);
    out.table.attachIndexHook(out.binding.get());
    return {};
}

}  // namespace

// Returns an empty string on success and an error message otherwise. Maintained makes the tags
// while the table is empty, so each append pays for its index changes; Bulk writes all rows first
// and then builds the tags; None closes the table without an index.
std::string createBench(const std::string& dir, int64_t rows, TagMode mode) {
    if (mode == TagMode::Maintained) {
        BenchCompiler compiler;
        auto table = Table::create(dir + "/BENCH", benchFields());
        if (!table) return table.status().message();
        Table& t = *table;
        auto binding = buildTags(t, compiler);  // six empty tags, kept in step by every append
        if (!binding) return binding.status().message();
        BenchLayout L(t);
        std::string rec = t.blankRecord();
        BenchRow row;
        for (int64_t i = 1; i <= rows; ++i) {
            fillBenchRow(i, row);
            if (auto s = fillRecord(t, L, row, rec.data()); !s) return s.message();
            if (auto n = t.appendRecord(rec.data()); !n) return n.status().message();
        }
        if (auto s = closeIndexed(t, *binding); !s) return s.message();
        return {};
    }
    auto table = createTable(dir, rows);
    if (!table) return table.status().message();
    if (mode == TagMode::Bulk) {
        BenchCompiler compiler;
        auto made = buildTags(*table, compiler);
        if (!made) return made.status().message();
        if (auto s = closeIndexed(*table, *made); !s) return s.message();
        return {};
    }
    if (auto s = table->close(); !s) return s.message();
    return {};
}

std::vector<std::string> verifyBench(const std::string& dir, int64_t rows) {
    std::vector<std::string> problems;
    // The limit of 40 messages is shared with the tag check below, which keeps the output readable
    // when a whole column differs. Checking goes on past it, so the run time stays the same.
    auto report = [&](int64_t i, const std::string& what) {
        if (problems.size() < 40) problems.push_back("row " + std::to_string(i) + ": " + what);
    };
    BenchCompiler compiler;
    OpenBench bench;
    if (auto s = openBench(bench, dir, OpenOptions{OpenMode::Shared, true, false}, compiler); !s)
        return {s.message()};
    Table& t = bench.table;
    BenchLayout L(t);
    if (!L.complete()) return {"BENCH lacks one of the recipe's fields"};
    auto count = t.recordCount();
    if (!count) return {count.status().message()};
    // A wrong count ends the check at once, since comparing rows by number would otherwise run
    // past the end or overlook extra rows.
    if (*count != rows)
        return {"record count " + std::to_string(*count) + ", expected " + std::to_string(rows)};

    std::string rec(t.recordLength(), '\0');
    for (int64_t i = 1; i <= rows; ++i) {
        if (auto s = t.readRecord(static_cast<uint32_t>(i), rec.data()); !s) {
            report(i, s.message());
            // The buffer does not hold this row after a failed read, so comparing it would only
            // add false mismatches.
            continue;
        }
        const BenchRow r = benchRow(i);
        const char* p = rec.data();
        if ((p[0] == '*') != r.deleted) report(i, "deleted mark");
        if (fieldBytes(t.field(L.itemNo), p) != padded(r.itemNo, 7)) report(i, "ITEM_NO");
        if (fieldBytes(t.field(L.trxNo), p) != padded(r.trxNo, 6)) report(i, "TRX_NO");
        // Uses the width found in the table, so a DESC0 of another width still matches if it holds
        // the same text, cut or padded to fit.
        if (fieldBytes(t.field(L.desc0), p) != padded(r.desc0, t.field(L.desc0).width))
            report(i, "DESC0");
        if (fieldNumber(t.field(L.qty), p) != r.qty) report(i, "QTY");
        // The tolerance absorbs binary rounding of decimal amounts but is well under a cent, so
        // 12.34 against 12.35 is still reported.
        if (std::fabs(fieldNumber(t.field(L.amount), p) - r.amount) > 0.001) report(i, "AMOUNT");
        if (fieldDate(t.field(L.date), p) != r.date) report(i, "DATE");
        if (fieldLogical(t.field(L.pbvoid), p) != r.pbvoid) report(i, "PBVOID");
        auto memo = t.readMemo(p, L.memo);
        if (!memo) {
            report(i, "MEMO: " + memo.status().message());
        } else if (*memo != r.memo) {
            report(i, "MEMO");
        }
    }
    verifyTags(*bench.binding, rows, [&](const std::string& what) {
        if (problems.size() < 40) problems.push_back(what);
    });
    return problems;
}

// Times the engine without tags: append, scan, random read and replace, in that order on one
// table. The picks must lie between 1 and rows, as randomPicks makes them.
PhaseSeconds runEngine(const std::string& dir, int64_t rows, const std::vector<uint32_t>& picks) {
    PhaseSeconds out;
    // Removes files left by an earlier run; remove does not fail when a file is absent.
    std::filesystem::remove(dir + "/BENCH.DBF");
    std::filesystem::remove(dir + "/BENCH.FPT");
    {
        Stopwatch sw;
        auto table = createTable(dir, rows);
        // The close is inside the timed block, so writing out what is still buffered counts as
        // part of appending.
        if (!table || !table->close()) throw std::runtime_error("append phase failed");
        out["append"] = sw.seconds();
    }
    // The later phases work on a fresh open, so they do not profit from state held by the Table
    // object that did the appending.
    auto table = Table::open(dir + "/BENCH", OpenOptions{OpenMode::Exclusive, false, false});
    if (!table) throw std::runtime_error(table.status().message());
    Table& t = *table;
    BenchLayout L(t);
    std::string rec(t.recordLength(), '\0');
    int64_t sink = 0;
    {
        Stopwatch sw;
        const uint32_t n = t.knownRecordCount();
        for (uint32_t recno = 1; recno <= n; ++recno) {
            if (!t.readRecord(recno, rec.data())) throw std::runtime_error("scan read failed");
            sink += touchRow(t, L, rec.data());
        }
        out["scan"] = sw.seconds();
    }
    {
        Stopwatch sw;
        for (uint32_t recno : picks) {
            if (!t.readRecord(recno, rec.data())) throw std::runtime_error("random read failed");
            sink += touchRow(t, L, rec.data());
        }
        out["read"] = sw.seconds();
    }
    {
        Stopwatch sw;
        for (uint32_t recno : picks) {
            // The new quantity depends only on the record number, 2345 giving 345, so a row picked
            // twice gets the same value again. It stays below 1000 and fits the seven digits of
            // QTY.
            if (!t.replace(recno, L.qty, Value::number(recno % 1000)))
                throw std::runtime_error("replace failed");
        }
        // Flushed before the clock is read, so replaced rows that are still buffered are charged
        // to this phase.
        if (!t.flush(false)) throw std::runtime_error("flush failed");
        out["replace"] = sw.seconds();
    }
    if (!t.close()) throw std::runtime_error("close failed");
    // Gives sink a visible effect, so the reads feeding it cannot be optimized away. The key is in
    // no phase list and is not printed.
    if (sink == 42) out["never"] = 0;
    return out;
}

PhaseSeconds runEngineIndexed(const std::string& dir, int64_t rows,
                              const std::vector<uint32_t>& seekPicks) {
    namespace fs = std::filesystem;
    // The index file goes as well, so no old tags are left beside the new table.
    for (const char* ext : {".DBF", ".FPT", ".CDX"})
        fs::remove(dir + "/BENCH" + ext);
    PhaseSeconds out;
    BenchCompiler compiler;
    {
        // Must come right before the append phase, or the peak reported below could belong to
        // earlier work in this process.
        resetPeakResident();
        Stopwatch sw;
        if (auto err = createBench(dir, rows, TagMode::Maintained); !err.empty())
            throw std::runtime_error(err);
        out["append-tags"] = sw.seconds();
        out["append-tags-peak-mb"] = peakResidentMb();
    }
    OpenBench bench;
    if (auto s = openBench(bench, dir, OpenOptions{OpenMode::Exclusive, false, false}, compiler);
        !s)
        throw std::runtime_error(s.message());
    Table& t = bench.table;
    CdxIndex& index = bench.binding->index();
    BenchLayout L(t);
    int64_t sink = 0;
    {
        auto id = index.findTag("ITEM_NO");
        if (!id) throw std::runtime_error(id.status().message());
        // pagesRead is a running count, so each phase takes the difference from its own start.
        const uint64_t pagesBefore = index.pagesRead();
        Stopwatch sw;
        // One read hold covers all the seeks, so its cost is spread over them; the shared run
        // below goes through the order without an explicit hold. It is released before the time is
        // taken.
        auto hold = index.holdRead();
        if (!hold) throw std::runtime_error(hold.status().message());
        CdxCursor c = index.cursor(*id);
        for (uint32_t recno : seekPicks) {
            // ITEM_NO is the row number padded to seven digits, so row 42 is sought as "0000042".
            // Every pick is an existing row, which makes a miss an error and not a result.
            auto found = c.seek(zeroPadded(recno, 7));
            if (!found || !*found) throw std::runtime_error("seek failed");
            sink += c.recno();
        }
        hold->release();
        out["seek"] = sw.seconds();
        out["seek-pages"] = static_cast<double>(index.pagesRead() - pagesBefore);
    }
    {
        auto id = index.findTag("DATE");
        if (!id) throw std::runtime_error(id.status().message());
        std::string rec(t.recordLength(), '\0');
        const uint64_t pagesBefore = index.pagesRead();
        Stopwatch sw;
        auto hold = index.holdRead();
        if (!hold) throw std::runtime_error(hold.status().message());
        CdxCursor c = index.cursor(*id);
        // Both first and next return a result that is either an error or a flag, and a false flag
        // means the end of the tag. An empty table therefore ends the loop at once.
        for (auto on = c.first();; on = c.next()) {
            if (!on) throw std::runtime_error(on.status().message());
            if (!*on) break;
            // Rows are fetched in date order, not in file order, so this phase measures scattered
            // record reads on top of the walk through the index.
            if (!t.readRecord(c.recno(), rec.data()))
                throw std::runtime_error("ordered read failed");
            sink += touchRow(t, L, rec.data());
        }
        hold->release();
        out["ordered-scan"] = sw.seconds();
        out["ordered-scan-pages"] = static_cast<double>(index.pagesRead() - pagesBefore);
    }
    {
        Stopwatch sw;
        if (auto s = bench.binding->reindex(); !s) throw std::runtime_error(s.message());
        // Closing is timed together with the rebuild, so index pages not yet written are included.
        // The files stay on disk for runEngineShared.
        if (auto s = closeIndexed(t, bench.binding); !s) throw std::runtime_error(s.message());
        out["reindex"] = sw.seconds();
    }
    if (sink == 42) out["never"] = 0;
    return out;
}

// Expects the table and index that runEngineIndexed left in dir, holding exactly rows records, and
// appends kSharedRows more to it.
PhaseSeconds runEngineShared(const std::string& dir, int64_t rows,
                             const std::vector<uint32_t>& picks,
                             const std::vector<uint32_t>& seekPicks) {
    PhaseSeconds out;
    BenchCompiler compiler;
    OpenBench bench;
    if (auto s = openBench(bench, dir, OpenOptions{OpenMode::Shared, false, false}, compiler); !s)
        throw std::runtime_error(s.message());
    Table& t = bench.table;
    BenchLayout L(t);
    int64_t sink = 0;
    {
        std::string rec = t.blankRecord();
        BenchRow row;
        Stopwatch sw;
        // Numbering continues after the existing rows, so the new item numbers do not collide with
        // those that the seeks look for.
        for (int64_t i = rows + 1; i <= rows + kSharedRows; ++i) {
            fillBenchRow(i, row);
            if (auto s = fillRecord(t, L, row, rec.data()); !s)
                throw std::runtime_error(s.message());
            if (auto n = t.appendRecord(rec.data()); !n)
                throw std::runtime_error(n.status().message());
        }
        out["shared-append"] = sw.seconds();
    }
    {
        // Replaced dates run from 2010-01-01 to 4999 days later and then start over: k = 5000
        // gives the first date again.
        const int32_t base = Date::fromYmd(2010, 1, 1).jd;
        Stopwatch sw;
        // Stops early when there are fewer picks than kSharedRows, so an empty table does no
        // replaces.
        for (size_t k = 0; k < static_cast<size_t>(kSharedRows) && k < picks.size(); ++k) {
            const uint32_t recno = picks[k];
            if (auto s = t.lockRecord(recno); !s) throw std::runtime_error(s.message());
            // replace() re-reads the row under the lock, changes the field and writes it through.
            if (auto s = t.replace(recno, L.date,
                                   Value::date(Date{base + static_cast<int32_t>(k % 5000)}));
                !s)
                throw std::runtime_error(s.message());
            // Each lock is given up before the next is taken, so the phase includes a full lock
            // and unlock for every row.
            t.unlockRecord(recno);
        }
        out["shared-replace"] = sw.seconds();
    }
    {
        Order* order = bench.binding->findOrder("ITEM_NO");
        if (order == nullptr) throw std::runtime_error("no ITEM_NO order");
        Stopwatch sw;
        for (uint32_t recno : seekPicks) {
            auto key = order->encodeSearch(Value::character(zeroPadded(recno, 7)), true);
            if (!key) throw std::runtime_error(key.status().message());
            // A lower bound can land on the next larger key when the one sought is absent, so the
            // record number is compared as well as the found flag.
            auto found = order->lowerBound(*key);
            if (!found || !*found || (*found)->recno != recno)
                throw std::runtime_error("shared seek failed");
            sink += (*found)->recno;
        }
        out["shared-seek"] = sw.seconds();
    }
    if (auto s = closeIndexed(t, bench.binding); !s) throw std::runtime_error(s.message());
    if (sink == 42) out["never"] = 0;
    return out;
}

}  // namespace kelvora::bench
