#pragma once
// A Qt table model over a work area: rows in the area's order and filter (with the session's
// deleted-row switch), bound and computed columns, per-row colours, sorting by the tag named like
// a column's field, editing through the area, and the 5-second refresh of shared tables.
//
// Rows are fetched by the visible range, never the whole table:
// - Direct rows: in record order with no filter and deleted rows shown, view row r is record r+1,
//   so the row count is the record count and any row is read on its own.
// - Walked rows: otherwise the view row of a record is only known by walking the area's
//   navigation (skip) from a known anchor. The model keeps the record numbers of the rows walked
//   so far, a prefix of the order, and offers more through canFetchMore/fetchMore as the view
//   scrolls towards the end; the row count is the walked prefix, refined lazily, and nothing
//   counts the filtered rows on open.
//   Far jumps: when code puts the pointer on a record more than kFarWalk rows (or kFarWalkMs of
//   walking) beyond the walked prefix (the last row, a row found by seek), the walked rows start
//   again as a run of the order around that record; scrolling to the run's top fetches the rows
//   before it (fetchEarlier). The scroll bar then spans the run, not the whole table.
// - Given rows: a row source may name the records to show instead (a handful found through an
//   index, in the order to show); it is asked again at every reload and refresh.
// In both cases the cell data of a window of rows around the last row asked for is cached; data()
// reads rows straight from the area's store by record number, so painting never moves the pointer.
// Walks save and restore the area's pointer and the session's selected area, and are skipped
// while the area holds buffered changes (a move would commit them).
//
// Refresh (refreshRows, driven by GridRefresher every 5 seconds for shared tables, and called by
// code that wants the grid repainted): the cached window is dropped and read again when painted;
// direct rows pick up appended records; walked rows walk the cached window again from the anchor
// before it, and when the records there changed (rows left or joined the filter or moved in the
// order) the rows from the window on are replaced and the rest is walked again on demand.
// Computed columns and colours are evaluated when a row enters the cache, so they are as fresh as
// the last refresh.
//
// Text is decoded from the table's bytes with the grid's code page here, at the UI boundary.

#include <QAbstractTableModel>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/dbf/session.h"
#include "platform/os/code_page.h"
#include "platform/ui/grid_column.h"

namespace kelvora::ui {

class TableGridModel final : public QAbstractTableModel {
    Q_OBJECT
  public:
    static constexpr int kWindowRows = 96;              // cached around the last row asked for
    static constexpr int kWalkBatch = 64;               // rows walked per fetchMore
    static constexpr int kFirstWalk = kWindowRows / 4;  // rows walked when the rows are read anew
    // To reach a record beyond the walked rows, at most this many rows or this long is walked
    // before a new run around it starts instead (a sparse filter makes each row costly).
    static constexpr int kFarWalk = 16 * kWalkBatch;
    static constexpr int kFarWalkMs = 5;

    // The records to show, in order, or nullopt to walk the area as usual.
    using RowSource = std::function<std::optional<std::vector<uint32_t>>()>;

    // A numeric cell's number as exact decimal text ("60.05"): editors take amounts from it, as
    // the edit role's double would not keep them exact.
    static constexpr int kDecimalTextRole = Qt::UserRole + 1;

    // `area` belongs to `session` (or at least shares its settings); both outlive the model.
    TableGridModel(dbf::Session& session, dbf::WorkArea& area, std::vector<GridColumn> columns,
                   os::CodePage codePage = os::CodePage::Windows1252, QObject* parent = nullptr);

    void setRowColours(ColourRow colours);
    // The background of a column's header (an empty QVariant: the style's own).
    void setHeaderColours(std::function<QVariant(int column)> colours) {
        headerColours_ = std::move(colours);
    }
    // Takes effect at the next reload or refresh.
    void setRowSource(RowSource source) { rowSource_ = std::move(source); }
    [[nodiscard]] dbf::WorkArea& area() noexcept { return area_; }
    [[nodiscard]] const std::vector<GridColumn>& gridColumns() const noexcept { return columns_; }
    // Whether view rows map straight to record numbers (see above).
    [[nodiscard]] bool directRows() const noexcept { return direct_; }
    // The bound field of a column, nullptr for a computed column.
    [[nodiscard]] const dbf::ColumnInfo* fieldInfo(int column) const;

    // Starts again from the area's current order, filter and deleted switch (after code changed
    // one of them).
    void reload();

    // ---- the current row and the record pointer ----
    [[nodiscard]] std::optional<uint32_t> recnoAt(int row) const;
    // The view row of a record; walks further when it lies beyond the rows walked so far, so the
    // cost is its position in the order. nullopt when the record is not shown.
    [[nodiscard]] std::optional<int> rowOf(uint32_t recno);
    // The view row of the area's record pointer (nullopt at EOF or on a hidden row).
    [[nodiscard]] std::optional<int> pointerRow();
    // Moves the record pointer to the row's record (the user chose that row).
    [[nodiscard]] dbf::Status moveToRow(int row);

    // Whether rows before the first walked row exist (a run that does not start at the top), and
    // fetching a batch of them; the number of rows put in front.
    [[nodiscard]] bool canFetchEarlier() const;
    int fetchEarlier();
    // Counts the times the rows were read anew (a reload, a new run around a record), so a caller
    // can tell a refresh would only read them again.
    [[nodiscard]] uint64_t rowsReadAnew() const noexcept { return readAnew_; }

    // ---- sorting ----
    // Sets the area's order to the tag named like the column's field (any case), keeping the
    // pointer on its row. Refused (InvalidArgument "Cannot sort on this column!") for computed
    // columns; NotFound when the field has no tag.
    [[nodiscard]] dbf::Status sortByColumn(int column);
    // Whether the column's field has a tag of its name (such headers are marked as sortable).
    [[nodiscard]] bool sortable(int column) const;

    // ---- refresh of shared tables ----
    [[nodiscard]] bool sharedTable() { return area_.store().shared(); }
    // Drops the cached rows and re-reads what the view shows: other stations' changes, appended
    // rows, rows that left or joined the filter around the window. Leaves the pointer and the
    // selected area as they were.
    void refreshRows();

    // QAbstractTableModel
    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    [[nodiscard]] bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    void sort(int column, Qt::SortOrder order) override;

  signals:
    // sort() from a header click could not sort (the order stays): the message to show. The main
    // window shows it for every refusal; the selection grid ignores a field without a tag, which
    // the column tells apart (gridColumns()[column].computed()).
    void sortRefused(int column, const QString& message);
    // reload() is done; emitted after the reset so that slots may already ask for rows.
    void reloaded();
    // refreshRows() has re-read the rows (views put their current row back on the pointer).
    void refreshed();

  private:
    struct CachedRow {
        uint32_t recno = 0;
        dbf::Row row;
        std::vector<QVariant> computed;  // per column; null for bound columns
        GridColours colours;
    };

    void resetRows();  // the row mapping, inside a model reset
    [[nodiscard]] bool walkingAllowed() const;
    // Up to `count` shown records after `anchor` (0: from the top); sets `reachedEnd`.
    [[nodiscard]] std::vector<uint32_t> walk(uint32_t anchor, int count, bool& reachedEnd);
    // Up to `count` shown records before `anchor`, in order; sets `reachedTop`.
    [[nodiscard]] std::vector<uint32_t> walkBack(uint32_t anchor, int count, bool& reachedTop);
    [[nodiscard]] bool shownRecord(uint32_t recno);
    // The walked rows as a run of the order around `recno`; false when the record is not shown.
    bool reanchor(uint32_t recno);
    void appendWalked(int count);
    [[nodiscard]] const CachedRow* cachedRow(int row) const;
    void fillWindow(int row) const;
    [[nodiscard]] bool readRow(uint32_t recno, dbf::Row& out) const;
    [[nodiscard]] QVariant display(const GridColumn& column, int field,
                                   const dbf::Value& value) const;
    [[nodiscard]] int fieldOf(int column) const;
    [[nodiscard]] std::optional<std::string> tagOf(int column) const;
    void refreshDirect();
    void refreshWalked();
    void dropWindow() const;

    dbf::Session& session_;
    dbf::WorkArea& area_;
    std::vector<GridColumn> columns_;
    std::vector<int> fields_;  // per column: field position or -1
    os::CodePage codePage_;
    ColourRow colours_;
    std::function<QVariant(int column)> headerColours_;

    bool direct_ = true;
    uint32_t directCount_ = 0;
    std::vector<uint32_t> walked_;  // walked rows: record numbers of view rows 0..n-1
    bool walkedAll_ = false;
    bool runFromTop_ = true;  // walked_ starts at the first row of the order
    bool givenRows_ = false;  // walked_ came from the row source
    uint64_t readAnew_ = 0;
    RowSource rowSource_;
    bool changing_ = false;

    // The cache is filled from const data(): it is a memo of what the store holds.
    mutable int windowFirst_ = 0;
    mutable std::vector<CachedRow> window_;
};

}  // namespace kelvora::ui
