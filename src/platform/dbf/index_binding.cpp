#include "platform/dbf/index_binding.h"

#include "platform/dbf/cdx_key.h"
#include "platform/dbf/direct_key.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/parallel_work.h"
#include "platform/dbf/table_paths.h"
#include "platform/dbf/workarea_keys.h"
#include "platform/dbf/workarea_table_store.h"

namespace kelvora::dbf {

namespace {
// On smaller tables createTags hands its lists to addTag in record order, unsorted, so addTag has
// to take both kinds.
constexpr size_t kSortThreads = 8;              // new tags' key lists sorted at once ...
constexpr uint32_t kParallelSortRows = 20'000;  // ... on tables this large
}  // namespace

// One tag of the structural index as an Order: keys computed with the compiled expressions,
// walks done with index cursors that re-seek on every call (so other stations' changes are seen).
class CdxOrder final : public Order {
  public:
    // The direct forms are recognised from tag_ and for_, not from the parameters, which have been
    // moved from by then. This relies on tag_ and for_ being declared before directKey_ and
    // directFor_.
    CdxOrder(Table& table, CdxIndex& index, CdxTagId id, TagInfo tag,
             std::unique_ptr<RowExpression> key, std::unique_ptr<RowExpression> forCondition,
             ValueType type, int length)
        : table_(table),
          index_(index),
          id_(id),
          tag_(std::move(tag)),
          key_(std::move(key)),
          for_(std::move(forCondition)),
          type_(type),
          length_(length),
          directKey_(DirectKey::recognise(tag_.keyText, table.fields(), type, length)),
          directFor_(for_ ? DirectCondition::recognise(tag_.forText, table.fields())
                          : std::nullopt) {}

    // An id is good only until the index file is rearranged; reindex and createTag look it up
    // again and renew it here.
    void rebind(CdxTagId id) { id_ = id; }
    [[nodiscard]] CdxTagId id() const { return id_; }
    [[nodiscard]] const TagInfo& tag() const { return tag_; }

    [[nodiscard]] const std::string& name() const override { return tag_.name; }
    [[nodiscard]] const std::string& keyText() const override { return tag_.keyText; }
    [[nodiscard]] const std::string& forText() const override { return tag_.forText; }
    [[nodiscard]] ValueType keyType() const override { return type_; }
    [[nodiscard]] int keyLength() const override { return length_; }
    [[nodiscard]] bool descending() const override { return tag_.descending; }
    [[nodiscard]] bool keptByEveryWriter() const override { return true; }

    // An empty optional means the FOR condition leaves the row out of this tag, which is a normal
    // result and distinct from an error status. Callers then neither insert nor erase anything for
    // it.
    [[nodiscard]] Result<std::optional<Bytes>> keyOf(const Row& row, uint32_t recno) override {
        if (for_) {
            auto in = evaluateCondition(*for_, row, recno);
            if (!in) return in.status();
            if (!*in) return std::optional<Bytes>();
        }
        auto v = key_->evaluate(row, recno);
        if (!v) return v.status();
        auto k = encodeKey(*v, type_, length_, true);
        if (!k)
            return Status(ErrorCode::IndexMismatch,
                          "key of tag " + tag_.name + ": " + k.status().message());
        return std::optional<Bytes>(std::move(*k));
    }
    // Whether the key and FOR can be read from the record's bytes (directKeyOf).
    [[nodiscard]] bool direct() const { return directKey_ && (!for_ || directFor_); }
    // The key of a record as keyOf gives it for the decoded row, for direct() orders; false when
    // the tag's FOR leaves the row out.
    [[nodiscard]] bool directKeyOf(const char* record, std::string& out) const {
        // Call only when direct() is true, as both optionals are used without a check. When the
        // row is left out, `out` keeps whatever it held before.
        if (for_ && !directFor_->holds(record)) return false;
        directKey_->keyOf(record, out);
        return true;
    }
    // The row's key (as keyOf gives it) straight into a bulk build's list; nothing when the tag's
    // FOR leaves the row out.
    [[nodiscard]] Status addKeyTo(const Row& row, uint32_t recno, CdxKeyList& list) {
        if (for_) {
            auto in = evaluateCondition(*for_, row, recno);
            if (!in) return in.status();
            if (!*in) return {};
        }
        auto v = key_->evaluate(row, recno);
        if (!v) return v.status();
        // Character keys go to the list without an encoded copy being built for each row. Other
        // types have to pass through encodeKey to get their stored form.
        if (type_ == ValueType::Character && v->type() == ValueType::Character) {
            list.add(v->bytes(), recno, ' ');  // cut or padded with blanks, as encodeKey does
            return {};
        }
        auto k = encodeKey(*v, type_, length_, true);
        if (!k)
            return Status(ErrorCode::IndexMismatch,
                          "key of tag " + tag_.name + ": " + k.status().message());
        list.add(*k, recno);
        return {};
    }
    [[nodiscard]] Result<Bytes> encodeSearch(const Value& value, bool pad) const override {
        return encodeKey(value, type_, length_, pad);
    }

    [[nodiscard]] Result<std::optional<OrderEntry>> first() override {
        CdxCursor c = index_.cursor(id_);
        return entry(c, c.first(), Step::Forward);
    }
    [[nodiscard]] Result<std::optional<OrderEntry>> last() override {
        CdxCursor c = index_.cursor(id_);
        return entry(c, c.last(), Step::Backward);
    }
    [[nodiscard]] Result<std::optional<OrderEntry>> after(const OrderEntry& from) override {
        CdxCursor c = index_.cursor(id_);
        auto on = c.seekEntry(from.key, from.recno);
        if (!on) return on.status();
        // The seek lands on `from` or, if that entry has gone meanwhile, on the one that follows
        // it. With entries A/1 and C/3, coming from A/1 steps on to C/3, while coming from a
        // vanished B/2 already stands on C/3, and another step would skip it.
        if (c.valid() && c.key() == from.key && c.recno() == from.recno)
            return entry(c, c.next(), Step::Forward);
        return entry(c, Result<bool>(c.valid()), Step::Forward);
    }
    [[nodiscard]] Result<std::optional<OrderEntry>> before(const OrderEntry& from) override {
        CdxCursor c = index_.cursor(id_);
        auto on = c.seekEntry(from.key, from.recno);
        if (!on) return on.status();
        if (!c.valid())
            return entry(c, c.last(), Step::Backward);  // `from` would stand past the end
        // The cursor stands on `from` or on the first entry beyond it. One step back is right in
        // both cases, so the equality test of after() is not needed.
        return entry(c, c.prev(), Step::Backward);
    }
    // The entry found may have a greater key than the one asked for; a caller wanting an exact
    // match has to compare the keys itself.
    [[nodiscard]] Result<std::optional<OrderEntry>> lowerBound(const Bytes& key) override {
        CdxCursor c = index_.cursor(id_);
        auto on = c.seek(key);
        if (!on) return on.status();
        return entry(c, Result<bool>(c.valid()), Step::Forward);
    }

  private:
    enum class Step { Forward, Backward };

    // Another station's append writes the row's index entries before the row and the new record
    // count, so a reader taking no lock can meet an entry whose row is not there yet. Such an entry
    // is passed over (in the direction of the move) as not yet appended, after one fresh look at
    // the record count.
    Result<std::optional<OrderEntry>> entry(CdxCursor& c, Result<bool> moved, Step step) {
        if (!moved) return moved.status();
        // The count already known is tried first, so the usual move costs no fresh look at the
        // table.
        uint32_t count = table_.knownRecordCount();
        bool countRefreshed = false;
        while (*moved && c.valid() && c.recno() > count) {
            // Say the known count is 100 and the entry is for record 103. If the fresh count is
            // 103, the `continue` tests the same entry again and it is returned; if it is 102, the
            // cursor moves on. Later entries in the same call are judged by that one fresh count.
            if (!countRefreshed) {
                auto fresh = table_.recordCount();
                if (!fresh) return fresh.status();
                count = *fresh;
                countRefreshed = true;
                continue;
            }
            moved = step == Step::Forward ? c.next() : c.prev();
            if (!moved) return moved.status();
        }
        if (!*moved || !c.valid()) return std::optional<OrderEntry>();
        return std::optional<OrderEntry>(OrderEntry{c.key(), c.recno()});
    }

    // Borrowed, not owned: both must outlive the order, which is why IndexBinding::close drops the
    // orders before the index.
    Table& table_;
    CdxIndex& index_;
    CdxTagId id_;
    TagInfo tag_;
    std::unique_ptr<RowExpression> key_;
    std::unique_ptr<RowExpression> for_;
    ValueType type_;
    int length_;
    std::optional<DirectKey> directKey_;
    std::optional<DirectCondition> directFor_;
};

namespace {

// How the index file describes a tag the program asks for.
CdxTagInfo cdxTagInfoOf(const TagInfo& tag) {
    CdxTagInfo info;
    info.name = upperAscii(tag.name);
    info.keyExpression = tag.keyText;
    info.forExpression = tag.forText;
    info.descending = tag.descending;
    info.kind = tag.unique ? CdxTagKind::Unique : CdxTagKind::None;
    return info;
}

// The stored definition of a new tag: its info and the key the order computes.
CdxTagDef tagDefOf(const CdxTagInfo& info, const CdxOrder& order) {
    CdxTagDef def = info;
    // The length comes from the order, because cdxTagInfoOf sets none for a requested tag and
    // makeOrder works it out.
    def.keyLength = static_cast<uint16_t>(order.keyLength());
    def.keyType =
        order.keyType() == ValueType::Character ? CdxKeyType::Character : CdxKeyType::Binary;
    return def;
}

CdxIndex::Sharing sharingOf(const Table& table) {
    return table.isExclusive() ? CdxIndex::Sharing::Exclusive : CdxIndex::Sharing::Shared;
}

}  // namespace

IndexBinding::IndexBinding(Table& table, std::unique_ptr<CdxIndex> index,
                           const ExpressionCompiler* compiler)
    : table_(table), index_(std::move(index)), compiler_(compiler) {
    // columns_ keeps the order of table_.fields(), so one index i means the same field in
    // columns_, usedFields_, Row::values and the table's field list.
    for (const FieldInfo& f : table_.fields())
        columns_.push_back(ColumnInfo{f.name, f.type, f.width, f.decimals});
}

IndexBinding::~IndexBinding() = default;

Result<std::unique_ptr<IndexBinding>> IndexBinding::open(Table& table,
                                                         const ExpressionCompiler* compiler) {
    auto path = table.indexFilePath();
    if (!path) {
        return Result<std::unique_ptr<IndexBinding>>(
            ErrorCode::IndexMissing, "structural index of " + table.path() + " is missing");
    }
    auto index =
        CdxIndex::open(*path, sharingOf(table),
                       table.isReadOnly() ? File::Access::ReadOnly : File::Access::ReadWrite);
    if (!index) return index.status();
    std::unique_ptr<IndexBinding> binding(new IndexBinding(table, std::move(*index), compiler));
    // Binding is a step of its own because it can fail and a constructor returns no status. One
    // tag that does not fit the table makes the whole open fail.
    if (Status s = binding->bindTags(); !s) return s;
    return binding;
}

Result<std::unique_ptr<IndexBinding>> IndexBinding::createFor(Table& table,
                                                              const ExpressionCompiler* compiler) {
    if (!table.isExclusive()) {
        return Result<std::unique_ptr<IndexBinding>>(
            ErrorCode::InvalidArgument, "a new index needs the table opened exclusively");
    }
    auto index =
        CdxIndex::create(newCompanionPath(table.path(), ".CDX"), CdxIndex::Sharing::Exclusive);
    if (!index) return index.status();
    // Set only once the CDX file exists, so a failed create does not leave the table announcing an
    // index it lacks.
    if (Status s = table.setStructuralIndexFlag(true); !s) return s;
    // A new index has no tags yet, so bindTags is not needed.
    return std::unique_ptr<IndexBinding>(new IndexBinding(table, std::move(*index), compiler));
}

Status IndexBinding::close() {
    // A failed flush does not stop the teardown; its status is kept and returned at the end.
    // Closing again finds no index and does nothing.
    Status s = index_ ? index_->flush() : Status{};
    orders_.clear();
    index_.reset();
    return s;
}

// Serves both tags read from the file and tags about to be created. For a new tag the id is an
// empty one, and the caller must rebind the order once the index has given it a real id.
Result<std::unique_ptr<CdxOrder>> IndexBinding::makeOrder(const CdxTagInfo& info, CdxTagId id) {
    using Out = Result<std::unique_ptr<CdxOrder>>;
    if (!compiler_) return Out(ErrorCode::Unsupported, "no expression compiler");
    auto key = compiler_->compile(info.keyExpression, columns_, "");
    if (!key) {
        return Out(ErrorCode::IndexMismatch,
                   "tag " + info.name + " of " + index_->path() +
                       " does not match the table: " + key.status().message());
    }
    std::unique_ptr<RowExpression> forCondition;
    if (!info.forExpression.empty()) {
        auto f = compiler_->compile(info.forExpression, columns_, "");
        if (!f) {
            return Out(ErrorCode::IndexMismatch,
                       "FOR condition of tag " + info.name +
                           " does not match the table: " + f.status().message());
        }
        forCondition = std::move(*f);
    }
    // The key's type comes from the expression evaluated on a blank row.
    Row blank;
    for (const auto& c : columns_)
        blank.values.push_back(blankValue(c));
    // Record number 0 stands for no real row. A key that fails or comes out null here is refused,
    // because its type could not be told.
    auto probe = (*key)->evaluate(blank, 0);
    if (!probe || probe->isNull())
        return Out(ErrorCode::IndexMismatch, "the key of tag " + info.name + " has no type");
    const ValueType type = probe->type();
    // A stored tag brings its own length. 0 marks a new tag, whose length follows from the type
    // and, for character keys, from the expression and its blank result.
    int length = info.keyLength;
    if (length == 0)
        length = keyLengthFor(type,
                              type == ValueType::Character ? characterKeyLength(**key, *probe) : 0);
    // Types other than Character have one length each, so a stored length that differs shows that
    // the expression no longer gives the type the tag was built with. A character length is taken
    // as stored.
    if (type != ValueType::Character && length != keyLengthFor(type, 0))
        return Out(ErrorCode::IndexMismatch, "tag " + info.name + " has a key of the wrong length");
    TagInfo tag{info.name,
                info.keyExpression,
                info.forExpression,
                info.descending,
                info.kind != CdxTagKind::None,
                info.kind};
    return std::make_unique<CdxOrder>(table_, *index_, id, std::move(tag), std::move(*key),
                                      std::move(forCondition), type, length);
}

Status IndexBinding::bindTags() {
    auto infos = index_->tags();
    if (!infos) return infos.status();
    orders_.clear();
    for (const CdxTagInfo& info : *infos) {
        auto id = index_->findTag(info.name);
        if (!id) return id.status();
        auto order = makeOrder(info, *id);
        if (!order) return order.status();
        // The key type is known only after the expression has been compiled and tried, so the
        // index is told it here. Everything but Character counts as Binary, the same rule as in
        // tagDefOf.
        const bool character = (*order)->keyType() == ValueType::Character;
        if (Status s =
                index_->setKeyType(*id, character ? CdxKeyType::Character : CdxKeyType::Binary);
            !s)
            return s;
        noteMemoUse((*order)->tag());
        orders_.push_back(std::move(*order));
    }
    return {};
}

void IndexBinding::noteMemoUse(const TagInfo& tag) {
    // Over-approximate: any mention of a field's name (any case) counts.
    const std::string texts = upperAscii(tag.keyText + " " + tag.forText);
    // Marks from earlier tags stay, so usedFields_ covers the needs of all tags noted so far.
    usedFields_.resize(columns_.size(), false);
    for (size_t i = 0; i < columns_.size(); ++i) {
        // A key on LASTNAME also marks a field called NAME. That costs one needless decode,
        // whereas a missed field would give wrong keys.
        if (texts.find(upperAscii(columns_[i].name)) == std::string::npos) continue;
        usedFields_[i] = true;
        if (columns_[i].type == 'M') needsMemos_ = true;
    }
    // These can reach a field whose name does not stand in the text, so the name search is not
    // enough and the whole record is decoded.
    for (const char* indirect : {"EVAL", "FIELD", "&"})
        if (texts.find(indirect) != std::string::npos) allFields_ = true;
}

// Fills only the fields that some tag mentions; the others keep blank or earlier values and must
// not be relied on. The caller passes the same Row again and again so that its buffers are reused.
Status IndexBinding::decodeUsedFields(const char* record, Row& row) {
    if (allFields_) return decodeRecord(table_, record, row, needsMemos_);
    // Happens on the first use of a Row: every position gets a blank value of its type, so unused
    // fields are present and values[i] is valid.
    if (row.values.size() != columns_.size()) {
        row.values.clear();
        for (const auto& c : columns_)
            row.values.push_back(blankValue(c));
    }
    row.deleted = record[0] == '*';
    const auto& fields = table_.fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i >= usedFields_.size() || !usedFields_[i]) continue;
        if (fields[i].type == 'M') {
            auto memo = table_.readMemo(record, static_cast<int>(i));
            if (!memo) return memo.status();
            row.values[i] = Value::character(std::move(*memo));
        } else if (Value& v = row.values[i];
                   fields[i].type == 'C' && v.type() == ValueType::Character &&
                   !fieldIsNull(table_.header().nullFlags, fields[i], record)) {
            // A null field takes the branch below, because its raw bytes would turn the null into
            // text. A value that is no longer of type Character is replaced there as well.
            v.bytes().assign(fieldBytes(fields[i], record));  // the row's buffer, used again
        } else {
            v = fieldValue(table_.header(), fields[i], record);
        }
    }
    return {};
}

std::vector<TagInfo> IndexBinding::tags() const {
    std::vector<TagInfo> out;
    for (const auto& o : orders_)
        out.push_back(o->tag());
    return out;
}

// The pointer is borrowed: it goes stale when the tag is replaced by createTag or the binding is
// closed.
Order* IndexBinding::findOrder(std::string_view name) {
    for (auto& o : orders_)
        if (sameName(o->name(), name)) return o.get();
    return nullptr;
}

// All or nothing, since a single tag that needs the decoded row makes the decoding necessary
// anyway.
bool IndexBinding::allDirect() const {
    for (const auto& order : orders_)
        if (!order->direct()) return false;
    return true;
}

// An empty `from` means there was no row before, an empty `to` that there is none after. An
// append, an update and the undoing of either are thus the same call with different arguments.
Status IndexBinding::moveKeys(uint32_t recno, std::string_view from, std::string_view to) {
    if (allDirect()) return moveDirectKeys(recno, from, to);
    if (!from.empty())
        if (Status s = decodeUsedFields(from.data(), oldRow_); !s) return s;
    if (!to.empty())
        if (Status s = decodeUsedFields(to.data(), newRow_); !s) return s;
    for (auto& order : orders_) {
        std::optional<Bytes> oldKey, newKey;  // none: no row, or the tag's FOR leaves it out
        if (!from.empty()) {
            auto k = order->keyOf(oldRow_, recno);
            if (!k) return k.status();
            oldKey = std::move(*k);
        }
        if (!to.empty()) {
            auto k = order->keyOf(newRow_, recno);
            if (!k) return k.status();
            newKey = std::move(*k);
        }
        // Two absent keys also compare equal, so a row the FOR leaves out both before and after is
        // skipped. An update that does not touch this tag's key leaves its index pages alone.
        if (oldKey == newKey) continue;
        if (oldKey) {
            auto erased = index_->erase(order->id(), *oldKey, recno);
            if (!erased) return erased.status();
        }
        if (newKey) {
            auto inserted = index_->insert(order->id(), *newKey, recno);
            if (!inserted) return inserted.status();
        }
    }
    return {};
}

Status IndexBinding::moveDirectKeys(uint32_t recno, std::string_view from, std::string_view to) {
    for (auto& order : orders_) {
        const bool hasOld = !from.empty() && order->directKeyOf(from.data(), oldKey_);
        const bool hasNew = !to.empty() && order->directKeyOf(to.data(), newKey_);
        // The flags are compared before the keys because both buffers are shared by all tags. If
        // the FOR leaves the row out, a buffer still holds an earlier tag's key, and comparing it
        // would mean nothing.
        if (hasOld == hasNew && (!hasOld || oldKey_ == newKey_)) continue;
        if (hasOld) {
            auto erased = index_->erase(order->id(), oldKey_, recno);
            if (!erased) return erased.status();
        }
        if (hasNew) {
            auto inserted = index_->insert(order->id(), newKey_, recno);
            if (!inserted) return inserted.status();
        }
    }
    return {};
}

Status IndexBinding::beforeRecordWrite(Change change, uint32_t recno, std::string_view oldRecord,
                                       std::string_view newRecord) {
    if (orders_.empty()) return {};
    // The hold lasts until the function returns, so the keys of all tags move under one lock.
    auto hold = index_->holdWrite();
    if (!hold) return hold.status();
    // An append has no old row, even if the caller passes bytes for one.
    const bool hasOld = change != Change::Append && !oldRecord.empty();
    // With the table opened exclusively no other station reads the index, so its pages need not go
    // out before the row and no write mark is kept.
    if (table_.isExclusive())
        return moveKeys(recno, hasOld ? oldRecord : std::string_view{}, newRecord);
    // Shared: the index's write mark stays set from the first page written until the row is
    // (afterRecordWrite), so a row write that never happens leaves an index its check rebuilds.
    // The pages go out inside the hold, so a failed page write stops the row's write.
    index_->keepWriteMark(true);
    Status s = moveKeys(recno, hasOld ? oldRecord : std::string_view{}, newRecord);
    if (s) s = index_->flush();
    if (!s) index_->keepWriteMark(false);
    return s;
}

Status IndexBinding::afterRecordWrite(Change change, uint32_t recno, std::string_view oldRecord,
                                      std::string_view newRecord, bool written) {
    if (orders_.empty()) return {};
    Status s;
    if (!written) {  // take the keys back: the index then agrees with the row as it still is
        auto hold = index_->holdWrite();
        s = hold.status();
        const bool hasOld = change != Change::Append && !oldRecord.empty();
        // The arguments of beforeRecordWrite with the sides swapped. After a failed update from
        // key A to key B this erases B and inserts A; after a failed append the old side is empty,
        // so the new keys are only erased.
        if (s) s = moveKeys(recno, newRecord, hasOld ? oldRecord : std::string_view{});
        if (s && !table_.isExclusive()) s = index_->flush();
    }
    // beforeRecordWrite keeps no mark for an exclusive table, so there is none to clear.
    if (table_.isExclusive()) return s;
    // The mark is cleared only when the index agrees with the rows again.
    Status cleared = index_->keepWriteMark(false, s.ok());
    // The error of taking the keys back comes first; the result of clearing the mark is reported
    // only when that went well.
    return s ? cleared : s;
}

// Reads the table once for all the orders given, and lists[i] belongs to orders[i]. noteMemoUse
// must have seen each order's tag beforehand, or decodeUsedFields would leave its fields blank and
// the keys would be wrong.
Result<std::vector<CdxKeyList>> IndexBinding::computeKeys(const std::vector<CdxOrder*>& orders) {
    std::vector<CdxKeyList> lists;
    for (CdxOrder* o : orders)
        lists.emplace_back(static_cast<uint16_t>(o->keyLength()));
    auto count = table_.recordCount();
    if (!count) return count.status();
    // Room for every row is the upper limit, as a FOR condition may leave some out.
    for (auto& l : lists)
        l.reserve(*count);
    std::string record(table_.recordLength(), '\0');
    Row row;
    // The short way is taken only if every order allows it. One that does not makes the decoding
    // necessary, and then all of them use the decoded row.
    bool direct = true;
    for (CdxOrder* o : orders)
        direct = direct && o->direct();
    std::string key;
    // Record numbers start at 1, so the last row is number *count itself.
    for (uint32_t r = 1; r <= *count; ++r) {
        if (Status s = table_.readRecord(r, record.data()); !s) return s;
        if (direct) {
            for (size_t i = 0; i < orders.size(); ++i)
                if (orders[i]->directKeyOf(record.data(), key)) lists[i].add(key, r);
            continue;
        }
        if (Status s = decodeUsedFields(record.data(), row); !s) return s;
        for (size_t i = 0; i < orders.size(); ++i)
            if (Status s = orders[i]->addKeyTo(row, r, lists[i]); !s) return s;
    }
    return lists;
}

Status IndexBinding::reindex() {
    // Other stations' bindings know the tags as they were; only a table nobody else has open
    // may have its index rewritten.
    if (!table_.isExclusive())
        return {ErrorCode::InvalidArgument,
                "reindex needs " + table_.path() + " opened exclusively"};
    // The rows kept in memory go out first: the new image clears the write mark, so the rows it
    // is built from must already be in the file.
    if (Status s = table_.flush(false); !s) return s;
    std::vector<CdxOrder*> orders;
    for (auto& o : orders_)
        orders.push_back(o.get());
    auto keys = computeKeys(orders);
    if (!keys) return keys.status();
    // The lists carry no tag names, so their position, the same as in orders_, is all that ties a
    // list to its tag.
    if (Status s = index_->rebuild(std::move(*keys)); !s) return s;
    for (auto& o : orders_) {  // the rewrite may move tag headers
        auto id = index_->findTag(o->name());
        if (!id) return id.status();
        o->rebind(*id);
    }
    return {};
}

Status IndexBinding::createTag(const TagInfo& tag) {
    if (!table_.isExclusive()) {
        return {ErrorCode::InvalidArgument,
                "a new tag needs " + table_.path() + " opened exclusively"};
    }
    if (tag.name.empty() || tag.name.size() > 10)
        return {ErrorCode::InvalidArgument, "a tag name has 1 to 10 characters"};
    const CdxTagInfo info = cdxTagInfoOf(tag);
    // The tag is not in the file yet, so the order starts with an empty id. Computing keys does
    // not need one; the rebind after addTag supplies it.
    auto order = makeOrder(info, CdxTagId{});
    if (!order) return order.status();
    // Must come before computeKeys, which decodes only the fields noted here.
    noteMemoUse((*order)->tag());
    // The keys are computed before an old tag of the same name is dropped, so an expression that
    // fails on some row leaves that tag in place.
    auto keys = computeKeys({order->get()});
    if (!keys) return keys.status();
    CdxTagDef def = tagDefOf(info, **order);
    // INDEX ON ... TAG replaces a tag of the same name.
    for (auto it = orders_.begin(); it != orders_.end(); ++it) {
        if (sameName((*it)->name(), info.name)) {
            if (Status s = index_->dropTag((*it)->id()); !s) return s;
            // Erasing makes the iterator invalid, so the loop has to end here. One match is
            // enough, as tag names are unique within the index.
            orders_.erase(it);
            break;
        }
    }
    auto id = index_->addTag(def, std::move((*keys)[0]));
    if (!id) return id.status();
    (*order)->rebind(*id);
    orders_.push_back(std::move(*order));
    for (auto& o : orders_) {  // dropping a tag may move the others
        auto found = index_->findTag(o->name());
        if (!found) return found.status();
        o->rebind(*found);
    }
    return {};
}

// Adds several tags for one reading of the table. Unlike createTag it refuses a name already in
// use. Names and expressions are all checked, and all keys computed, before the first tag is
// written.
Status IndexBinding::createTags(const std::vector<TagInfo>& tags) {
    if (!table_.isExclusive()) {
        return {ErrorCode::InvalidArgument,
                "new tags need " + table_.path() + " opened exclusively"};
    }
    std::vector<std::unique_ptr<CdxOrder>> made;
    std::vector<CdxTagDef> defs;
    for (const TagInfo& tag : tags) {
        if (tag.name.empty() || tag.name.size() > 10)
            return {ErrorCode::InvalidArgument, "a tag name has 1 to 10 characters"};
        // Two places are searched: the tags the index already has and those accepted earlier in
        // this call, so a request for "Name" and "NAME" together is refused as well.
        bool taken = findOrder(tag.name) != nullptr;
        for (const auto& d : defs)
            taken = taken || sameName(d.name, tag.name);
        if (taken) return {ErrorCode::AlreadyExists, "tag " + tag.name + " already exists"};
        const CdxTagInfo info = cdxTagInfoOf(tag);
        auto order = makeOrder(info, CdxTagId{});
        if (!order) return order.status();
        // defs, made and the key lists run in parallel: position i is the same tag in all three.
        CdxTagDef def = tagDefOf(info, **order);
        defs.push_back(std::move(def));
        made.push_back(std::move(*order));
    }
    const bool hadMemoUse = needsMemos_;
    for (const auto& o : made)
        noteMemoUse(o->tag());
    std::vector<CdxOrder*> raw;
    for (const auto& o : made)
        raw.push_back(o.get());
    auto keys = computeKeys(raw);
    if (!keys) {
        // The tags that raised this flag will not exist, so it goes back to what the existing tags
        // need.
        needsMemos_ = hadMemoUse;
        return keys.status();
    }
    // The lists are sorted side by side; each tag's add then finds its keys in order.
    if (table_.knownRecordCount() >= kParallelSortRows)
        runInParallel(keys->size(), kSortThreads, [&](size_t i) { (*keys)[i].sort(); });
    // Each tag joins orders_ right after it is in the file. If a later addTag fails, the tags
    // added before it stay in both places and are kept up to date by row writes.
    for (size_t i = 0; i < made.size(); ++i) {
        auto id = index_->addTag(defs[i], std::move((*keys)[i]));
        if (!id) return id.status();
        made[i]->rebind(*id);
        orders_.push_back(std::move(made[i]));
    }
    return {};
}

// No rows are left to compute keys from, so the index is emptied without reading the table.
Status IndexBinding::afterZap() {
    return index_->zap();
}

// Packing renumbers the rows that stay: with record 2 of 3 removed, record 3 becomes 2. Index
// entries hold record numbers, so erasing the removed rows' keys would not be enough and the index
// is built anew.
Status IndexBinding::afterPack(Table&) {
    return reindex();
}

}  // namespace kelvora::dbf
