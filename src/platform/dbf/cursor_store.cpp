/*
 * Turns row changes into matching changes of in-memory sort orders. A write, append or deletion
 * mark builds the complete new row first, hands it to each order together with the old image, and
 * replaces the stored row last. An order evaluates its key on both images and swaps the entry in a
 * sorted set; navigation then walks that set and steps over entries that a unique order hides.
 * Record numbers are positions in the row vector counted from 1, so removing rows renumbers the
 * rest and requires a rebuild of the orders.
 */
#include "platform/dbf/cursor_store.h"

#include <algorithm>
#include <cstring>

#include "platform/dbf/workarea_keys.h"

namespace kelvora::dbf {

// ---- MemoryOrder ------------------------------------------------------------------------------

bool MemoryOrder::Less::operator()(const OrderEntry& a, const OrderEntry& b) const {
    // The record number breaks ties, so rows with equal keys stay separate entries of the set.
    // Descending reverses both parts: A/1, A/2, B/3 becomes B/3, A/2, A/1.
    const int c = a.key.compare(b.key);
    if (c != 0) return descending ? c > 0 : c < 0;
    return descending ? a.recno > b.recno : a.recno < b.recno;
}

// Members are initialised in declaration order, so unique_ and entries_ can read tag_ after the
// parameter was moved into it. Any kind other than None makes the order unique, even when the
// tag's own unique flag is off.
MemoryOrder::MemoryOrder(TagInfo tag, std::unique_ptr<RowExpression> key,
                         std::unique_ptr<RowExpression> forCondition, ValueType type, int length)
    : tag_(std::move(tag)),
      key_(std::move(key)),
      for_(std::move(forCondition)),
      keyType_(type),
      keyLength_(length),
      unique_(tag_.unique || tag_.kind != CdxTagKind::None),
      entries_(Less{tag_.descending}) {}

Result<std::unique_ptr<MemoryOrder>> MemoryOrder::create(
    TagInfo tag, std::unique_ptr<RowExpression> key, std::unique_ptr<RowExpression> forCondition,
    const Row& blankRow) {
    // The key's type and (for text) its fixed length come from the key evaluated on a blank row.
    Result<Value> probe = key->evaluate(blankRow, 0);
    // An expression that fails on a blank row is refused here, before an order exists.
    if (!probe) return probe.status();
    if (probe->isNull()) {
        return Result<std::unique_ptr<MemoryOrder>>(ErrorCode::InvalidArgument,
                                                    "the key of tag " + tag.name + " has no type");
    }
    // Type and length are fixed once for the life of the order. Keys of different types or widths
    // in one set would not compare meaningfully.
    const ValueType type = probe->type();
    const int length =
        keyLengthFor(type, type == ValueType::Character ? characterKeyLength(*key, *probe) : 0);
    if (type == ValueType::Character && (length < 1 || length > 240)) {
        return Result<std::unique_ptr<MemoryOrder>>(
            ErrorCode::InvalidArgument, "the key of tag " + tag.name + " must be 1 to 240 bytes");
    }
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<MemoryOrder>(
        new MemoryOrder(std::move(tag), std::move(key), std::move(forCondition), type, length));
}

// An empty optional means that the FOR condition leaves the row out, which is a normal answer and
// distinct from an evaluation error. Keys are padded to the full length.
Result<std::optional<Bytes>> MemoryOrder::keyOf(const Row& row, uint32_t recno) {
    if (for_) {
        Result<bool> in = evaluateCondition(*for_, row, recno);
        if (!in) return in.status();
        if (!*in) return std::optional<Bytes>();
    }
    Result<Value> v = key_->evaluate(row, recno);
    if (!v) return v.status();
    Result<Bytes> k = encodeKey(*v, keyType_, keyLength_, true);
    if (!k) return k.status();
    return std::optional<Bytes>(std::move(*k));
}

// lowerBound compares only as many bytes as the search key has, so a text key left unpadded can
// find entries by their beginning.
Result<Bytes> MemoryOrder::encodeSearch(const Value& value, bool pad) const {
    return encodeKey(value, keyType_, keyLength_, pad);
}

// The iterator must not be end(). Hidden entries stay in the set so that another can take over
// without a rebuild: with A/2 and A/5 only A/2 shows, and once A/2 is erased A/5 does.
bool MemoryOrder::canonical(Entries::const_iterator it) const {
    if (!unique_) return true;
    // A unique order shows one entry per key: the lowest record number, which is the first of
    // its key ascending and the last of it descending.
    if (!tag_.descending) return it == entries_.begin() || std::prev(it)->key != it->key;
    auto next = std::next(it);
    return next == entries_.end() || next->key != it->key;
}

// The starting entry itself is a candidate. The result is a copy, so it outlives later changes to
// the set.
Result<std::optional<OrderEntry>> MemoryOrder::forwardFrom(Entries::const_iterator it) const {
    while (it != entries_.end() && !canonical(it))
        ++it;
    if (it == entries_.end()) return std::optional<OrderEntry>();
    return std::optional<OrderEntry>(*it);
}

// The starting entry is excluded because the step back comes first, which is also what lets last()
// start at end().
Result<std::optional<OrderEntry>> MemoryOrder::backwardFrom(Entries::const_iterator it) const {
    while (it != entries_.begin()) {
        --it;
        if (canonical(it)) return std::optional<OrderEntry>(*it);
    }
    return std::optional<OrderEntry>();
}

Result<std::optional<OrderEntry>> MemoryOrder::first() {
    return forwardFrom(entries_.begin());
}

Result<std::optional<OrderEntry>> MemoryOrder::last() {
    return backwardFrom(entries_.end());
}

// The entry passed in need not exist any more: the bounds search by its place in the order, so a
// caller can move on after its row was changed or removed.
Result<std::optional<OrderEntry>> MemoryOrder::after(const OrderEntry& from) {
    return forwardFrom(entries_.upper_bound(from));
}

Result<std::optional<OrderEntry>> MemoryOrder::before(const OrderEntry& from) {
    return backwardFrom(entries_.lower_bound(from));
}

// The set's own lower_bound compares whole keys and record numbers, so it cannot search by a
// prefix. Searching "B" among ADAM, BAKER, BILL, COLE lands on BAKER ascending and on BILL
// descending. Without a match the next entry in the order is returned, so the caller must compare
// the key itself.
Result<std::optional<OrderEntry>> MemoryOrder::lowerBound(const Bytes& key) {
    // Entries cut to the search length are monotone in the order, so a partition point exists.
    auto it = std::partition_point(entries_.begin(), entries_.end(), [&](const OrderEntry& e) {
        const int c = comparePrefix(e.key, key);
        return tag_.descending ? c > 0 : c < 0;
    });
    return forwardFrom(it);
}

// Both keys are computed before the set is touched, so a failing expression leaves this order as
// it was. The old image must be the one last indexed, or the erase misses its entry and a stale
// one remains.
Status MemoryOrder::update(uint32_t recno, const Row* oldRow, const Row& newRow) {
    std::optional<Bytes> oldKey;
    if (oldRow) {
        Result<std::optional<Bytes>> k = keyOf(*oldRow, recno);
        if (!k) return k.status();
        oldKey = std::move(*k);
    }
    Result<std::optional<Bytes>> newKey = keyOf(newRow, recno);
    if (!newKey) return newKey.status();
    // Also true when both are absent, that is, when the row was and stays outside the FOR
    // condition.
    if (oldKey == *newKey) return {};
    if (oldKey) entries_.erase(OrderEntry{*oldKey, recno});
    if (*newKey) entries_.insert(OrderEntry{**newKey, recno});
    return {};
}

Status MemoryOrder::rebuild(RowStore& store) {
    entries_.clear();
    Result<uint32_t> count = store.recordCount();
    if (!count) return count.status();
    Row row;
    // No row is skipped for its deleted mark; only the FOR condition can leave one out.
    for (uint32_t r = 1; r <= *count; ++r) {
        if (Status s = store.read(r, row); !s) return s;
        Result<std::optional<Bytes>> k = keyOf(row, r);
        if (!k) return k.status();
        if (*k) entries_.insert(OrderEntry{**k, r});
    }
    return {};
}

// ---- CursorStore ------------------------------------------------------------------------------

CursorStore::CursorStore(std::vector<ColumnInfo> columns, const ExpressionCompiler* compiler)
    : columns_(std::move(columns)), compiler_(compiler) {}

// Guards the rows_[recno - 1] accesses, where record 0 would wrap around.
Status CursorStore::checkRecno(uint32_t recno) const {
    if (recno < 1 || recno > rows_.size())
        return {ErrorCode::InvalidArgument, "record " + std::to_string(recno) + " out of range"};
    return {};
}

Result<uint32_t> CursorStore::recordCount() {
    return static_cast<uint32_t>(rows_.size());
}

Status CursorStore::read(uint32_t recno, Row& out) {
    if (Status s = checkRecno(recno); !s) return s;
    out = rows_[recno - 1];
    return {};
}

// An empty `changed` means all columns; otherwise it needs one flag per column. The deleted mark
// in `row` is ignored, since setDeleted changes it.
Status CursorStore::write(uint32_t recno, const Row& row, const std::vector<bool>& changed) {
    if (Status s = checkRecno(recno); !s) return s;
    if (row.values.size() != columns_.size())
        return {ErrorCode::InvalidArgument, "row of another layout"};
    // Fitting works on a copy, so a value that does not fit leaves both the stored row and the
    // orders unchanged.
    Row next = rows_[recno - 1];
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (!changed.empty() && !changed[i]) continue;
        Result<Value> v = fitToColumn(columns_[i], row.values[i]);
        if (!v) return v.status();
        next.values[i] = std::move(*v);
    }
    // The orders come before the assignment because they need the old image that rows_ still
    // holds.
    for (auto& order : orders_)
        if (Status s = order->update(recno, &rows_[recno - 1], next); !s) return s;
    rows_[recno - 1] = std::move(next);
    return {};
}

// A row with too few values is completed with blanks, and values beyond the last column are
// ignored.
Result<uint32_t> CursorStore::append(const Row& row) {
    Row next;
    next.deleted = row.deleted;
    next.values.reserve(columns_.size());
    for (size_t i = 0; i < columns_.size(); ++i) {
        if (i >= row.values.size()) {
            next.values.push_back(blankValue(columns_[i]));
            continue;
        }
        Result<Value> v = fitToColumn(columns_[i], row.values[i]);
        if (!v) return v.status();
        next.values.push_back(std::move(*v));
    }
    // The row is not stored yet, so its number is one past the current size.
    const auto recno = static_cast<uint32_t>(rows_.size() + 1);
    for (auto& order : orders_)
        if (Status s = order->update(recno, nullptr, next); !s) return s;
    rows_.push_back(std::move(next));
    return recno;
}

// Goes through the orders like any other change, though no field value differs.
Status CursorStore::setDeleted(uint32_t recno, bool deleted) {
    if (Status s = checkRecno(recno); !s) return s;
    Row next = rows_[recno - 1];
    next.deleted = deleted;
    for (auto& order : orders_)  // a FOR condition may name DELETED()
        if (Status s = order->update(recno, &rows_[recno - 1], next); !s) return s;
    rows_[recno - 1] = std::move(next);
    return {};
}

// The tags stay defined, and the next appended row becomes record 1.
Status CursorStore::zap() {
    rows_.clear();
    for (auto& order : orders_)
        order->clear();
    return {};
}

// Later rows move down: if record 2 of three goes, record 3 becomes 2. Entries hold the old
// numbers, so the orders are rebuilt from scratch.
Status CursorStore::pack() {
    std::erase_if(rows_, [](const Row& r) { return r.deleted; });
    return reindex();
}

std::vector<TagInfo> CursorStore::tags() const {
    std::vector<TagInfo> out;
    for (const auto& order : orders_)
        out.push_back(order->tag());
    return out;
}

// The store keeps ownership. The pointer survives the adding of other tags but not the replacement
// of its own tag.
Order* CursorStore::findOrder(std::string_view name) {
    for (auto& order : orders_)
        if (sameName(order->name(), name)) return order.get();
    return nullptr;
}

Status CursorStore::createTag(const TagInfo& tag) {
    if (!compiler_) return {ErrorCode::Unsupported, "no expression compiler for run-time tags"};
    if (tag.name.empty() || tag.name.size() > 10)
        return {ErrorCode::InvalidArgument, "a tag name has 1 to 10 characters"};
    auto key = compiler_->compile(tag.keyText, columns_, "");
    if (!key) return key.status();
    std::unique_ptr<RowExpression> forCondition;
    if (!tag.forText.empty()) {
        auto f = compiler_->compile(tag.forText, columns_, "");
        if (!f) return f.status();
        forCondition = std::move(*f);
    }
    // One blank value per column, in column order, gives the key expression a row of the right
    // layout to be probed with.
    Row blank;
    for (const auto& c : columns_)
        blank.values.push_back(blankValue(c));
    TagInfo stored = tag;
    stored.name = upperAscii(tag.name);
    auto order = MemoryOrder::create(stored, std::move(*key), std::move(forCondition), blank);
    if (!order) return order.status();
    // The new order is filled before the old one is dropped, so a failure up to here keeps the
    // existing tag usable.
    if (Status s = (*order)->rebuild(*this); !s) return s;
    // A tag of the same name is replaced, as INDEX ON ... TAG does.
    std::erase_if(orders_, [&](const auto& o) { return sameName(o->name(), tag.name); });
    orders_.push_back(std::move(*order));
    return {};
}

Status CursorStore::reindex() {
    for (auto& order : orders_)
        if (Status s = order->rebuild(*this); !s) return s;
    return {};
}

}  // namespace kelvora::dbf
