#include "platform/dbf/workarea_temp_orders.h"

#include "platform/dbf/workarea.h"
#include "platform/dbf/workarea_table_store.h"

namespace kelvora::dbf {

Status TrackedStore::addTemporaryOrder(const TagInfo& tag) {
    // The compiler is reached through a pointer to a pointer, so each call uses the one set at
    // that moment.
    const ExpressionCompiler* compiler = compiler_ ? *compiler_ : nullptr;
    if (!compiler) return {ErrorCode::Unsupported, "no expression compiler"};
    if (tag.name.empty()) return {ErrorCode::InvalidArgument, "a temporary order needs a name"};
    auto key = compiler->compile(tag.keyText, columns(), "");
    if (!key) return key.status();
    std::unique_ptr<RowExpression> forCondition;
    if (!tag.forText.empty()) {
        auto f = compiler->compile(tag.forText, columns(), "");
        if (!f) return f.status();
        forCondition = std::move(*f);
    }
    Row blank;
    for (const auto& c : columns())
        blank.values.push_back(blankValue(c));
    TagInfo stored = tag;
    stored.name = upperAscii(tag.name);
    auto order = MemoryOrder::create(stored, std::move(*key), std::move(forCondition), blank);
    if (!order) return order.status();
    if (Status s = (*order)->rebuild(*inner_); !s) return s;
    // An order of the same name is replaced only after the new one is fully built, so a failed
    // build leaves the old one usable. Pointers to the old order from findOrder end here.
    dropTemporaryOrder(tag.name);
    orders_.push_back(std::move(*order));
    return {};
}

bool TrackedStore::dropTemporaryOrder(std::string_view name) {
    return std::erase_if(orders_, [&](const auto& o) { return sameName(o->name(), name); }) > 0;
}

Order* TrackedStore::findOrder(std::string_view name) {
    // Temporary orders are searched first and so hide a table tag of the same name.
    for (auto& o : orders_)
        if (sameName(o->name(), name)) return o.get();
    return inner_->findOrder(name);
}

Status TrackedStore::track(uint32_t recno, const Row* before) {
    Row after;
    // The row is read back rather than taken from the caller, whose row may be valid only in its
    // changed fields. A null `before` stands for a newly appended row.
    if (Status s = inner_->read(recno, after); !s) return s;
    for (auto& o : orders_)
        if (Status s = o->update(recno, before, after); !s) return s;
    return {};
}

Status TrackedStore::write(uint32_t recno, const Row& row, const std::vector<bool>& changed) {
    if (orders_.empty()) return inner_->write(recno, row, changed);
    Row before;
    // Read before the write, since the old values can no longer be fetched afterwards.
    if (Status s = inner_->read(recno, before); !s) return s;
    if (Status s = inner_->write(recno, row, changed); !s) return s;
    return track(recno, &before);
}

Result<uint32_t> TrackedStore::append(const Row& row) {
    auto recno = inner_->append(row);
    if (!recno || orders_.empty()) return recno;
    if (Status s = track(*recno, nullptr); !s) return s;
    return recno;
}

Result<uint32_t> TrackedStore::appendGiven(const Row& row, const std::vector<bool>& given) {
    auto recno = inner_->appendGiven(row, given);
    if (!recno || orders_.empty()) return recno;
    if (Status s = track(*recno, nullptr); !s) return s;
    return recno;
}

Status TrackedStore::setDeleted(uint32_t recno, bool deleted) {
    if (orders_.empty()) return inner_->setDeleted(recno, deleted);
    // The mark is part of the row, so a change of it is passed to the orders like a field change.
    Row before;
    if (Status s = inner_->read(recno, before); !s) return s;
    if (Status s = inner_->setDeleted(recno, deleted); !s) return s;
    return track(recno, &before);
}

Status TrackedStore::rebuildAll() {
    for (auto& o : orders_)
        if (Status s = o->rebuild(*inner_); !s) return s;
    return {};
}

Status TrackedStore::zap() {
    if (Status s = inner_->zap(); !s) return s;
    for (auto& o : orders_)
        o->clear();
    return {};
}

Status TrackedStore::pack() {
    if (Status s = inner_->pack(); !s) return s;
    // Packing drops deleted rows and renumbers the rest, so the record numbers held by the orders
    // no longer apply and they are rebuilt.
    return rebuildAll();
}

Status TrackedStore::reindex() {
    if (Status s = inner_->reindex(); !s) return s;
    return rebuildAll();
}

Table* fileTableOf(WorkArea& area) {
    RowStore* rows = &area.store();
    if (auto* tracked = dynamic_cast<TrackedStore*>(rows)) rows = &tracked->inner();
    auto* store = dynamic_cast<TableStore*>(rows);
    return store ? &store->table() : nullptr;
}

}  // namespace kelvora::dbf
