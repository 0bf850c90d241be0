/*
 * Runs the benchmark's phases against a SQLite database and returns the seconds of each by phase
 * name. `runSqlite` builds a fresh file and times either the plain table phases or the index
 * phases; `runSqliteShared` then reopens the indexed file and appends, updates and seeks with one
 * transaction per statement. Both take their rows from `fillBenchRow` and bind them through
 * `bindRow`, and both rely on rowid being equal to the row number. Values read are added to a
 * running sum, so the reads have a visible use.
 */
#include "sqlite_side.h"

#include <sqlite3.h>

#include <stdexcept>

#include "bench_recipe.h"
#include "bench_timer.h"

namespace kelvora::bench {

namespace {

// Owns one connection and closes it on destruction; copying is ruled out so it is closed only
// once. Statements from `prepare` belong to the caller and must be finalized before the Db goes,
// since sqlite3_close refuses to close while any are left.
class Db {
  public:
    explicit Db(const std::string& path) {
        // SQLite creates a missing file here instead of failing. A wrong path therefore shows up
        // later, when a statement finds no table `bench`.
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) throw std::runtime_error("sqlite open");
    }
    ~Db() { sqlite3_close(db_); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    void exec(const char* sql) {
        char* err = nullptr;
        // Runs several statements separated by semicolons and stops at the first that fails. The
        // error text is allocated by SQLite, so it is copied and freed before the throw.
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "sqlite error";
            sqlite3_free(err);
            throw std::runtime_error(msg);
        }
    }
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        return st;
    }

  private:
    sqlite3* db_ = nullptr;
};

// Accepts both a finished statement and one that delivered a row; any other code, such as a busy
// or full database, throws.
void step(sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error("sqlite step");
}

// Parameters count from 1 and follow the column order of CREATE TABLE. SQLITE_TRANSIENT makes
// SQLite take its own copy, so the caller may refill the same BenchRow for the next insert.
void bindRow(sqlite3_stmt* ins, const BenchRow& r) {
    sqlite3_bind_text(ins, 1, r.itemNo.data(), static_cast<int>(r.itemNo.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 2, r.trxNo.data(), static_cast<int>(r.trxNo.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 3, r.desc0.data(), static_cast<int>(r.desc0.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(ins, 4, r.qty);
    sqlite3_bind_double(ins, 5, r.amount);
    // The date goes in as its day number, so an integer index on it gives calendar order.
    sqlite3_bind_int(ins, 6, r.date.jd);
    sqlite3_bind_int(ins, 7, r.pbvoid ? 1 : 0);
    sqlite3_bind_blob(ins, 8, r.memo.data(), static_cast<int>(r.memo.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(ins, 9, r.deleted ? 1 : 0);
}

}  // namespace

PhaseSeconds runSqlite(const std::string& dir, int64_t rows, const std::vector<uint32_t>& picks,
                       const std::vector<uint32_t>& seekPicks, bool indexed) {
    PhaseSeconds out;
    const std::string path = dir + "/bench.sqlite";
    // An old file would make CREATE TABLE fail and shift the rowids. A missing file is fine, so
    // the result is not looked at.
    std::remove(path.c_str());
    Db db(path);
    // No waiting for the disk and a rollback journal in memory: the times show the database work,
    // not the speed of syncing.
    db.exec("PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;");
    db.exec(
        "CREATE TABLE bench(item_no TEXT, trx_no TEXT, desc0 TEXT, qty INTEGER, amount REAL,"
        " date INTEGER, pbvoid INTEGER, memo BLOB, deleted INTEGER)");
    // Besides plain columns there is a two-column index, one on the expression upper(desc0), and a
    // partial one that holds only the rows with pbvoid set.
    auto createIndexes = [&] {
        db.exec(
            "CREATE INDEX i_item ON bench(item_no); CREATE INDEX i_hist1 ON bench(trx_no, item_no);"
            " CREATE INDEX i_date ON bench(date); CREATE INDEX i_amount ON bench(amount);"
            " CREATE INDEX i_desc0 ON bench(upper(desc0));"
            " CREATE INDEX i_voids ON bench(item_no) WHERE pbvoid;");
    };
    // Created while the table is still empty, so each insert keeps the indexes up to date; that is
    // what "append-tags" measures in place of "append".
    if (indexed) createIndexes();

    {
        Stopwatch sw;
        // One transaction for all rows; without it every insert would commit on its own. BEGIN,
        // COMMIT and the making of the rows all count towards the phase.
        db.exec("BEGIN");
        sqlite3_stmt* ins = db.prepare("INSERT INTO bench VALUES(?,?,?,?,?,?,?,?,?)");
        BenchRow row;
        // In an empty table SQLite hands out rowids from 1 upwards, so row i gets rowid i and the
        // 1-based picks can be used as rowids directly.
        for (int64_t i = 1; i <= rows; ++i) {
            fillBenchRow(i, row);
            bindRow(ins, row);
            step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        db.exec("COMMIT");
        out[indexed ? "append-tags" : "append"] = sw.seconds();
    }

    auto readRow = [](sqlite3_stmt* st, int64_t& sink) {
        for (int c = 0; c < 9; ++c) {
            // Columns count from 0 when reading: 3, 5, 6 and 8 are qty, date, pbvoid and deleted,
            // and 4 is amount. The rest are text or blob.
            if (c == 3 || c == 5 || c == 6 || c == 8) {
                sink += sqlite3_column_int(st, c);
            } else if (c == 4) {
                sink += static_cast<int64_t>(sqlite3_column_double(st, c));
            } else {
                const void* p = sqlite3_column_blob(st, c);
                // Adds the length plus 1 for a non-null pointer: a 7-byte item_no adds 8, while an
                // empty memo adds 0 because SQLite returns null for a zero-length blob.
                sink += sqlite3_column_bytes(st, c) + (p ? 1 : 0);
            }
        }
    };

    int64_t sink = 0;
    if (!indexed) {
        Stopwatch sw;
        sqlite3_stmt* st = db.prepare("SELECT * FROM bench");
        while (sqlite3_step(st) == SQLITE_ROW)
            readRow(st, sink);
        sqlite3_finalize(st);
        out["scan"] = sw.seconds();
    }
    if (!indexed) {
        Stopwatch sw;
        // A look-up by rowid goes straight to the row in the table and needs no index.
        sqlite3_stmt* st = db.prepare("SELECT * FROM bench WHERE rowid = ?");
        for (uint32_t recno : picks) {
            sqlite3_bind_int64(st, 1, recno);
            if (sqlite3_step(st) == SQLITE_ROW) readRow(st, sink);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        out["read"] = sw.seconds();
    }
    if (!indexed) {
        Stopwatch sw;
        db.exec("BEGIN");
        sqlite3_stmt* st = db.prepare("UPDATE bench SET qty = ? WHERE rowid = ?");
        for (uint32_t recno : picks) {
            // The new quantity follows from the record number: record 12345 gets 345.
            sqlite3_bind_int(st, 1, static_cast<int>(recno % 1000));
            sqlite3_bind_int64(st, 2, recno);
            step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        db.exec("COMMIT");
        out["replace"] = sw.seconds();
    }
    if (indexed) {
        Stopwatch sw;
        sqlite3_stmt* st = db.prepare("SELECT rowid FROM bench WHERE item_no = ? LIMIT 1");
        for (uint32_t recno : seekPicks) {
            // Keys are stored with leading zeros, so the number has to be padded the same way: 42
            // becomes "0000042".
            std::string key = zeroPadded(recno, 7);
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) sink += sqlite3_column_int64(st, 0);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        out["seek"] = sw.seconds();
    }
    if (indexed) {
        Stopwatch sw;
        // INDEXED BY makes the statement fail if i_date cannot be used, so the planner cannot
        // choose a table scan and a sort instead. Each index entry then leads to a fetch of its
        // full row.
        sqlite3_stmt* st = db.prepare("SELECT * FROM bench INDEXED BY i_date ORDER BY date");
        while (sqlite3_step(st) == SQLITE_ROW)
            readRow(st, sink);
        sqlite3_finalize(st);
        out["ordered-scan"] = sw.seconds();
    }
    if (indexed) {
        Stopwatch sw;
        // Rebuilds all six indexes from the rows in the table.
        db.exec("REINDEX bench");
        out["reindex"] = sw.seconds();
    }
    if (sink == 42) out["never"] = 0;  // keeps the reads from being optimised away
    return out;
}

PhaseSeconds runSqliteShared(const std::string& dir, int64_t rows, int64_t sharedRows,
                             const std::vector<uint32_t>& picks,
                             const std::vector<uint32_t>& seekPicks) {
    PhaseSeconds out;
    Db db(dir + "/bench.sqlite");
    // In WAL mode a commit appends to a log, and with NORMAL it does not wait for a sync each
    // time; the syncs come at checkpoints.
    db.exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    int64_t sink = 0;
    {
        sqlite3_stmt* ins = db.prepare("INSERT INTO bench VALUES(?,?,?,?,?,?,?,?,?)");
        BenchRow row;
        Stopwatch sw;
        // Continues the numbering where the first load ended: 1000 rows and 20000 shared ones give
        // 1001 to 21000. There is no BEGIN, so each step commits by itself.
        for (int64_t i = rows + 1; i <= rows + sharedRows; ++i) {
            fillBenchRow(i, row);
            bindRow(ins, row);
            step(ins);
            sqlite3_reset(ins);
        }
        out["shared-append"] = sw.seconds();
        sqlite3_finalize(ins);
    }
    {
        const int32_t base = dbf::Date::fromYmd(2010, 1, 1).jd;
        sqlite3_stmt* st = db.prepare("UPDATE bench SET date = ? WHERE rowid = ?");
        Stopwatch sw;
        // Ends at the shorter of `sharedRows` and the picks. The dates repeat after 5000 updates:
        // k = 5001 gives base + 1. As date is indexed, a changed value also moves the row's entry
        // in i_date.
        for (size_t k = 0; k < static_cast<size_t>(sharedRows) && k < picks.size(); ++k) {
            sqlite3_bind_int(st, 1, base + static_cast<int32_t>(k % 5000));
            sqlite3_bind_int64(st, 2, picks[k]);
            step(st);
            sqlite3_reset(st);
        }
        out["shared-replace"] = sw.seconds();
        sqlite3_finalize(st);
    }
    {
        sqlite3_stmt* st = db.prepare("SELECT rowid FROM bench WHERE item_no = ? LIMIT 1");
        Stopwatch sw;
        for (uint32_t recno : seekPicks) {
            std::string key = zeroPadded(recno, 7);
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) sink += sqlite3_column_int64(st, 0);
            // After a hit the statement is still open, because only its first row was fetched. The
            // reset ends it and its read transaction, so the next seek starts one of its own.
            sqlite3_reset(st);
        }
        out["shared-seek"] = sw.seconds();
        sqlite3_finalize(st);
    }
    if (sink == 42) out["never"] = 0;
    return out;
}

}  // namespace kelvora::bench
