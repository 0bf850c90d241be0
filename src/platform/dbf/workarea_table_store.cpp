#include "platform/dbf/workarea_table_store.h"

#include <algorithm>

#include "platform/dbf/field_codec.h"
#include "platform/dbf/index_binding.h"

namespace kelvora::dbf {

TableStore::TableStore(Table table, const ExpressionCompiler* compiler)
    : table_(std::move(table)), compiler_(compiler) {
    for (const FieldInfo& f : table_.fields())
        columns_.push_back(ColumnInfo{f.name, f.type, f.width, f.decimals});
}

Result<std::unique_ptr<TableStore>> TableStore::open(Table table,
                                                     const ExpressionCompiler* compiler) {
    std::unique_ptr<TableStore> store(new TableStore(std::move(table), compiler));
    // Without a structural index the compiler is not used here, so a null one does for a plain
    // table.
    if (store->table_.header().hasStructuralIndex()) {
        // The binding refers to the table inside the store, which no longer moves.
        auto index = IndexBinding::open(store->table_, compiler);
        if (!index) return index.status();
        // An index whose writing was cut short may disagree with the rows: a table opened
        // exclusively (the start-up ordering) is sent to the repair, which rebuilds it.
        if (store->table_.isExclusive()) {
            auto cutShort = (*index)->index().writeWasCutShort();
            if (!cutShort) return cutShort.status();
            if (*cutShort)
                return Status(ErrorCode::IndexMismatch,
                              (*index)->index().path() + " was not completely written");
        }
        store->index_ = std::move(*index);
        // Attached last, after the checks on the index have passed, so a rejected index never
        // becomes the table's hook.
        store->table_.attachIndexHook(store->index_.get());
    }
    return store;
}

TableStore::~TableStore() {
    (void)close();
}

Status TableStore::close() {
    // Makes a second call harmless, which matters because the destructor calls close again after
    // an explicit one.
    if (!table_.isOpen()) return {};
    // Flushing comes first, while the index hook is still attached. The later steps run even if an
    // earlier one fails, so the index and the table both get their close call, and the earliest
    // error is the one returned.
    Status s = table_.flush(false);
    table_.attachIndexHook(nullptr);
    Status i = index_ ? index_->close() : Status{};
    Status t = table_.close();
    if (!s) return s;
    return i ? t : i;
}

Status decodeRecord(const Table& table, const char* record, Row& out, bool withMemos) {
    const auto& fields = table.fields();
    out.values.resize(fields.size());
    // The first byte of a record is its deletion mark: '*' for deleted, a blank otherwise.
    out.deleted = record[0] == '*';
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].type == 'M') {
            if (!withMemos) {
                // The slot is set to empty text rather than skipped, because `out` may still hold
                // the memo of a row decoded earlier.
                setCharacter(out.values[i], {});
                continue;
            }
            auto memo = table.readMemo(record, static_cast<int>(i));
            if (!memo) return memo.status();
            out.values[i] = Value::character(std::move(*memo));
        } else {
            out.values[i] = fieldValue(table.header(), fields[i], record);
        }
    }
    return {};
}

Status TableStore::read(uint32_t recno, Row& out) {
    // The buffer is shared with readWithoutMemos and kept between calls to avoid an allocation per
    // row. Its content lasts only until the next read.
    scratch_.resize(table_.recordLength());
    if (Status s = table_.readRecord(recno, scratch_.data()); !s) return s;
    return decodeRecord(table_, scratch_.data(), out);
}

Status TableStore::readWithoutMemos(uint32_t recno, Row& out) {
    scratch_.resize(table_.recordLength());
    if (Status s = table_.readRecord(recno, scratch_.data()); !s) return s;
    return decodeRecord(table_, scratch_.data(), out, false);
}

Result<Bytes> TableStore::storedBytes(uint32_t recno, size_t column) {
    const auto& fields = table_.fields();
    if (column >= fields.size())
        return Result<Bytes>(ErrorCode::InvalidArgument, "no field at that position");
    scratch_.resize(table_.recordLength());
    if (Status s = table_.readRecord(recno, scratch_.data()); !s) return s;
    return Bytes(fieldBytes(fields[column], scratch_.data()));
}

Status TableStore::encode(const Row& row, const std::vector<bool>& changed, std::string& record) {
    const auto& fields = table_.fields();
    // Values are matched to fields by position, so the counts must agree. A non-empty `changed`
    // must likewise have one flag per field.
    if (row.values.size() != fields.size())
        return {ErrorCode::InvalidArgument, "row of another layout for " + table_.path()};
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!changed.empty() && !changed[i]) continue;
        const Value& v = row.values[i];
        if (fields[i].type == 'M') {
            if (v.type() != ValueType::Character)
                return {ErrorCode::InvalidArgument, "memo field " + fields[i].name + " takes text"};
            // An unchanged memo is not rewritten (a whole-row write passes every field).
            if (changed.empty() && v.bytes().empty() && memoBlock(fields[i], record.data()) == 0)
                continue;
            // Reached also for empty text when the field is flagged in `changed` or the record
            // already has a memo block, so clearing an existing memo does go through.
            if (Status s = table_.writeMemo(record.data(), static_cast<int>(i), v.bytes()); !s)
                return s;
        } else if (Status s = setFieldValue(table_.header(), fields[i], record.data(), v); !s) {
            return s;
        }
    }
    return {};
}

// Starts from the stored record and overlays the changed fields, so unflagged fields keep their
// current content even if another user altered them since the caller read the row. The deletion
// mark is kept too: `row.deleted` is ignored here and setDeleted is the way to change it.
Status TableStore::write(uint32_t recno, const Row& row, const std::vector<bool>& changed) {
    std::string record(table_.recordLength(), '\0');
    if (Status s = table_.readRecord(recno, record.data()); !s) return s;  // fresh, under the lock
    if (Status s = encode(row, changed, record); !s) return s;
    return table_.writeRecord(recno, record.data());
}

Result<uint32_t> TableStore::append(const Row& row) {
    return appendGiven(row, {});
}

Result<uint32_t> TableStore::appendGiven(const Row& row, const std::vector<bool>& given) {
    std::string record = table_.blankRecord();
    // An empty mask gives every field; a mask of none leaves the blank record as it is.
    if (given.empty() || std::find(given.begin(), given.end(), true) != given.end())
        if (Status s = encode(row, given, record); !s) return s;
    record[0] = row.deleted ? '*' : ' ';
    return table_.appendRecord(record.data());
}

std::vector<TagInfo> TableStore::tags() const {
    return index_ ? index_->tags() : std::vector<TagInfo>{};
}

Order* TableStore::findOrder(std::string_view name) {
    return index_ ? index_->findOrder(name) : nullptr;
}

Status TableStore::createTag(const TagInfo& tag) {
    // The first tag of a table without an index creates the binding. It must be attached as the
    // hook before the tag is made, so that later row changes reach it.
    if (!index_) {
        auto made = IndexBinding::createFor(table_, compiler_);
        if (!made) return made.status();
        index_ = std::move(*made);
        table_.attachIndexHook(index_.get());
    }
    return index_->createTag(tag);
}

Result<Bytes> TableStore::emptyIndexImage() {
    if (!index_) return Result<Bytes>(ErrorCode::Unsupported, table_.path() + " has no index");
    return index_->index().emptyImage();
}

Status TableStore::reindex() {
    // A table without an index has nothing to rebuild, which counts as success; emptyIndexImage
    // reports Unsupported in that case.
    return index_ ? index_->reindex() : Status{};
}

}  // namespace kelvora::dbf
