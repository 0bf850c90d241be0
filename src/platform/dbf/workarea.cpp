// Work-area position, order, filter and navigation.
#include "platform/dbf/workarea.h"

#include "platform/dbf/session_settings.h"
#include "platform/dbf/workarea_keys.h"

namespace kelvora::dbf {

// Settings are held by reference and the store gets the address of their compiler member, so the
// settings must outlive the area. No row is read here: the flags start as both EOF and BOF, and
// the caller has to navigate before a real row is current.
WorkArea::WorkArea(const SessionSettings& settings, int number, std::string alias,
                   std::unique_ptr<RowStore> store, bool isCursor)
    : settings_(settings),
      number_(number),
      alias_(std::move(alias)),
      store_(std::make_unique<TrackedStore>(std::move(store), &settings.compiler)),
      isCursor_(isCursor) {
    // columns() goes through store_, so this can run only once store_ is built. It gives row() a
    // full set of blank values before the first move.
    view_ = stored_ = blankRow();
    changed_.assign(columns().size(), false);
}

WorkArea::~WorkArea() = default;

Row WorkArea::blankRow() const {
    Row row;
    row.values.reserve(columns().size());
    for (const auto& c : columns())
        row.values.push_back(blankValue(c));
    return row;
}

// Names in the text are resolved against this area's columns and alias, so a compiled expression
// belongs to this area. Without a compiler, filters, locates and relation keys fail with
// Unsupported, while plain navigation still works.
Result<std::unique_ptr<RowExpression>> WorkArea::compile(std::string_view text) const {
    if (!settings_.compiler) {
        return Result<std::unique_ptr<RowExpression>>(ErrorCode::Unsupported,
                                                      "no expression compiler");
    }
    return settings_.compiler->compile(text, columns(), alias_);
}

// Blank text succeeds with a null expression, so callers must test the pointer as well as the
// status. Only spaces count as blank; a text holding just a tab goes to the compiler.
Result<std::unique_ptr<RowExpression>> WorkArea::compileOptional(std::string_view text) const {
    if (text.find_first_not_of(' ') == std::string_view::npos)
        return std::unique_ptr<RowExpression>();
    return compile(text);
}

// Runs on view_, so an expression sees buffered changes that are not yet written.
Result<Value> WorkArea::evaluate(std::string_view expression) const {
    auto compiled = compile(expression);
    if (!compiled) return compiled.status();
    return (*compiled)->evaluate(view_, recno_);
}

Status WorkArea::setOrder(std::string_view tag) {
    if (tag.find_first_not_of(' ') == std::string_view::npos) {
        orderName_.clear();
        entry_.reset();
        return {};
    }
    Order* found = store_->findOrder(tag);
    if (!found) return {ErrorCode::NotFound, "tag " + std::string(tag) + " not found in " + alias_};
    orderName_ = found->name();
    // Cleared before the new key is worked out, so a failure below cannot leave an entry that
    // belongs to the previous order. scanShown() would otherwise step from a key of the wrong
    // order.
    entry_.reset();
    if (!eof_) {
        // Uses stored_ and not view_: buffered changes have not reached the store, so the order
        // still holds the row under its stored key.
        auto e = entryOf(*found, recno_, stored_);
        if (!e) return e.status();
        entry_ = *e;
    }
    return {};
}

Status WorkArea::addTemporaryOrder(const TagInfo& order) {
    // The order is built from rows in the store, so a buffered change has to be written first or
    // its old values would be indexed.
    if (Status s = commit(); !s) return s;
    return store_->addTemporaryOrder(order);
}

bool WorkArea::dropTemporaryOrder(std::string_view name) {
    // Dropping the order in use falls back to record order, and entry_ goes with it because it is
    // a position in that order. If the drop fails, for instance because the name is a stored tag,
    // the current order stays selected.
    if (sameName(name, orderName_) && store_->dropTemporaryOrder(name)) {
        orderName_.clear();
        entry_.reset();
        return true;
    }
    return store_->dropTemporaryOrder(name);
}

// The pointer does not move, so the current row may be one the new filter hides until the next
// navigation.
Status WorkArea::setFilter(std::string_view text) {
    auto compiled = compileOptional(text);
    if (!compiled) return compiled.status();
    filter_ = std::move(*compiled);
    filterText_ = filter_ ? std::string(text) : std::string();
    // Over-approximated: any mention of a memo field's name makes the walk read memos.
    filterNamesMemo_ = false;
    const std::string upper = upperAscii(filterText_);
    for (const auto& c : columns())
        if (c.type == 'M' && upper.find(upperAscii(c.name)) != std::string::npos)
            filterNamesMemo_ = true;
    return {};
}

bool WorkArea::leanScan() const noexcept {
    // Without a filter or hidden deleted rows every row read becomes current: read it whole.
    return (filter_ || settings_.hideDeleted) && !filterNamesMemo_;
}

// Pairs with completeCandidate(): both ask leanScan(), so the filter and the deleted switch must
// not change between the two calls for one row. If 1000 rows are walked and 10 are shown, memos
// are read for those 10 only, at the price of reading them twice.
Status WorkArea::readCandidate(uint32_t recno, Row& row) const {
    return leanScan() ? store_->readWithoutMemos(recno, row) : store_->read(recno, row);
}

Status WorkArea::completeCandidate(uint32_t recno, Row& row) const {
    return leanScan() ? store_->read(recno, row) : Status{};
}

// Tests the row passed in, not the current one, so a walk can try rows without moving the pointer.
// The deleted mark comes first, which spares evaluating the filter on rows that are hidden anyway.
Result<bool> WorkArea::isShown(const Row& row, uint32_t recno) const {
    if (settings_.hideDeleted && row.deleted) return false;
    if (!filter_) return true;
    return evaluateCondition(*filter_, row, recno);
}

Result<bool> WorkArea::currentShown() const {
    if (eof_) return false;
    return isShown(view_, recno_);
}

Result<std::optional<OrderEntry>> WorkArea::entryOf(Order& order, uint32_t recno, const Row& row) {
    auto key = order.keyOf(row, recno);
    if (!key) return key.status();
    // No key is a normal outcome: the order's condition leaves this row out. The caller gets an
    // empty entry, not an error.
    if (!*key) return std::optional<OrderEntry>();
    return std::optional<OrderEntry>(OrderEntry{std::move(**key), recno});
}

Status WorkArea::positionAt(uint32_t recno, const Row& row, const OrderEntry* walked) {
    recno_ = recno;
    eof_ = bof_ = false;
    stored_ = row;
    view_ = row;
    entry_.reset();
    if (Order* ord = order()) {
        auto e = entryOf(*ord, recno, row);
        if (!e) return e.status();
        if (walked != nullptr && !(*e && (*e)->key == walked->key)) {
            if (Status s = checkWalkedEntry(*ord, *walked, *e); !s) return s;
            entry_ = *walked;
        } else {
            entry_ = std::move(*e);
        }
    }
    return moveChildren();
}

Status WorkArea::checkWalkedEntry(Order& order, const OrderEntry& walked,
                                  const std::optional<OrderEntry>& own) {
    if (!order.keptByEveryWriter()) return {};
    if (own) {
        // Another station may have changed the row between our reads of the entry and the row:
        // then the index holds the row's new entry.
        auto held = order.after(OrderEntry{own->key, own->recno - 1});
        if (!held) return held.status();
        if (*held && (*held)->recno == own->recno && (*held)->key == own->key) return {};
    }
    return {ErrorCode::IndexMismatch, "the index of " + alias_ + " does not match the table: tag " +
                                          order.name() + " of record " +
                                          std::to_string(walked.recno)};
}

Status WorkArea::setRelation(WorkArea& child, std::string_view keyExpression) {
    if (&child == this) return {ErrorCode::InvalidArgument, "a table cannot follow itself"};
    auto key = compile(keyExpression);
    if (!key) return key.status();
    // The relation is recorded before the first move, so an error returned by moveChildren()
    // leaves it in place.
    relations_.push_back({child.number(), child.alias(), std::move(*key)});
    return moveChildren();
}

Status WorkArea::moveChildren() {
    // If A leads B and B leads A, moving A moves B, which moves A again; this second call for A
    // finds the flag set and returns, ending the recursion.
    if (relations_.empty() || movingChildren_ || !settings_.areaByNumber) return {};
    movingChildren_ = true;
    Status result;
    for (const auto& relation : relations_) {
        WorkArea* child = settings_.areaByNumber(relation.child);
        // An area number may meanwhile belong to another table, so the alias must match too.
        if (!child || !sameName(child->alias(), relation.alias)) continue;
        Status s;
        if (eof_) {
            // positionEof() replaces the child's row without committing it, so the child's
            // buffered row is written first.
            s = child->leaveRow();
            if (s) s = child->positionEof();
        } else if (auto key = relation.key->evaluate(view_, recno_); !key) {
            s = key.status();
        } else if (child->order()) {
            auto found = child->seek(*key);
            s = found.status();
        } else if (key->type() == ValueType::Numeric && key->number() >= 1) {
            auto count = child->recordCount();
            s = count.status();
            if (s) {
                const double n = key->number();
                // The range is checked as a double before the cast, which drops any fraction. With
                // 10 records, key 3.7 goes to record 3, while 10.5 and 12 send the child to EOF.
                s = n <= *count ? child->goTo(static_cast<uint32_t>(n)) : child->positionEof();
            }
        } else {
            s = {ErrorCode::InvalidArgument,
                 "the relation into " + child->alias() + " needs an order or a record number"};
        }
        // The first failure is the one reported, but the remaining children are still moved.
        if (result && !s) result = s;
    }
    movingChildren_ = false;
    return result;
}

Status WorkArea::positionEof() {
    auto count = store_->recordCount();
    if (!count) return count.status();
    // The count is taken afresh, so with 5 records the pointer becomes 6, and 7 once another row
    // has been added and this runs again.
    recno_ = *count + 1;
    eof_ = true;
    bof_ = false;
    stored_ = view_ = blankRow();
    entry_.reset();
    return moveChildren();
}

Status WorkArea::firstShown(bool fromTop) {
    Row row;
    std::optional<OrderEntry> walked;
    auto next = scanShown(fromTop, true, row, walked);
    if (!next) return next.status();
    if (!*next) {
        if (Status s = positionEof(); !s) return s;
        bof_ = true;
        return {};
    }
    return positionAt(**next, row, walked ? &*walked : nullptr);
}

Result<std::optional<uint32_t>> WorkArea::scanShown(bool forward, bool fromEnd, Row& row,
                                                    std::optional<OrderEntry>& walked) {
    using Out = std::optional<uint32_t>;
    walked.reset();
    Order* ord = order();
    if (!fromEnd && eof_) {
        if (forward) return Out();
        fromEnd = true;  // one step back from EOF is the last shown row
    }
    if (!ord) {
        auto count = store_->recordCount();
        if (!count) return count.status();
        int64_t r = fromEnd ? (forward ? 1 : int64_t{*count})
                            : (forward ? int64_t{recno_} + 1 : int64_t{recno_} - 1);
        for (; r >= 1 && r <= *count; r += forward ? 1 : -1) {
            const auto recno = static_cast<uint32_t>(r);
            if (Status s = readCandidate(recno, row); !s) return s;
            auto shown = isShown(row, recno);
            if (!shown) return shown.status();
            if (*shown) {
                if (Status s = completeCandidate(recno, row); !s) return s;
                return Out(recno);
            }
        }
        return Out();
    }
    Result<std::optional<OrderEntry>> e = std::optional<OrderEntry>();
    if (fromEnd || !entry_) {
        // A row outside this order (its FOR condition leaves it out) walks from the order's end.
        e = forward ? ord->first() : ord->last();
    } else {
        e = forward ? ord->after(*entry_) : ord->before(*entry_);
    }
    while (true) {
        if (!e) return e.status();
        if (!*e) return Out();
        const OrderEntry entry = **e;
        if (Status s = readCandidate(entry.recno, row); !s) return s;
        auto shown = isShown(row, entry.recno);
        if (!shown) return shown.status();
        if (*shown) {
            if (Status s = completeCandidate(entry.recno, row); !s) return s;
            walked = entry;
            return Out(entry.recno);
        }
        e = forward ? ord->after(entry) : ord->before(entry);
    }
}

Status WorkArea::goTop() {
    if (Status s = leaveRow(); !s) return s;
    return firstShown(true);
}

Status WorkArea::goBottom() {
    if (Status s = leaveRow(); !s) return s;
    return firstShown(false);
}

Status WorkArea::skip(int64_t count) {
    if (Status s = leaveRow(); !s) return s;
    if (count == 0) return refresh();
    const bool forward = count > 0;
    if (forward && eof_) return {};
    Row row;
    std::optional<OrderEntry> walked;
    for (int64_t i = 0; i < (forward ? count : -count); ++i) {
        auto next = scanShown(forward, false, row, walked);
        if (!next) return next.status();
        if (!*next) {
            if (forward) return positionEof();
            // Past the beginning: BOF, on the first shown row.
            if (Status s = firstShown(true); !s) return s;
            bof_ = true;
            return {};
        }
        if (Status s = positionAt(**next, row, walked ? &*walked : nullptr); !s) return s;
    }
    return {};
}

Status WorkArea::goTo(uint32_t recno) {
    if (Status s = leaveRow(); !s) return s;
    auto count = store_->recordCount();
    if (!count) return count.status();
    if (recno < 1 || recno > *count) {
        return {ErrorCode::InvalidArgument,
                "record " + std::to_string(recno) + " is out of range in " + alias_};
    }
    Row row;
    // The whole row is read at once, memos included, because no filter test decides whether it
    // becomes current.
    if (Status s = store_->read(recno, row); !s) return s;
    return positionAt(recno, row);
}

Result<int64_t> WorkArea::jumpTo(int64_t recno) {
    if (recno < 1) return recno;
    auto count = store_->recordCount();
    if (!count) return count.status();
    if (*count == 0) {
        if (Status s = goTop(); !s) return s;
        return int64_t{0};
    }
    // Clamped in 64 bits before narrowing: with 10 records, a request for 5000000000 becomes 10
    // instead of being cut to some other number.
    const auto target = static_cast<uint32_t>(std::min<int64_t>(recno, *count));
    if (Status s = goTo(target); !s) return s;
    return int64_t{target};
}

Status WorkArea::refresh() {
    // Going through positionEof() again updates recno_ when the number of records has changed.
    if (eof_) return positionEof();
    Row row;
    if (Status s = store_->read(recno_, row); !s) return s;
    if (pending_) {
        // Another station's changes show through; this area's own pending changes stay on top.
        Row view = row;
        // If this area changed NAME and another station changed CITY, the view shows the new CITY
        // with the buffered NAME. The pointer, entry_ and children are left alone until the
        // commit.
        for (size_t i = 0; i < changed_.size(); ++i)
            if (changed_[i]) view.values[i] = view_.values[i];
        if (pendingDeleted_) view.deleted = view_.deleted;
        stored_ = std::move(row);
        view_ = std::move(view);
        return {};
    }
    // positionAt() clears BOF, but re-reading is not a move, so the flag is carried over.
    const bool bof = bof_;
    if (Status s = positionAt(recno_, row); !s) return s;
    bof_ = bof;
    return {};
}

Result<bool> WorkArea::seek(const Value& key) {
    if (Status s = leaveRow(); !s) return s;
    Order* ord = order();
    if (!ord) return Result<bool>(ErrorCode::InvalidArgument, "no order set in " + alias_);
    const bool pad = ord->keyType() != ValueType::Character || settings_.exact;
    auto search = ord->encodeSearch(key, pad);
    if (!search) return search.status();
    found_ = false;
    auto e = ord->lowerBound(*search);
    Row row;
    while (true) {
        if (!e) return e.status();
        if (!*e || comparePrefix((*e)->key, *search) != 0) break;
        const OrderEntry entry = **e;
        if (Status s = readCandidate(entry.recno, row); !s) return s;
        auto shown = isShown(row, entry.recno);
        if (!shown) return shown.status();
        if (*shown) {
            if (Status s = completeCandidate(entry.recno, row); !s) return s;
            if (Status s = positionAt(entry.recno, row, &entry); !s) return s;
            found_ = true;
            return true;
        }
        e = ord->after(entry);
    }
    if (Status s = positionEof(); !s) return s;
    return false;
}

Result<bool> WorkArea::locate(std::string_view condition) {
    auto compiled = compile(condition);
    if (!compiled) return compiled.status();
    // Kept for continueLocate(). It is replaced only after a successful compile, so a faulty text
    // leaves the earlier condition and the pointer as they were.
    locateCondition_ = std::move(*compiled);
    if (Status s = goTop(); !s) return s;
    found_ = false;
    while (!eof_) {
        auto ok = evaluateCondition(*locateCondition_, view_, recno_);
        if (!ok) return ok.status();
        if (*ok) return found_ = true;
        if (Status s = skip(1); !s) return s;
    }
    return false;
}

Result<bool> WorkArea::continueLocate() {
    if (!locateCondition_)
        return Result<bool>(ErrorCode::InvalidArgument, "continue without a locate");
    found_ = false;
    if (eof_) return false;
    // Steps before testing, or the row found last time would match again.
    if (Status s = skip(1); !s) return s;
    while (!eof_) {
        auto ok = evaluateCondition(*locateCondition_, view_, recno_);
        if (!ok) return ok.status();
        if (*ok) return found_ = true;
        if (Status s = skip(1); !s) return s;
    }
    return false;
}

Result<Value> WorkArea::field(std::string_view name) const {
    const int i = findColumn(columns(), name);
    if (i < 0)
        return Result<Value>(ErrorCode::InvalidArgument,
                             "no field " + std::string(name) + " in " + alias_);
    // Taken from view_, so a buffered value is returned before it is written.
    return view_.values[static_cast<size_t>(i)];
}

Result<bool> WorkArea::fieldIsBlank(std::string_view name) const {
    const int i = findColumn(columns(), name);
    if (i < 0)
        return Result<bool>(ErrorCode::InvalidArgument,
                            "no field " + std::string(name) + " in " + alias_);
    const auto column = static_cast<size_t>(i);
    if (eof_ || (pending_ && changed_[column])) return false;
    auto bytes = store_->storedBytes(recno_, column);
    if (bytes.code() == ErrorCode::Unsupported) return false;
    if (!bytes) return bytes.status();
    return bytes->find_first_not_of(' ') == Bytes::npos;
}

Result<Value> WorkArea::field(size_t position) const {
    if (position >= view_.values.size())
        return Result<Value>(ErrorCode::InvalidArgument, "no field at that position in " + alias_);
    return view_.values[position];
}

}  // namespace kelvora::dbf
