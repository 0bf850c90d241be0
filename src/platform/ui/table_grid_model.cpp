#include "platform/ui/table_grid_model.h"

#include <QDate>
#include <QElapsedTimer>
#include <algorithm>

#include "platform/ui/grid_pointer_keeper.h"
#include "platform/ui/number_mask.h"

namespace kelvora::ui {
namespace {

const char* const kCannotSort = "Cannot sort on this column!";

// Decides two things: whether display() uses the field's decimals, and whether setData() parses
// input as a number. A numeric value in a field of another type is shown with 0 places.
bool isNumeric(char type) {
    return type == 'N' || type == 'F' || type == 'I' || type == 'Y' || type == 'B';
}

}  // namespace

TableGridModel::TableGridModel(dbf::Session& session, dbf::WorkArea& area,
                               std::vector<GridColumn> columns, os::CodePage codePage,
                               QObject* parent)
    : QAbstractTableModel(parent),
      session_(session),
      area_(area),
      columns_(std::move(columns)),
      codePage_(codePage) {
    // Positions are looked up once and fields_ stays parallel to columns_, so painting needs no
    // search by name.
    for (const GridColumn& c : columns_) {
        fields_.push_back(c.computed() ? -1 : dbf::findColumn(area_.columns(), c.field));
    }
    // No view can be attached yet, so this needs no model reset around it. No row source is set at
    // this point either, so construction ends in direct or walked rows.
    resetRows();
}

void TableGridModel::setRowColours(ColourRow colours) {
    colours_ = std::move(colours);
    // Colours are stored with the cached rows, so the old ones would stay on screen if the window
    // were kept.
    dropWindow();
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TableGridModel::reload() {
    // Slots of modelReset (the model tester's among them) must not start an insertion while the
    // reset is still being announced.
    changing_ = true;
    beginResetModel();
    resetRows();
    endResetModel();
    changing_ = false;
    emit reloaded();
}

// Tries the row source first, then direct rows, then a first walk. When a walk is needed but the
// area holds buffered changes, the model stays empty with walkedAll_ false, so fetchMore can start
// from the top once they are gone.
void TableGridModel::resetRows() {
    ++readAnew_;
    dropWindow();
    // All three conditions are needed for row r to be record r+1. With record 2 deleted and
    // hidden, for example, row 1 would be record 3.
    direct_ = area_.orderName().empty() && area_.filterText().empty() &&
              !session_.settingsView().hideDeleted;
    walked_.clear();
    walkedAll_ = false;
    runFromTop_ = true;
    givenRows_ = false;
    directCount_ = 0;
    if (rowSource_) {
        // An empty list is a valid answer and shows no rows; nullopt falls through to the usual
        // mapping.
        if (std::optional<std::vector<uint32_t>> given = rowSource_()) {
            direct_ = false;
            givenRows_ = true;
            walked_ = std::move(*given);
            // The list is complete by definition, which keeps canFetchMore from walking the area
            // behind it.
            walkedAll_ = true;
            return;
        }
    }
    if (direct_) {
        auto count = area_.recordCount();
        // A count that cannot be read gives an empty grid; a later refresh picks the rows up
        // through refreshDirect.
        directCount_ = count ? *count : 0;
    } else if (walkingAllowed()) {
        bool end = false;
        walked_ = walk(0, kFirstWalk, end);  // a screenful or two; the view fetches more
        walkedAll_ = end;
    }
}

// walk and walkBack do not ask this themselves, so a caller has to check it before moving the
// pointer.
bool TableGridModel::walkingAllowed() const {
    return !area_.hasPendingChanges();
}

// The anchor itself is left out of the result, so the last known row can be passed to get the rows
// that follow it.
std::vector<uint32_t> TableGridModel::walk(uint32_t anchor, int count, bool& reachedEnd) {
    std::vector<uint32_t> out;
    PointerKeeper keep(session_, area_);
    dbf::Status s = anchor == 0 ? area_.goTop() : area_.goTo(anchor);
    if (s && anchor != 0) s = area_.skip(1);
    while (s && !area_.eof() && static_cast<int>(out.size()) < count) {
        out.push_back(area_.recno());
        // No skip follows the last wanted row, so a batch that fills up exactly on the final
        // record leaves reachedEnd false. With 24 shown rows and a count of 24, the next walk
        // returns nothing and reports the end then.
        if (static_cast<int>(out.size()) < count) s = area_.skip(1);
    }
    // A row that cannot be read ends the walk rather than retrying it on every scroll.
    reachedEnd = !s || area_.eof();
    return out;
}

// As with walk, a batch that is filled completely leaves reachedTop false even if it ends on the
// first row; the next call finds nothing and sets it. A failed skip counts as the top, so
// scrolling does not retry it.
std::vector<uint32_t> TableGridModel::walkBack(uint32_t anchor, int count, bool& reachedTop) {
    std::vector<uint32_t> out;
    PointerKeeper keep(session_, area_);
    dbf::Status s = area_.goTo(anchor);
    reachedTop = false;
    while (s && static_cast<int>(out.size()) < count) {
        s = area_.skip(-1);
        if (!s || area_.bof()) {
            reachedTop = true;
            break;
        }
        out.push_back(area_.recno());
    }
    // Rows were collected nearest first. In the order 3, 7, 9 with anchor 9 the loop gathers 7, 3
    // and the caller gets 3, 7.
    std::reverse(out.begin(), out.end());
    return out;
}

// Tests one record against the deleted switch and the filter without walking. goTo can land on a
// hidden record, so a successful move proves nothing by itself.
bool TableGridModel::shownRecord(uint32_t recno) {
    PointerKeeper keep(session_, area_);
    if (!area_.goTo(recno) || area_.eof()) return false;
    if (session_.settingsView().hideDeleted && area_.deleted()) return false;
    if (area_.filterText().empty()) return true;
    auto shown = area_.evaluate(area_.filterText());
    // A filter that fails or does not yield a logical value hides the record; pointerRow applies
    // the same rule.
    return shown && shown->type() == dbf::ValueType::Logical && shown->logical();
}

// On refusal the present rows stay untouched. The record is tested first because a run built
// around a hidden one would contain a row the view must not show.
bool TableGridModel::reanchor(uint32_t recno) {
    if (direct_ || givenRows_ || changing_ || !walkingAllowed() || !shownRecord(recno))
        return false;
    // A screenful or two around the record; more comes as the view scrolls either way.
    bool top = false;
    // Both walks finish before the reset begins, so the old mapping stays valid while they run.
    // They take up to 24 rows before and 47 after, which with the record itself makes 72 at most.
    std::vector<uint32_t> rows = walkBack(recno, kWindowRows / 4, top);
    bool end = false;
    const std::vector<uint32_t> after = walk(recno, kWindowRows / 2 - 1, end);
    rows.push_back(recno);
    rows.insert(rows.end(), after.begin(), after.end());
    changing_ = true;
    beginResetModel();
    dropWindow();
    walked_ = std::move(rows);
    ++readAnew_;
    runFromTop_ = top;
    walkedAll_ = end;
    endResetModel();
    changing_ = false;
    return true;
}

// walked_ must not be empty because its first record is the anchor for walking back.
bool TableGridModel::canFetchEarlier() const {
    return !direct_ && !givenRows_ && !runFromTop_ && !walked_.empty() && !changing_ &&
           walkingAllowed();
}

int TableGridModel::fetchEarlier() {
    if (!canFetchEarlier()) return 0;
    bool top = false;
    const std::vector<uint32_t> before = walkBack(walked_.front(), kWalkBatch / 2, top);
    // Stored even when no rows came, so that canFetchEarlier stops offering more once the top is
    // known.
    runFromTop_ = top;
    if (before.empty()) return 0;
    const int n = static_cast<int>(before.size());
    changing_ = true;
    beginInsertRows({}, 0, n - 1);
    // The known rows move down by n, so cached positions would now name the wrong records.
    dropWindow();
    walked_.insert(walked_.begin(), before.begin(), before.end());
    endInsertRows();
    changing_ = false;
    return n;
}

void TableGridModel::appendWalked(int count) {
    // Views ask for more from their rowsInserted handlers; one change at a time.
    if (direct_ || walkedAll_ || changing_ || !walkingAllowed()) return;
    bool end = false;
    // With nothing walked yet the anchor is 0, which starts at the top of the order.
    std::vector<uint32_t> more = walk(walked_.empty() ? 0 : walked_.back(), count, end);
    if (!more.empty()) {
        const int first = static_cast<int>(walked_.size());
        changing_ = true;
        beginInsertRows({}, first, first + static_cast<int>(more.size()) - 1);
        // Appending leaves existing row numbers alone, so the cached window can stay.
        walked_.insert(walked_.end(), more.begin(), more.end());
        walkedAll_ = end;
        endInsertRows();
        changing_ = false;
    } else {
        // An empty batch must not reach beginInsertRows, which needs last >= first. The end is
        // still recorded, or the view would keep asking.
        walkedAll_ = end;
    }
}

// ---- the current row ----

std::optional<uint32_t> TableGridModel::recnoAt(int row) const {
    if (row < 0 || row >= rowCount()) return std::nullopt;
    // Record numbers start at 1 and view rows at 0.
    return direct_ ? static_cast<uint32_t>(row) + 1 : walked_[static_cast<size_t>(row)];
}

std::optional<int> TableGridModel::rowOf(uint32_t recno) {
    // 0 is not a record number; walk uses it to mean the top of the order.
    if (recno == 0) return std::nullopt;
    if (direct_) {
        if (recno > directCount_) refreshDirect();  // appended since the count was read
        if (recno > directCount_) return std::nullopt;
        return static_cast<int>(recno - 1);
    }
    size_t searched = 0;
    const size_t known = walked_.size();
    QElapsedTimer walking;
    walking.start();
    for (;;) {
        // Each pass searches just the rows added by the previous one; appendWalked adds at the
        // back, so earlier positions still hold.
        const auto from = walked_.begin() + static_cast<std::ptrdiff_t>(searched);
        if (auto it = std::find(from, walked_.end(), recno); it != walked_.end()) {
            return static_cast<int>(it - walked_.begin());
        }
        searched = walked_.size();
        // A given list is complete, and without permission to walk nothing further can be learned.
        if (givenRows_ || !walkingAllowed()) return std::nullopt;
        // Far beyond what is known, or before a run that does not start at the top: a new run
        // around the record costs a few batches instead of every row up to it.
        const bool far =
            searched - known >= static_cast<size_t>(kFarWalk) || walking.elapsed() >= kFarWalkMs;
        if (far || !runFromTop_ || walkedAll_) {
            // The whole order is known and the record is not in it, so a new run could not find it
            // either.
            if (walkedAll_ && runFromTop_) return std::nullopt;
            if (!reanchor(recno)) return std::nullopt;
            // The run has replaced walked_, so the position is searched anew; it is the number of
            // rows found before the record, 24 at most.
            auto it = std::find(walked_.begin(), walked_.end(), recno);
            if (it == walked_.end()) return std::nullopt;
            return static_cast<int>(it - walked_.begin());
        }
        appendWalked(kWalkBatch);
    }
}

std::optional<int> TableGridModel::pointerRow() {
    if (area_.eof()) return std::nullopt;
    // goTo() may have placed the pointer on a row the view hides; finding that out by walking
    // would read every row, so it is asked of the row itself.
    if (session_.settingsView().hideDeleted && area_.deleted()) return std::nullopt;
    if (!area_.filterText().empty()) {
        auto shown = area_.evaluate(area_.filterText());
        if (!shown || shown->type() != dbf::ValueType::Logical || !shown->logical()) {
            return std::nullopt;
        }
    }
    return rowOf(area_.recno());
}

dbf::Status TableGridModel::moveToRow(int row) {
    const auto recno = recnoAt(row);
    if (!recno) return {dbf::ErrorCode::InvalidArgument, "no such row"};
    // A move would commit buffered changes, so choosing the row the pointer is already on must not
    // call goTo.
    if (!area_.eof() && area_.recno() == *recno) return {};
    return area_.goTo(*recno);
}

// ---- sorting ----

std::optional<std::string> TableGridModel::tagOf(int column) const {
    if (fieldOf(column) < 0) return std::nullopt;
    // Both names are compared in upper case, but the tag's own spelling is returned for setOrder.
    const std::string wanted = dbf::upperAscii(columns_[static_cast<size_t>(column)].field);
    for (const dbf::TagInfo& tag : area_.store().tags()) {
        if (dbf::upperAscii(tag.name) == wanted) return tag.name;
    }
    return std::nullopt;
}

bool TableGridModel::sortable(int column) const {
    return tagOf(column).has_value();
}

dbf::Status TableGridModel::sortByColumn(int column) {
    if (fieldOf(column) < 0) return {dbf::ErrorCode::InvalidArgument, kCannotSort};
    const std::optional<std::string> tag = tagOf(column);
    if (!tag) return {dbf::ErrorCode::NotFound, kCannotSort};
    // When the order cannot be set, the rows and the cache stay as they are.
    if (dbf::Status s = area_.setOrder(*tag); !s) return s;
    reload();
    return {};
}

void TableGridModel::sort(int column, Qt::SortOrder) {
    // The tag decides the direction; a header click only chooses the tag.
    if (dbf::Status s = sortByColumn(column); !s) {
        emit sortRefused(column, QString::fromStdString(s.message()));
    }
}

// ---- refresh ----

void TableGridModel::refreshRows() {
    // A refresh that arrives while another change is being announced is skipped, not queued.
    if (changing_) return;
    if (rowSource_ || givenRows_) {
        std::optional<std::vector<uint32_t>> given =
            rowSource_ ? rowSource_() : std::optional<std::vector<uint32_t>>();
        // A reset is needed when the source starts or stops naming rows, when it was removed, or
        // when its list differs. An equal list keeps the mapping, so the view is spared a reset.
        if (given.has_value() != givenRows_ || (given && *given != walked_)) {
            changing_ = true;
            beginResetModel();
            // resetRows asks the source again, and that second answer is the one shown.
            resetRows();
            endResetModel();
            changing_ = false;
            emit refreshed();
            return;
        }
    }
    changing_ = true;
    if (givenRows_) {
        // the same rows: only their contents are read again
    } else if (direct_) {
        refreshDirect();
    } else {
        refreshWalked();
    }
    changing_ = false;
    // Dropped after refreshWalked, which needs the window's position and size to know which rows
    // to check.
    dropWindow();
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit refreshed();
}

void TableGridModel::refreshDirect() {
    auto count = area_.recordCount();
    if (!count) return;
    // Growth from 10 to 13 records announces rows 10 to 12. An unreadable count has already
    // returned above and leaves the rows alone.
    if (*count > directCount_) {
        beginInsertRows({}, static_cast<int>(directCount_), static_cast<int>(*count) - 1);
        directCount_ = *count;
        endInsertRows();
    } else if (*count < directCount_) {  // packed or zapped meanwhile
        beginResetModel();
        dropWindow();
        directCount_ = *count;
        endResetModel();
    }
}

// Compares the cached part of the order with a fresh walk. With 200 known rows and a window on
// rows 40 to 135, it walks 96 rows after row 39. If they differ, rows 40 to 199 are removed and
// the fresh 96 put in, leaving 136 known.
void TableGridModel::refreshWalked() {
    if (!walkingAllowed()) return;
    const int known = static_cast<int>(walked_.size());
    // The cached window may reach past the known rows, so its start and length are cut to them.
    const int from = window_.empty() ? 0 : std::min(windowFirst_, known);
    const int span = window_.empty() ? std::min(kWindowRows, known - from)
                                     : std::min(static_cast<int>(window_.size()), known - from);
    // True when the checked rows reach the last known one, the place where newly appended records
    // would show up.
    const bool tail = from + span == known;
    // The walk starts after the row before the window; for a run that does not start at the
    // top, the row before it is looked up first.
    uint32_t anchor = from > 0 ? walked_[static_cast<size_t>(from - 1)] : 0;
    if (from == 0 && !runFromTop_ && !walked_.empty()) {
        bool top = false;
        const std::vector<uint32_t> before = walkBack(walked_.front(), 1, top);
        if (before.empty())
            runFromTop_ = true;
        else
            anchor = before.front();
    }
    // At the end of what is known, look a little further for rows that joined the view (more
    // come through fetchMore as the view scrolls).
    bool end = false;
    // At the tail 16 extra rows are requested; getting more than span back means that rows have
    // joined.
    const std::vector<uint32_t> fresh = walk(anchor, span + (tail ? kWalkBatch / 4 : 0), end);
    // The length test comes first because std::equal would read past the end of a shorter fresh.
    const bool sameSpan = static_cast<int>(fresh.size()) >= span &&
                          std::equal(fresh.begin(), fresh.begin() + span, walked_.begin() + from);
    if (sameSpan && (!tail || static_cast<int>(fresh.size()) == span)) {
        if (tail) walkedAll_ = walkedAll_ && end;
        return;
    }
    // The order changed around the window: what follows it is walked again when scrolled to.
    if (from < known) {
        beginRemoveRows({}, from, known - 1);
        walked_.resize(static_cast<size_t>(from));
        // Dropped before endRemoveRows, since slots of rowsRemoved may ask for data and must not
        // get rows that have gone.
        dropWindow();
        endRemoveRows();
    }
    if (!fresh.empty()) {
        beginInsertRows({}, from, from + static_cast<int>(fresh.size()) - 1);
        walked_.insert(walked_.end(), fresh.begin(), fresh.end());
        endInsertRows();
    }
    // After a full batch this is false, which lets canFetchMore offer the removed remainder again.
    walkedAll_ = end;
}

// ---- cache ----

void TableGridModel::dropWindow() const {
    window_.clear();
    windowFirst_ = 0;
}

// The pointer leads into window_ and is valid until the next fill or drop, so it must not be kept.
// A row outside the model gives nullptr.
const TableGridModel::CachedRow* TableGridModel::cachedRow(int row) const {
    if (row < windowFirst_ || row >= windowFirst_ + static_cast<int>(window_.size())) {
        fillWindow(row);
    }
    const int i = row - windowFirst_;
    if (i < 0 || i >= static_cast<int>(window_.size())) return nullptr;
    return &window_[static_cast<size_t>(i)];
}

void TableGridModel::fillWindow(int row) const {
    dropWindow();
    const int total = rowCount();
    if (row < 0 || row >= total) return;
    // More rows below than above: views mostly scroll down.
    windowFirst_ = std::max(0, row - kWindowRows / 4);
    // Row 200 of 1000 caches rows 176 to 271; near the end the window is simply shorter.
    const int last = std::min(total, windowFirst_ + kWindowRows);
    window_.reserve(static_cast<size_t>(last - windowFirst_));
    for (int r = windowFirst_; r < last; ++r) {
        CachedRow cached;
        cached.recno = *recnoAt(r);
        // A row that cannot be read is shown blank, with one value per field so that positions
        // still match fields_.
        if (!readRow(cached.recno, cached.row)) {
            cached.row.values.clear();
            for (const dbf::ColumnInfo& c : area_.columns()) {
                cached.row.values.push_back(dbf::blankValue(c));
            }
        }
        // Built once the values are final, so computed cells and colours work from the same data
        // as the bound cells.
        const GridRow view{cached.recno, cached.row, area_.columns()};
        // Sized for all columns, so data() can index it by column number; bound columns, and
        // computed ones without a function, keep a null entry.
        cached.computed.resize(columns_.size());
        for (size_t c = 0; c < columns_.size(); ++c) {
            if (columns_[c].computed() && columns_[c].compute) {
                cached.computed[c] = columns_[c].compute(view);
            }
        }
        if (colours_) cached.colours = colours_(view);
        window_.push_back(std::move(cached));
    }
}

bool TableGridModel::readRow(uint32_t recno, dbf::Row& out) const {
    // The current row may hold buffered changes only the area knows about.
    if (!area_.eof() && area_.recno() == recno && area_.hasPendingChanges()) {
        out = area_.row();
        return true;
    }
    return static_cast<bool>(area_.store().read(recno, out));
}

const dbf::ColumnInfo* TableGridModel::fieldInfo(int column) const {
    const int field = fieldOf(column);
    return field < 0 ? nullptr : &area_.columns()[static_cast<size_t>(field)];
}

// A column out of range answers -1 like a computed one, so callers need a single test.
int TableGridModel::fieldOf(int column) const {
    if (column < 0 || column >= static_cast<int>(fields_.size())) return -1;
    return fields_[static_cast<size_t>(column)];
}

// ---- QAbstractTableModel ----

int TableGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return direct_ ? static_cast<int>(directCount_) : static_cast<int>(walked_.size());
}

int TableGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TableGridModel::display(const GridColumn& column, int field,
                                 const dbf::Value& value) const {
    const dbf::ColumnInfo& info = area_.columns()[static_cast<size_t>(field)];
    switch (value.type()) {
        case dbf::ValueType::Character: {
            QString text = os::decodeText(value.bytes(), codePage_);
            // Trailing spaces are dropped as padding, except in memo text, which is shown as
            // stored.
            if (info.type != 'M') {
                while (text.endsWith(QLatin1Char(' ')))
                    text.chop(1);
            }
            return text;
        }
        case dbf::ValueType::Numeric: {
            const int places = isNumeric(info.type) ? info.decimals : 0;
            // An exact decimal is preferred so that digits do not pass through a double. A double
            // that cannot be converted leaves this empty and is formatted directly below.
            const auto exact = value.isExact() ? std::optional<dbf::Decimal>(value.decimal())
                                               : dbf::Decimal::fromDouble(value.number());
            // A mask that parses takes precedence over the field's decimals; otherwise 3.5 with 2
            // places comes out as 3.50 on the last path.
            if (auto mask = NumberMask::parse(column.numberMask))
                return exact ? mask->format(*exact) : mask->format(value.number());
            if (exact) return QString::fromLatin1(exact->text(places));
            return QString::number(value.number(), 'f', places);
        }
        case dbf::ValueType::Date:
            // An empty date gives empty text; a real one is passed as a QDate, so the view's
            // delegate chooses the format.
            return value.date().empty() ? QVariant(QString())
                                        : QVariant(QDate::fromJulianDay(value.date().jd));
        case dbf::ValueType::Logical:
            return value.logical() ? QStringLiteral(".T.") : QStringLiteral(".F.");
        case dbf::ValueType::DateTime: {
            const dbf::DateTime t = value.dateTime();
            if (t.empty()) return QString();
            return QDateTime(QDate::fromJulianDay(t.jd), QTime::fromMSecsSinceStartOfDay(t.msec));
        }
        case dbf::ValueType::Null:
            // A null value leaves the switch and gives an invalid QVariant, which paints as an
            // empty cell.
            break;
    }
    return {};
}

QVariant TableGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const CachedRow* cached = cachedRow(index.row());
    if (!cached) return {};
    const auto c = static_cast<size_t>(index.column());
    const GridColumn& column = columns_[c];
    switch (role) {
        case Qt::ForegroundRole:
            return cached->colours.foreground ? QVariant(*cached->colours.foreground) : QVariant();
        case Qt::BackgroundRole:
            return cached->colours.background ? QVariant(*cached->colours.background) : QVariant();
        default:
            break;
    }
    if (column.computed()) {
        return role == Qt::DisplayRole ? cached->computed[c] : QVariant();
    }
    const int field = fields_[c];
    if (field < 0 || static_cast<size_t>(field) >= cached->row.values.size()) return {};
    const dbf::Value& value = cached->row.values[static_cast<size_t>(field)];
    if (column.editor == CellEditor::Password) {
        // Neither the stored hash nor its length ever reaches the screen.
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("******")) : QVariant();
    }
    if (column.editor == CellEditor::Check) {
        if (role != Qt::CheckStateRole) return {};
        const bool on = value.type() == dbf::ValueType::Logical && value.logical();
        return on ? Qt::Checked : Qt::Unchecked;
    }
    if (role == kDecimalTextRole && value.type() == dbf::ValueType::Numeric) {
        const auto exact = value.isExact() ? std::optional<dbf::Decimal>(value.decimal())
                                           : dbf::Decimal::fromDouble(value.number());
        return exact ? QVariant(QString::fromStdString(exact->text())) : QVariant();
    }
    if (role == Qt::EditRole && value.type() == dbf::ValueType::Numeric) return value.number();
    if (role == Qt::DisplayRole || role == Qt::EditRole) return display(column, field, value);
    return {};
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < columnCount()) {
        return columns_[static_cast<size_t>(section)].title;
    }
    if (orientation == Qt::Horizontal && role == Qt::BackgroundRole && headerColours_ &&
        section >= 0 && section < columnCount()) {
        return headerColours_(section);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid()) return f;
    const GridColumn& column = columns_[static_cast<size_t>(index.column())];
    // setData relies on this test: a cell that passes it has a bound field, so its position can
    // index the area's columns.
    if (column.editor == CellEditor::None || area_.readOnly() || fieldOf(index.column()) < 0) {
        return f;
    }
    // A check cell is not editable, so the view toggles it in place and opens no text editor.
    return column.editor == CellEditor::Check ? (f | Qt::ItemIsUserCheckable)
                                              : (f | Qt::ItemIsEditable);
}

// Converts by editor first and by field type second, and returns false before the pointer moves
// when the input does not fit.
bool TableGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) {
        return false;
    }
    const GridColumn& column = columns_[static_cast<size_t>(index.column())];
    const int field = fieldOf(index.column());
    const dbf::ColumnInfo& info = area_.columns()[static_cast<size_t>(field)];
    dbf::Value stored;
    if (column.editor == CellEditor::Check) {
        if (role != Qt::CheckStateRole) return false;
        // Anything but a full check, including a partial one, is stored as false.
        stored = dbf::Value::logical(value.toInt() == Qt::Checked);
    } else if (role != Qt::EditRole) {
        return false;
    } else if (column.editor == CellEditor::Password) {
        if (!column.hashPassword) return false;  // a password is never stored as typed
        const QString typed = value.toString();
        if (typed.isEmpty()) return false;  // nothing typed keeps the stored password
        stored = dbf::Value::character(column.hashPassword(typed));
    } else if (isNumeric(info.type)) {
        // Typed text is read exactly; the field rounds it to its places when it is stored.
        if (value.typeId() == QMetaType::QString) {
            auto exact = dbf::Decimal::parse(value.toString().trimmed().toStdString());
            // Text that is not a number is refused and the stored value stays; this includes an
            // empty entry if the parser rejects it.
            if (!exact) return false;
            stored = dbf::Value::fromDecimal(*exact);
        } else {
            bool ok = false;
            const double n = value.toDouble(&ok);
            if (!ok) return false;
            stored = dbf::Value::number(n);
        }
    } else if (info.type == 'D') {
        // Input that is no valid date stores an empty date, so clearing the editor clears the
        // field.
        const QDate d = value.toDate();
        stored = dbf::Value::date(d.isValid() ? dbf::Date{static_cast<int32_t>(d.toJulianDay())}
                                              : dbf::Date{});
    } else if (info.type == 'L') {
        stored = dbf::Value::logical(value.toBool());
    } else {
        QString text = value.toString();
        // Upper-casing happens on the Unicode text before encoding, so accented letters are
        // converted too.
        if (column.editor == CellEditor::UpperText) text = text.toUpper();
        stored = dbf::Value::character(os::encodeText(text, codePage_));
    }
    // Editing a cell is choosing its row: the pointer goes there and the change goes through the
    // area (buffered or written under its automatic lock).
    if (!moveToRow(index.row())) return false;
    if (!area_.replace(info.name, stored)) return false;
    dropWindow();
    // The whole row is announced because computed cells and colours may depend on the edited
    // field.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    return true;
}

bool TableGridModel::canFetchMore(const QModelIndex& parent) const {
    // Given rows need no test of their own here, as resetRows marks them as completely walked.
    return !parent.isValid() && !direct_ && !walkedAll_ && !changing_ && walkingAllowed();
}

void TableGridModel::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid()) appendWalked(kWalkBatch);
}

}  // namespace kelvora::ui
