#pragma once
// The tables a unit of work (or its recovery at the start) holds rows of: borrowed in name order
// and buffered row by row while it runs, so a change waits in the buffer until the unit writes
// it; the row locks it took released and everything given back however it ends.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/library_tables.h"
#include "platform/dbf/row_store.h"
#include "platform/dbf/workarea.h"

namespace kelvora::dbf {
class Table;
}

namespace kelvora::core {

struct RowImage;

class UnitTables {
  public:
    explicit UnitTables(RunState& rs) : rs_(rs) {}
    ~UnitTables();
    UnitTables(const UnitTables&) = delete;
    UnitTables& operator=(const UnitTables&) = delete;

    void use(const std::string& table) { names_.insert(table); }
    void borrowAll();
    [[nodiscard]] dbf::WorkArea& area(const std::string& table) const;
    // The table file under the area (a cursor is refused as the program's error).
    [[nodiscard]] dbf::Table& table(const std::string& table) const;
    // A lock the unit took, released at its end.
    void heldLock(const std::string& table, uint32_t recno) { locks_.insert({table, recno}); }
    // Writes every table through to the disk.
    [[nodiscard]] dbf::Status flushAll();

  private:
    struct Use {
        std::unique_ptr<Borrow> borrow;
        dbf::Buffering buffering = dbf::Buffering::None;
    };
    RunState& rs_;
    std::set<std::string> names_;
    std::vector<std::string> order_;  // as borrowed
    std::map<std::string, Use> uses_;
    std::set<std::pair<std::string, uint32_t>> locks_;
};

// Numbers compare by value; an N field's overflow marker (NaN) equals itself.
[[nodiscard]] bool sameValue(const dbf::Value& a, const dbf::Value& b);
[[nodiscard]] bool rowChanged(const dbf::Row& a, const dbf::Row& b);

// Puts into the area's buffer what `to` holds where it differs from `from` (fields and the
// deleted mark); the area stands on the row.
[[nodiscard]] dbf::Status putInBuffer(dbf::WorkArea& area, const dbf::Row& from,
                                      const dbf::Row& to);
// Row `recno` changed from `from` to `to` and written; a failure leaves nothing buffered.
[[nodiscard]] dbf::Status writeRow(dbf::WorkArea& area, uint32_t recno, const dbf::Row& from,
                                   const dbf::Row& to);
[[nodiscard]] dbf::Status markDeleted(dbf::WorkArea& area, uint32_t recno);

// The first live row after `startCount` holding `image` and not in `taken`; 0 when none.
[[nodiscard]] dbf::Result<uint32_t> findAppended(dbf::Table& table, uint32_t startCount,
                                                 const RowImage& image,
                                                 const std::set<uint32_t>& taken);

}  // namespace kelvora::core
