#pragma once
// A work area: one open table or cursor with its alias, current order, filter, record pointer and
// buffering mode. Every navigation works "in the current order and filter"; the deleted-row switch
// of the session hides deleted rows when it is on.
//
// Record pointer rules (xBase):
// - At the end (EOF) recno() is recordCount() + 1 and the row reads blank. Going top or bottom with
//   no visible row gives EOF (and BOF).
// - Skipping back past the first visible row sets BOF and leaves the pointer on that first row.
// - goTo(recno) ignores the filter: the row becomes current even when the filter hides it
//   (restoring remembered positions needs this).
// - seek finds the first key match in the current order that passes the filter and the deleted-row
//   switch; not found leaves the pointer at EOF with found() false.
//
// Buffering: None writes every change at once under an automatic record lock (lock, re-read,
// change, write, release). OptimisticRow holds the current row's changes until the pointer moves,
// commit() is called or the area is closed, then writes them under an automatic lock; revert()
// drops them. PessimisticRow is OptimisticRow plus the record lock taken at the first change and
// held until commit or revert. Memo fields are buffered like every other field. Appends are written
// at once in every mode.
//
// SAFETY: filter and condition texts are written by the program only; values a user typed go in
// through the session's variable resolver, never into the text.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dbf/row_store.h"
#include "platform/dbf/workarea_expression.h"
#include "platform/dbf/workarea_temp_orders.h"

namespace kelvora::dbf {

struct SessionSettings;

enum class Buffering { None, OptimisticRow, PessimisticRow };

// One assignment of a replace: the field and the value to store, or (when `expression` is not
// empty) an expression evaluated on each row before the change (REPLACE f WITH expr).
struct FieldAssignment {
    std::string field;
    Value value;
    std::string expression = {};
};

class WorkArea {
  public:
    WorkArea(const SessionSettings& settings, int number, std::string alias,
             std::unique_ptr<RowStore> store, bool isCursor);
    ~WorkArea();
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;

    [[nodiscard]] int number() const noexcept { return number_; }
    [[nodiscard]] const std::string& alias() const noexcept { return alias_; }
    [[nodiscard]] bool isCursor() const noexcept { return isCursor_; }
    // The rows: the table or cursor, seen through the area's temporary orders.
    [[nodiscard]] RowStore& store() noexcept { return *store_; }
    [[nodiscard]] const std::vector<ColumnInfo>& columns() const { return store_->columns(); }
    [[nodiscard]] Result<uint32_t> recordCount() { return store_->recordCount(); }
    // A read-only area (a query result) refuses every change.
    void setReadOnly(bool readOnly) noexcept { readOnly_ = readOnly; }
    [[nodiscard]] bool readOnly() const noexcept { return readOnly_; }

    // ---- position ----
    [[nodiscard]] uint32_t recno() const noexcept { return recno_; }
    [[nodiscard]] bool eof() const noexcept { return eof_; }
    [[nodiscard]] bool bof() const noexcept { return bof_; }
    [[nodiscard]] bool found() const noexcept { return found_; }
    // Whether the current row is one the area shows (its filter and the deleted-row switch): a
    // remembered row goTo made current may be hidden by now. False at EOF.
    [[nodiscard]] Result<bool> currentShown() const;

    // ---- order and filter ----
    // "" selects record order. Tag names are matched case-insensitively; an unknown tag is NotFound
    // and leaves the order as it was. The pointer stays on its row.
    [[nodiscard]] Status setOrder(std::string_view tag);
    [[nodiscard]] const std::string& orderName() const noexcept { return orderName_; }
    // The current order's tag, looked up by name so a tag rebuilt meanwhile is never stale.
    [[nodiscard]] Order* order() noexcept {
        return orderName_.empty() ? nullptr : store_->findOrder(orderName_);
    }
    // A temporary order in memory (a standalone temporary index) built from the rows now and
    // kept in step with changes made through this area; gone when the area closes. It is chosen
    // with setOrder like a tag and found before a stored tag of the same name.
    [[nodiscard]] Status addTemporaryOrder(const TagInfo& order);
    bool dropTemporaryOrder(std::string_view name);
    // "" removes the filter. The text is compiled at once (an error leaves the old filter); names
    // of program variables in it are read afresh at every row the filter tests.
    [[nodiscard]] Status setFilter(std::string_view text);
    [[nodiscard]] const std::string& filterText() const noexcept { return filterText_; }

    // ---- relations ----
    // Whenever this area's pointer moves, `child` follows: it seeks the value of `keyExpression`
    // (evaluated on this area's row) in its current order, or goes to that record number when it
    // has no order; at this area's EOF the child goes to its EOF too. Several children may follow
    // one parent; a child's own children follow it in turn.
    [[nodiscard]] Status setRelation(WorkArea& child, std::string_view keyExpression);
    void clearRelations() { relations_.clear(); }

    // ---- navigation ----
    [[nodiscard]] Status goTop();
    [[nodiscard]] Status goBottom();
    [[nodiscard]] Status skip(int64_t count = 1);
    // Record n regardless of order and filter; out of range is InvalidArgument.
    [[nodiscard]] Status goTo(uint32_t recno);
    // Clamped go-to: below 1 stays and returns the number given; an empty table goes to the top and
    // returns 0; beyond the last record goes to the last one; otherwise goes to that record.
    [[nodiscard]] Result<int64_t> jumpTo(int64_t recno);
    // Seek in the current order (exact or prefix under the session's exact switch for text keys).
    [[nodiscard]] Result<bool> seek(const Value& key);
    // Locate the first shown row (from the top, current order) for which `condition` holds;
    // continueLocate() goes on from the row after the current one.
    [[nodiscard]] Result<bool> locate(std::string_view condition);
    [[nodiscard]] Result<bool> continueLocate();
    // Re-reads the current row from the store (another station's changes); buffered changes of
    // this area stay on top of it.
    [[nodiscard]] Status refresh();

    // ---- the current row ----
    // The row as this area sees it: the stored row plus any buffered change. Blank at EOF.
    [[nodiscard]] const Row& row() const noexcept { return view_; }
    [[nodiscard]] Result<Value> field(std::string_view name) const;
    [[nodiscard]] Result<Value> field(size_t position) const;  // 0-based
    // Whether the current row's field is stored as blanks only: an N field never given a value
    // reads 0 but is empty. False at EOF, for a field changed in the buffer and for a cursor's
    // rows, which keep no bytes.
    [[nodiscard]] Result<bool> fieldIsBlank(std::string_view name) const;
    [[nodiscard]] bool deleted() const noexcept { return view_.deleted; }
    [[nodiscard]] Status replace(std::string_view name, const Value& value);
    [[nodiscard]] Status replace(const std::vector<FieldAssignment>& assignments);
    [[nodiscard]] Status replaceAt(size_t position, const Value& value);
    [[nodiscard]] Status deleteRow();
    [[nodiscard]] Status recall();
    // Appends a blank row (or `row`, fitted to the fields) and makes it current. A blank row is
    // stored as a table file holds values never given (an N field as blanks, which reads 0); with
    // `given`, only the flagged fields of `row` are written and the others stay blank so.
    [[nodiscard]] Result<uint32_t> appendBlank();
    [[nodiscard]] Result<uint32_t> appendRow(const Row& row);
    [[nodiscard]] Result<uint32_t> appendRow(const Row& row, const std::vector<bool>& given);

    // ---- evaluation on the current row ----
    [[nodiscard]] Result<Value> evaluate(std::string_view expression) const;
    [[nodiscard]] Result<std::unique_ptr<RowExpression>> compile(std::string_view text) const;

    // ---- scope commands over the rows this area shows (filter, order, deleted switch) ----
    // An empty condition means every shown row. They leave the pointer at EOF.
    [[nodiscard]] Result<uint32_t> count(std::string_view condition = {});
    [[nodiscard]] Result<Decimal> sum(std::string_view expression, std::string_view condition = {});
    // Multi-row changes take the whole-table lock in shared mode (waiting for other stations'
    // record locks) and return how many rows they changed.
    [[nodiscard]] Result<uint32_t> replaceFor(const std::vector<FieldAssignment>& assignments,
                                              std::string_view condition = {});
    [[nodiscard]] Result<uint32_t> deleteFor(std::string_view condition = {});
    [[nodiscard]] Result<uint32_t> recallFor(std::string_view condition = {});

    // ---- locks ----
    // Explicit record lock of the current row (or `recno`), held until unlockRecord / unlockAll.
    // After the lock is granted the row is read afresh.
    [[nodiscard]] Status lockRecord(LockWait wait);
    [[nodiscard]] Status lockRecord(uint32_t recno, LockWait wait);
    void unlockRecord(uint32_t recno);
    [[nodiscard]] Status lockFile(LockWait wait);
    void unlockAll();
    [[nodiscard]] bool holdsRecordLock(uint32_t recno) const { return heldLocks_.count(recno) > 0; }

    // ---- buffering ----
    // Switching mode commits pending changes first.
    [[nodiscard]] Status setBuffering(Buffering mode);
    [[nodiscard]] Buffering buffering() const noexcept { return buffering_; }
    [[nodiscard]] bool hasPendingChanges() const noexcept { return pending_; }
    [[nodiscard]] Status commit();
    void revert();

    [[nodiscard]] Status zap();
    [[nodiscard]] Status pack();
    [[nodiscard]] Status flush();
    // Commits, releases locks; the area is unusable afterwards (the session removes it).
    [[nodiscard]] Status close();

  private:
    friend class Session;
    enum class Visibility { Shown, Hidden };

    [[nodiscard]] Result<bool> isShown(const Row& row, uint32_t recno) const;
    // Reads a row a walk may pass over: without memos when the test of it cannot need them.
    [[nodiscard]] Status readCandidate(uint32_t recno, Row& row) const;
    // Makes a row read by readCandidate whole before it becomes current.
    [[nodiscard]] Status completeCandidate(uint32_t recno, Row& row) const;
    [[nodiscard]] bool leanScan() const noexcept;
    [[nodiscard]] Status leaveRow();  // commits a buffered row before any move
    // Makes `row` current. `walked` is the order entry a walk or seek reached it by: the position
    // in the order stays there, so a walk always moves on (a row whose key no longer matches its
    // entry would otherwise send it back over entries it has passed).
    [[nodiscard]] Status positionAt(uint32_t recno, const Row& row,
                                    const OrderEntry* walked = nullptr);
    [[nodiscard]] Status positionEof();
    [[nodiscard]] Status firstShown(bool fromTop);
    // The next/previous shown row after the current one (or from the top/bottom when `fromEnd`),
    // read into `row`, with the order entry it was reached by in `walked` (ordered walks);
    // nullopt when there is none.
    [[nodiscard]] Result<std::optional<uint32_t>> scanShown(bool forward, bool fromEnd, Row& row,
                                                            std::optional<OrderEntry>& walked);
    // IndexMismatch when `row`'s own entry differs from the one a walk reached it by and the
    // index does not hold the row's entry either (not another station's change seen half-way).
    [[nodiscard]] Status checkWalkedEntry(Order& order, const OrderEntry& walked,
                                          const std::optional<OrderEntry>& own);
    [[nodiscard]] Result<std::optional<OrderEntry>> entryOf(Order& order, uint32_t recno,
                                                            const Row& row);
    [[nodiscard]] Result<std::vector<uint32_t>> shownRecnos(const RowExpression* condition);
    [[nodiscard]] Result<std::unique_ptr<RowExpression>> compileOptional(
        std::string_view text) const;
    [[nodiscard]] Result<uint32_t> markFor(std::string_view condition, bool deleted);
    [[nodiscard]] Status checkWritable() const;
    [[nodiscard]] Status beginChange();
    [[nodiscard]] Status writeThrough(uint32_t recno, const std::vector<FieldAssignment>& fields);
    [[nodiscard]] Status changeFields(const std::vector<std::pair<size_t, Value>>& changes);
    [[nodiscard]] Status setDeletedMark(bool deleted);
    [[nodiscard]] Status autoLock(uint32_t recno, bool& tookLock);
    void autoUnlock(uint32_t recno, bool tookLock);
    [[nodiscard]] Row blankRow() const;

    const SessionSettings& settings_;
    int number_;
    std::string alias_;
    std::unique_ptr<TrackedStore> store_;
    bool isCursor_;
    bool readOnly_ = false;

    std::string orderName_;
    std::string filterText_;
    std::unique_ptr<RowExpression> filter_;
    bool filterNamesMemo_ = false;  // the filter text mentions a memo field's name
    std::unique_ptr<RowExpression> locateCondition_;

    uint32_t recno_ = 1;
    bool eof_ = true;
    bool bof_ = true;
    bool found_ = false;
    std::optional<OrderEntry> entry_;  // the current row's entry in the current order
    Row stored_;                       // the current row as last read
    Row view_;                         // stored_ plus buffered changes

    Buffering buffering_ = Buffering::None;
    bool pending_ = false;
    std::vector<bool> changed_;
    bool pendingDeleted_ = false;  // the deleted mark was changed in the buffer
    bool bufferLock_ = false;      // pessimistic lock taken by the buffer
    std::set<uint32_t> heldLocks_;
    bool fileLocked_ = false;

    struct Relation {
        int child;  // area number and alias: a closed child is passed over
        std::string alias;
        std::unique_ptr<RowExpression> key;
    };
    [[nodiscard]] Status moveChildren();
    std::vector<Relation> relations_;
    bool movingChildren_ = false;  // guards against a relation cycle
};

}  // namespace kelvora::dbf
