#include "core/unit_tables.h"

#include <cmath>

#include "core/library_tables.h"
#include "core/unit_journal.h"
#include "platform/dbf/table.h"
#include "platform/dbf/workarea_temp_orders.h"
#include "platform/os/program_error.h"

namespace kelvora::core {

void UnitTables::borrowAll() {
    for (const std::string& name : names_) {  // name order
        Use use;
        use.borrow = std::make_unique<Borrow>(rs_, name);
        order_.push_back(name);
        dbf::WorkArea& area = use.borrow->area();
        use.buffering = area.buffering();
        uses_[name] = std::move(use);
        if (dbf::Status s = area.setBuffering(dbf::Buffering::OptimisticRow); !s)
            throw os::ProgramError(QString::fromStdString(s.message()));
    }
}

UnitTables::~UnitTables() {
    for (const auto& [name, use] : uses_)
        use.borrow->area().revert();
    for (const auto& [name, recno] : locks_)
        uses_.at(name).borrow->area().unlockRecord(recno);
    // Given back in the reverse order of borrowing: the borrows are a stack.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        Use& use = uses_.at(*it);
        (void)use.borrow->area().setBuffering(use.buffering);
        use.borrow.reset();
    }
}

dbf::WorkArea& UnitTables::area(const std::string& table) const {
    return uses_.at(table).borrow->area();
}

dbf::Table& UnitTables::table(const std::string& name) const {
    dbf::WorkArea& a = area(name);
    dbf::Table* file = dbf::fileTableOf(a);
    if (file == nullptr)
        throw os::ProgramError(QString::fromStdString(a.alias() + " is no table file"));
    return *file;
}

dbf::Status UnitTables::flushAll() {
    dbf::Status first;
    for (const std::string& name : order_) {
        dbf::Status s = area(name).flush();
        if (first && !s) first = s;
    }
    return first;
}

bool sameValue(const dbf::Value& a, const dbf::Value& b) {
    if (a == b) return true;
    return a.type() == dbf::ValueType::Numeric && b.type() == dbf::ValueType::Numeric &&
           !a.isExact() && !b.isExact() && std::isnan(a.number()) && std::isnan(b.number());
}

bool rowChanged(const dbf::Row& a, const dbf::Row& b) {
    if (a.deleted != b.deleted || a.values.size() != b.values.size()) return true;
    for (size_t i = 0; i < a.values.size(); ++i)
        if (!sameValue(a.values[i], b.values[i])) return true;
    return false;
}

dbf::Status putInBuffer(dbf::WorkArea& area, const dbf::Row& from, const dbf::Row& to) {
    std::vector<dbf::FieldAssignment> assignments;
    const auto& columns = area.columns();
    for (size_t i = 0; i < columns.size() && i < to.values.size(); ++i)
        if (i >= from.values.size() || !sameValue(from.values[i], to.values[i]))
            assignments.push_back({columns[i].name, to.values[i]});
    if (!assignments.empty())
        if (dbf::Status s = area.replace(assignments); !s) return s;
    if (area.deleted() != to.deleted) return to.deleted ? area.deleteRow() : area.recall();
    return {};
}

dbf::Status writeRow(dbf::WorkArea& area, uint32_t recno, const dbf::Row& from,
                     const dbf::Row& to) {
    area.revert();
    dbf::Status s = area.goTo(recno);
    if (s) s = putInBuffer(area, from, to);
    if (s) s = area.commit();
    area.revert();
    return s;
}

dbf::Status markDeleted(dbf::WorkArea& area, uint32_t recno) {
    area.revert();
    dbf::Status s = area.goTo(recno);
    if (s && !area.deleted()) s = area.deleteRow();
    if (s) s = area.commit();
    area.revert();
    return s;
}

dbf::Result<uint32_t> findAppended(dbf::Table& table, uint32_t startCount, const RowImage& image,
                                   const std::set<uint32_t>& taken) {
    auto count = table.recordCount();
    if (!count) return count.status();
    std::string record(table.recordLength(), '\0');
    for (uint32_t recno = startCount + 1; recno <= *count; ++recno) {
        if (taken.count(recno) > 0) continue;
        if (dbf::Status s = table.readRecord(recno, record.data()); !s) return s;
        if (!sameRecordBytes(table, record, image.record)) continue;
        auto stored = readImage(table, recno);
        if (!stored) return stored.status();
        if (stored->memos == image.memos) return recno;
    }
    return uint32_t{0};
}

}  // namespace kelvora::core
