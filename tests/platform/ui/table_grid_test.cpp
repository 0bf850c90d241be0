#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>

#include "grid_test_support.h"
#include "platform/ui/busy_guard.h"
#include "platform/ui/grid_delegate.h"
#include "platform/ui/grid_refresher.h"
#include "platform/ui/number_mask.h"
#include "platform/ui/table_grid_model.h"
#include "platform/ui/table_grid_view.h"
#include "platform/ui/text_controls.h"
#include "support/fields.h"

namespace kelvora::ui {
namespace {

using test::CountedArea;

std::vector<GridColumn> itemColumns() {
    // The field is bound as "name" while the table's tag is NAME, so tests that use these columns
    // also rely on names matching without regard to case.
    return {GridColumn::bound(QStringLiteral("Name"), "name"),
            GridColumn::bound(QStringLiteral("Amount"), "AMOUNT"),
            GridColumn::computedColumn(QStringLiteral("Double"), [](const GridRow& r) {
                // Takes AMOUNT from the row itself, so 3.00 gives 6. The column has no field
                // behind it, which is why sorting on it is refused.
                return QVariant(r.field("AMOUNT")->number() * 2);
            })};
}

// Goes through the display role, so it returns the formatted text a user would see, such as
// "3.00", and makes the model load that row into its cache. Several tests call it for that effect
// alone.
QString cell(const QAbstractItemModel& m, int row, int column) {
    return m.data(m.index(row, column), Qt::DisplayRole).toString();
}

// Reads the record from the store by number, which leaves the area's pointer where it is and
// bypasses changes still buffered in the area. The text keeps its padding to the field width, so
// "RING" comes back with six trailing spaces; trim it before comparing with a cell.
std::string nameOf(dbf::WorkArea& area, uint32_t recno) {
    dbf::Row row;
    EXPECT_TRUE(area.store().read(recno, row));
    return row.values[0].bytes();
}

using ::kelvora::testing::trimmed;

// Paints the view once, as the screen would.
void paint(QWidget& w) {
    // Pending layout, scroll and timer events have to run first, or grab() would render the state
    // before them. grab() then paints synchronously, which makes the view ask the model for the
    // rows it shows.
    QCoreApplication::processEvents();
    (void)w.grab();
}

// Gives each test its own empty folder and a session that looks for tables there.
class GridTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        folder_ = dir_.path().toStdString();
        session_.setFolders({folder_});
    }

    // Needs ITEMS to be in the folder already, so call makeItems() first. The check is an EXPECT
    // because GoogleTest's ASSERT macros work only in functions that return void.
    dbf::WorkArea& openItems() {
        auto a = session_.open("ITEMS");
        EXPECT_TRUE(a.ok()) << a.status().message();
        return **a;
    }

    // Declared before the session because members are destroyed in reverse order: the session goes
    // first, and the folder is deleted after it.
    QTemporaryDir dir_;
    std::string folder_;
    dbf::Session session_;
};

// ---- fetching by the visible range ----

class LargeGridTest : public GridTest {
  protected:
    // Runs once for the whole suite, since writing 200,000 rows for each test would be slow. The
    // tests share the table, so they must not change it.
    static void SetUpTestSuite() {
        bigDir_ = new QTemporaryDir;
        test::makeItems(bigDir_->path().toStdString(), kRows, true);
    }
    static void TearDownTestSuite() {
        delete bigDir_;
        bigDir_ = nullptr;
    }
    static constexpr uint32_t kRows = 200000;
    // A pointer rather than an object, so that the folder's life runs exactly from
    // SetUpTestSuite() to TearDownTestSuite().
    static inline QTemporaryDir* bigDir_ = nullptr;
};

TEST_F(LargeGridTest, RecordOrderOpensAndScrollsReadingOnlyShownRows) {
    CountedArea big = test::openCounted(session_, bigDir_->path().toStdString());
    // Drops the reads made by opening the table, so the limits below count the grid's own reads.
    big.store->resetReads();
    TableGridModel model(session_, *big.area, itemColumns());
    // Listens to the model's signals and checks its indexes and row counts after each change; in
    // Fatal mode a broken rule aborts the run.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // In plain record order row r is record r + 1, so the row count is known at once and a row can
    // be fetched without visiting those before it.
    EXPECT_TRUE(model.directRows());
    EXPECT_EQ(model.rowCount(), static_cast<int>(kRows));

    TableGridView view(&model);
    view.resize(500, 400);
    view.show();
    paint(view);
    // Allows two windows, not one per painted cell. The count is taken before the next line
    // because nameOf() reads the store as well.
    EXPECT_LE(big.store->reads(), 2 * TableGridModel::kWindowRows);
    EXPECT_EQ(cell(model, 0, 0).toStdString(), trimmed(nameOf(*big.area, 1)));

    // Far down and back: each jump reads one window, never the rows in between.
    big.store->resetReads();
    view.verticalScrollBar()->setValue(150000);
    paint(view);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    paint(view);
    // Two jumps at two windows each. Reading through the rows in between would cost about 150,000
    // reads for the first jump alone.
    EXPECT_LE(big.store->reads(), 4 * TableGridModel::kWindowRows);
    EXPECT_EQ(cell(model, kRows - 1, 0).toStdString(), trimmed(nameOf(*big.area, kRows)));
}

TEST_F(LargeGridTest, TagOrderWalksOnlyAsFarAsTheViewScrolls) {
    CountedArea big = test::openCounted(session_, bigDir_->path().toStdString());
    ASSERT_TRUE(big.area->setOrder("name"));
    // Puts the pointer on the first record in NAME order, which the last check of this test
    // expects to find there still.
    ASSERT_TRUE(big.area->goTop());
    big.store->resetReads();
    TableGridModel model(session_, *big.area, itemColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // With a tag the record behind row r is found by walking the index, so rows cannot be
    // addressed directly and the model learns them in batches.
    EXPECT_FALSE(model.directRows());
    TableGridView view(&model);
    view.resize(500, 400);
    view.show();
    paint(view);
    // The row count is what has been walked so far, not a count of the table.
    EXPECT_LT(model.rowCount(), 1000);
    // Bounds the cost of opening: under 1,000 reads for a table of 200,000 rows.
    EXPECT_LT(big.store->reads(), 1000);

    // Scrolling to the end of what is known fetches one more batch.
    const int before = model.rowCount();
    big.store->resetReads();
    // Goes to the last row known so far, not to the table's last record; reaching that edge is
    // what asks for the next batch.
    view.scrollToBottom();
    paint(view);
    EXPECT_GT(model.rowCount(), before);
    EXPECT_LT(big.store->reads(), 1000);

    // Rows come in NAME order.
    for (int r = 1; r < model.rowCount(); r += 37) {
        // Compares sampled neighbours, rows 0 and 1, then 37 and 38, and so on. The strict
        // comparison also requires their names to differ.
        EXPECT_LT(cell(model, r - 1, 0), cell(model, r, 0)) << r;
    }
    // The pointer stayed on the top row throughout.
    EXPECT_EQ(big.area->recno(), *model.recnoAt(0));
}

TEST_F(LargeGridTest, FarJumpsStartARunAroundTheRecordAndScrollingUpFetchesWhatCameBefore) {
    CountedArea big = test::openCounted(session_, bigDir_->path().toStdString());
    ASSERT_TRUE(big.area->setOrder("name"));
    ASSERT_TRUE(big.area->goTop());
    TableGridModel model(session_, *big.area, itemColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    TableGridView view(&model);
    view.resize(500, 400);
    view.show();
    paint(view);

    // The last row, as Ctrl+End puts the pointer there: a run around it, not a walk of the table.
    ASSERT_TRUE(big.area->goBottom());
    const uint32_t last = big.area->recno();
    big.store->resetReads();
    view.followPointer();
    paint(view);
    EXPECT_LT(big.store->reads(), 6 * TableGridModel::kFarWalk);
    ASSERT_TRUE(view.currentIndex().isValid());
    EXPECT_EQ(*model.recnoAt(view.currentIndex().row()), last);
    EXPECT_EQ(view.currentIndex().row(), model.rowCount() - 1);
    EXPECT_FALSE(model.canFetchMore({}));
    EXPECT_TRUE(model.canFetchEarlier());

    // Scrolling to the run's top brings the rows before it, in order, and keeps the rows shown.
    const QString firstShown = cell(model, 0, 0);
    const int before = model.rowCount();
    view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    paint(view);
    paint(view);
    EXPECT_GT(model.rowCount(), before);
    const int added = model.rowCount() - before;
    EXPECT_EQ(cell(model, added, 0), firstShown);
    EXPECT_EQ(view.verticalScrollBar()->value(), added);
    for (int r = 1; r < model.rowCount(); r += 17)
        EXPECT_LE(cell(model, r - 1, 0), cell(model, r, 0)) << r;

    // Back to the first row (Ctrl+Home): the run starts at the top again.
    ASSERT_TRUE(big.area->goTop());
    view.followPointer();
    EXPECT_EQ(view.currentIndex().row(), 0);
    EXPECT_FALSE(model.canFetchEarlier());
    EXPECT_EQ(big.area->recno(), *model.recnoAt(0));
}

TEST_F(GridTest, ARowSourceNamesTheRowsWhileItHasAnAnswer) {
    test::makeItems(folder_, 50, true);
    dbf::WorkArea& area = openItems();
    ASSERT_TRUE(area.setOrder("NAME"));
    ASSERT_TRUE(area.goTop());
    // Captured by reference below, so the test changes the source's answer by assigning to it. A
    // list, even a short one, replaces the area's rows; an empty optional hands the choice back to
    // the area.
    std::optional<std::vector<uint32_t>> given = std::vector<uint32_t>{7, 3};
    TableGridModel model(session_, area, itemColumns());
    model.setRowSource([&] { return given; });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.reload();
    ASSERT_EQ(model.rowCount(), 2);
    // The source's order is kept as given, 7 before 3, although the area is ordered by NAME.
    EXPECT_EQ(model.recnoAt(0), std::optional<uint32_t>(7));
    EXPECT_FALSE(model.canFetchMore({}));
    // Record 20 is in the table of 50 but not in the list, so it has no row. The list is complete,
    // which is also why nothing more can be fetched.
    EXPECT_EQ(model.rowOf(20), std::nullopt);
    // The refresh asks again: other rows, then no answer (the area's rows again).
    given = std::vector<uint32_t>{9};
    model.refreshRows();
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.recnoAt(0), std::optional<uint32_t>(9));
    // Leaves the optional empty, which differs from an empty list: it means the source has no
    // answer.
    given.reset();
    model.refreshRows();
    EXPECT_GT(model.rowCount(), 1);
    EXPECT_EQ(cell(model, 0, 0).toStdString(), trimmed(nameOf(area, area.recno())));
}

// ---- order and filter ----

TEST_F(GridTest, RowsFollowTheAreasOrderFilterAndDeletedSwitch) {
    test::makeItems(folder_, 300, true);
    dbf::WorkArea& area = openItems();
    double limit = 90;
    // The filter's m.limit arrives here without its prefix, and the name is upper-cased before
    // comparing because the filter writes it in lower case. `limit` is captured by reference, so a
    // later assignment changes what the filter sees.
    session_.setVariableResolver([&](std::string_view name) -> std::optional<dbf::Value> {
        if (dbf::upperAscii(name) == "LIMIT") return dbf::Value::number(limit);
        return std::nullopt;
    });
    ASSERT_TRUE(area.setFilter("AMOUNT >= m.limit"));
    TableGridModel model(session_, area, itemColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // Works out the answer without the model, by reading all 300 records from the store in record
    // order. It can be compared with shown() only while the area has no tag set.
    auto expected = [&](bool hideDeleted) {
        std::vector<uint32_t> out;
        for (uint32_t r = 1; r <= 300; ++r) {
            dbf::Row row;
            EXPECT_TRUE(area.store().read(r, row));
            if (row.values[1].number() >= limit && !(hideDeleted && row.deleted)) out.push_back(r);
        }
        return out;
    };
    // Fetches until the walk is finished, since rowCount() covers only the rows found so far, then
    // lists the record behind each row.
    auto shown = [&] {
        while (model.canFetchMore({}))
            model.fetchMore({});
        std::vector<uint32_t> out;
        for (int r = 0; r < model.rowCount(); ++r)
            out.push_back(*model.recnoAt(r));
        return out;
    };
    EXPECT_EQ(shown(), expected(false));

    // The filter reads the variable afresh: a new limit shows other rows after a reload, and
    // after the shared-table refresh without one (the filter follows the program's state).
    limit = 97;
    model.reload();
    EXPECT_EQ(shown(), expected(false));
    // Lower than 97, so rows that the last reload left out have to come back. No reload is called
    // this time: the tick must notice by itself.
    limit = 95;
    (void)cell(model, 0, 0);
    GridRefresher refresher;
    refresher.add(&model);
    refresher.tick();
    EXPECT_EQ(shown(), expected(false));

    // Deleted rows leave the view when the session hides them.
    ASSERT_TRUE(area.goTo(*model.recnoAt(1)));
    // The record was taken from the rows shown, so it passes the filter, and its deletion is the
    // one thing that can remove it.
    ASSERT_TRUE(area.deleteRow());
    session_.settings().hideDeleted = true;
    model.reload();
    EXPECT_EQ(shown(), expected(true));
    // Switched back because the next check expects all 300 rows, with the deleted one among them.
    session_.settings().hideDeleted = false;

    // A tag order without a filter: every row, in key order.
    ASSERT_TRUE(area.setFilter(""));
    ASSERT_TRUE(area.setOrder("AMOUNT"));
    model.reload();
    const std::vector<uint32_t> rows = shown();
    ASSERT_EQ(rows.size(), 300u);
    for (size_t i = 1; i < rows.size(); ++i) {
        // Compared as numbers, since as text "10.00" would come before "9.00". Equal neighbours
        // are allowed because a key may repeat.
        EXPECT_LE(cell(model, int(i - 1), 1).toDouble(), cell(model, int(i), 1).toDouble());
    }
}

TEST_F(GridTest, ComputedColumnsColoursAndTextDecodedFromTheCodePage) {
    test::makeItems(folder_, 5, false);
    dbf::WorkArea& area = openItems();
    ASSERT_TRUE(area.goTo(2));
    // Stored as single bytes: E9 has to be shown as é and 80 as the euro sign, as in Windows-1252.
    // Read as Latin-1, 80 would become a control character.
    ASSERT_TRUE(area.replace("NAME", dbf::Value::character("Caf\xE9 \x80")));
    TableGridModel model(session_, area, itemColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Called with the row, not the cell, so one rule colours every column. A colour left unset
    // gives no background at all, which the check on record 1, an inactive one, relies on.
    model.setRowColours([](const GridRow& r) {
        GridColours c;
        if (r.field("ACTIVE")->logical()) c.background = QColor(192, 192, 192);
        return c;
    });
    EXPECT_EQ(cell(model, 1, 0), QStringLiteral(u"Caf\u00e9 \u20ac"));
    // Row 2 is record 3, whose amount is 3.00; the computed column next to it doubles that to 6.
    EXPECT_EQ(cell(model, 2, 1), QStringLiteral("3.00"));
    EXPECT_EQ(model.data(model.index(2, 2), Qt::DisplayRole).toDouble(), 6.0);
    EXPECT_EQ(model.data(model.index(1, 0), Qt::BackgroundRole).value<QColor>(),
              QColor(192, 192, 192));  // record 2 is active
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::BackgroundRole).isValid());
}

// ---- the current row and the record pointer ----

TEST_F(GridTest, CurrentRowAndRecordPointerAreOne) {
    test::makeItems(folder_, 1000, true);
    dbf::WorkArea& area = openItems();
    ASSERT_TRUE(area.setOrder("NAME"));
    ASSERT_TRUE(area.goTop());
    TableGridModel model(session_, area, itemColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    TableGridView view(&model);
    view.resize(400, 300);
    view.show();
    paint(view);

    // The user picks a row: the pointer goes to its record.
    view.setCurrentIndex(model.index(5, 1));
    EXPECT_EQ(area.recno(), *model.recnoAt(5));

    // Code moves the pointer far beyond the rows walked so far: the grid follows it.
    ASSERT_LT(model.rowCount(), 1000);
    // Puts the pointer on a record the model has not reached, so its row cannot be found among
    // those already known.
    ASSERT_TRUE(area.goBottom());
    const uint32_t last = area.recno();
    view.followPointer();
    ASSERT_TRUE(view.currentIndex().isValid());
    EXPECT_EQ(*model.recnoAt(view.currentIndex().row()), last);
    // (reached by walking on, or by a run around it when the walk takes too long)
    EXPECT_EQ(view.currentIndex().row(), model.rowCount() - 1);
    // Looking for the row may move through the order, yet the pointer has to end on the record
    // where the code put it.
    EXPECT_EQ(area.recno(), last);

    // A pointer on a row the filter hides selects nothing and stays where it is.
    ASSERT_TRUE(area.setFilter("ACTIVE"));
    // The rows known so far were gathered without the filter, so they have to be read again.
    model.reload();
    ASSERT_TRUE(area.goTo(3));  // odd rows are inactive
    view.followPointer();
    EXPECT_FALSE(view.selectionModel()->hasSelection());
    EXPECT_EQ(area.recno(), 3u);
}

// ---- sorting ----

TEST_F(GridTest, HeaderClickSortsByTheTagNamedLikeTheField) {
    test::makeItems(folder_, 200, true);
    dbf::WorkArea& area = openItems();
    ASSERT_TRUE(area.goTo(17));
    std::vector<GridColumn> columns = itemColumns();
    columns.push_back(
        GridColumn::bound(QStringLiteral("Active"), "ACTIVE"));  // a field without a tag
    TableGridModel model(session_, area, columns);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    TableGridView view(&model);
    view.show();
    // Set up before any sort, because a spy records only signals sent after it was made.
    QSignalSpy refused(&model, &TableGridModel::sortRefused);

    // Emits the header's own signal, which takes the same path as a mouse click without depending
    // on where the section is drawn.
    view.horizontalHeader()->sectionClicked(0);  // "name" column, tag NAME
    EXPECT_EQ(area.orderName(), "NAME");
    EXPECT_EQ(area.recno(), 17u);  // the pointer keeps its row, and the grid follows it
    EXPECT_EQ(*model.recnoAt(view.currentIndex().row()), 17u);
    EXPECT_LT(cell(model, 0, 0), cell(model, 1, 0));

    struct Refusal {
        int column;
        dbf::ErrorCode code;
    };
    // Column 2 is computed and has no field to sort by, an invalid argument. Column 3 has a field,
    // but the table has no tag of that name, so it is not found. Both give the same message, and
    // the order in force stays.
    for (const Refusal& r :
         {Refusal{2, dbf::ErrorCode::InvalidArgument}, Refusal{3, dbf::ErrorCode::NotFound}}) {
        const dbf::Status s = model.sortByColumn(r.column);
        EXPECT_EQ(s.code(), r.code) << r.column;
        EXPECT_EQ(s.message(), "Cannot sort on this column!");
        EXPECT_EQ(area.orderName(), "NAME");
    }
    EXPECT_TRUE(model.sortable(0));
    EXPECT_TRUE(model.sortable(1));
    EXPECT_FALSE(model.sortable(2));
    EXPECT_FALSE(model.sortable(3));
    view.horizontalHeader()->sectionClicked(2);
    view.horizontalHeader()->sectionClicked(3);
    // Two, although four sorts were refused: sortByColumn() called directly hands back its status,
    // and just the header clicks reported through the signal.
    ASSERT_EQ(refused.count(), 2);
    EXPECT_EQ(refused.at(0).at(0).toInt(), 2);
    EXPECT_EQ(refused.at(0).at(1).toString(), QStringLiteral("Cannot sort on this column!"));
    EXPECT_EQ(refused.at(1).at(0).toInt(), 3);
    EXPECT_EQ(area.orderName(), "NAME");
}

// ---- editing ----

TEST_F(GridTest, EditableColumnsWriteThroughTheAreaAndPasswordsNeverShow) {
    test::makeItems(folder_, 3, false);
    dbf::WorkArea& area = openItems();
    // Three of the columns share the NAME field, so one stored value is reached through an
    // upper-case editor, a password editor and a column without an editor, which is read-only.
    std::vector<GridColumn> columns = {
        GridColumn::bound(QStringLiteral("Name"), "NAME", CellEditor::UpperText),
        GridColumn::bound(QStringLiteral("Amount"), "AMOUNT", CellEditor::Number),
        GridColumn::bound(QStringLiteral("Active"), "ACTIVE", CellEditor::Check),
        GridColumn::bound(QStringLiteral("Secret"), "NAME", CellEditor::Password),
        GridColumn::bound(QStringLiteral("Shown"), "NAME")};
    columns[1].numberMask = QStringLiteral("#####.##");
    // Returns the text to store. The remainder is at most 99999, so the longest result, "H99999",
    // takes 6 of the 10 characters in NAME and is not cut.
    columns[3].hashPassword = [](const QString& typed) {
        return "H" + std::to_string(qHash(typed) % 100000);
    };
    TableGridModel model(session_, area, columns);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    EXPECT_TRUE(model.setData(model.index(1, 0), QStringLiteral("ring"), Qt::EditRole));
    // Editing row 1 first moves the pointer to its record, 2, because the write goes through the
    // area's current record.
    EXPECT_EQ(area.recno(), 2u);
    EXPECT_EQ(nameOf(area, 2), "RING      ");
    EXPECT_TRUE(model.setData(model.index(1, 1), 12.5, Qt::EditRole));
    EXPECT_EQ(cell(model, 1, 1), QStringLiteral("12.50"));
    // A check column takes its value through the check-state role, not the edit role used for the
    // other columns.
    EXPECT_TRUE(model.setData(model.index(0, 2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model.data(model.index(0, 2), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(area.recno(), 1u);

    // The password column stores the hash of what was typed and shows neither.
    EXPECT_TRUE(model.setData(model.index(2, 3), QStringLiteral("pw"), Qt::EditRole));
    const std::string stored = nameOf(area, 3);
    EXPECT_EQ(stored[0], 'H');
    EXPECT_EQ(cell(model, 2, 3), QStringLiteral("******"));
    // No value is given even for editing, so the stored hash cannot be copied into an editor and
    // then hashed a second time on saving.
    EXPECT_FALSE(model.data(model.index(2, 3), Qt::EditRole).isValid());
    EXPECT_NE(stored.find("pw"), 0u);

    // Read-only and computed columns refuse.
    EXPECT_FALSE(model.flags(model.index(0, 4)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 4), QStringLiteral("x"), Qt::EditRole));
    // The refused "x" has not reached the table: record 1 still has the name it was made with.
    EXPECT_EQ(nameOf(area, 1).substr(0, 1), "N");
}

TEST_F(GridTest, EachEditorKindGetsItsControl) {
    test::makeItems(folder_, 2, false);
    dbf::WorkArea& area = openItems();
    std::vector<GridColumn> columns = {
        GridColumn::bound(QStringLiteral("Name"), "NAME", CellEditor::Text),
        GridColumn::bound(QStringLiteral("Upper"), "NAME", CellEditor::UpperText),
        GridColumn::bound(QStringLiteral("Amount"), "AMOUNT", CellEditor::Number),
        GridColumn::bound(QStringLiteral("Secret"), "NAME", CellEditor::Password),
        GridColumn::bound(QStringLiteral("Level"), "AMOUNT", CellEditor::Spinner),
        GridColumn::bound(QStringLiteral("Active"), "ACTIVE", CellEditor::Check)};
    columns[2].numberMask = QStringLiteral("###.##");
    columns[4].spinMinimum = 1;
    columns[4].spinMaximum = 5;
    TableGridModel model(session_, area, columns);
    GridDelegate delegate(model);
    QWidget parent;
    const QStyleOptionViewItem option;
    // The kind of editor belongs to the column, so row 0 serves for all of them. The editors get
    // `parent` as their Qt parent.
    auto editor = [&](int column) {
        return delegate.createEditor(&parent, option, model.index(0, column));
    };
    auto* text = qobject_cast<TextBox*>(editor(0));
    ASSERT_NE(text, nullptr);
    // Taken from the width of the NAME field, so a user cannot type more than the record can hold.
    EXPECT_EQ(text->maxLength(), 10);
    ASSERT_NE(qobject_cast<TextBox*>(editor(1)), nullptr);
    auto* number = qobject_cast<MaskedNumberEdit*>(editor(2));
    ASSERT_NE(number, nullptr);
    // Two places after the point in the column's mask, "###.##".
    EXPECT_EQ(number->mask().decimals(), 2);

    auto* password = qobject_cast<PasswordBox*>(editor(3));
    ASSERT_NE(password, nullptr);
    delegate.setEditorData(password, model.index(0, 3));
    EXPECT_TRUE(password->typed().isEmpty());  // the stored value never reaches the box

    auto* spin = qobject_cast<QSpinBox*>(editor(4));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 5);
    spin->setValue(9);  // held to the range
    // The box turned 9 into 5 on setValue(), so 5 is what gets written and read back.
    delegate.setModelData(spin, &model, model.index(0, 4));
    EXPECT_EQ(model.data(model.index(0, 4), Qt::EditRole).toDouble(), 5.0);

    // No editor opens for a check column; the cell is toggled in place, which the flag below makes
    // possible.
    EXPECT_EQ(editor(5), nullptr);
    EXPECT_TRUE(model.flags(model.index(0, 5)) & Qt::ItemIsUserCheckable);
}

// The number editor takes a cell's amount and gives back the one typed as exact decimals (a double
// would carry 60.05 as 60.049999999999997); a column without a mask edits in its field's shape.
TEST_F(GridTest, TheNumberEditorCarriesAmountsExactly) {
    test::makeItems(folder_, 2, false);
    dbf::WorkArea& area = openItems();
    std::vector<GridColumn> columns = {
        GridColumn::bound(QStringLiteral("Masked"), "AMOUNT", CellEditor::Number),
        GridColumn::bound(QStringLiteral("Field"), "AMOUNT", CellEditor::Number)};
    columns[0].numberMask = QStringLiteral("###,###.##");
    TableGridModel model(session_, area, columns);
    GridDelegate delegate(model);
    QWidget parent;
    const QStyleOptionViewItem option;
    struct Case {
        const char* stored;
        const char* shown;  // by the masked column; the field's shape shows it ungrouped
        const char* typed;
    };
    const Case cases[] = {
        {"60.05", "60.05", "0.07"},
        {"0.1", "0.10", "99999.99"},
        {"1234.5", "1,234.50", "-12.34"},
        {"-0.01", "-0.01", "60.05"},
    };
    for (const int column : {0, 1}) {
        const QModelIndex cell = model.index(0, column);
        QWidget* editor = delegate.createEditor(&parent, option, cell);
        auto* number = qobject_cast<MaskedNumberEdit*>(editor);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->mask().integerDigits(), column == 0 ? 6 : 5);  // N(8,2): 5 whole digits
        EXPECT_EQ(number->mask().decimals(), 2);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(column) + " " + c.stored);
            ASSERT_TRUE(area.goTo(1));
            const dbf::Decimal stored = *dbf::Decimal::parse(c.stored);
            ASSERT_TRUE(area.replace("AMOUNT", dbf::Value::fromDecimal(stored)));
            model.refreshRows();
            delegate.setEditorData(number, cell);
            QString shown = QString::fromLatin1(c.shown);
            if (column == 1) shown.remove(QLatin1Char(','));
            EXPECT_EQ(number->text(), shown);
            number->setText(QString::fromLatin1(c.typed));
            delegate.setModelData(number, &model, cell);
            ASSERT_TRUE(area.goTo(1));
            const dbf::Value written = *area.field("AMOUNT");
            ASSERT_TRUE(written.isExact());
            EXPECT_EQ(written.decimal(), *dbf::Decimal::parse(c.typed));
        }
    }
}

// ---- refresh of shared tables ----

class RefreshTest : public GridTest {
  protected:
    // Another station: a separate process changes record `recno`'s name and exits.
    void changeInAnotherProcess(uint32_t recno, const std::string& name) {
        // A real second process with a session of its own, so the change can reach the grid only
        // through the table files, as it would from another machine.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dbf::Session other({folder_});
            auto a = other.open("ITEMS");
            // Each step runs only if the one before succeeded. Closing counts too, so the parent
            // hears of a change that could not be written out.
            bool ok = a.ok() && (*a)->goTo(recno).ok() &&
                      (*a)->replace("NAME", dbf::Value::character(name)).ok() &&
                      other.closeAll().ok();
            // Ends the child at once: exit() would run the exit handlers and flush the output
            // buffers copied from the test process. The result travels as the exit code because a
            // failed check in the child would not reach the parent's GoogleTest.
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        // Waits for the child to end, so the change is in the files before the test goes on.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The exit code has a meaning only if the child ended by itself, so that is tested first.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
};

TEST_F(RefreshTest, TickShowsAnotherStationsChangeAndLeavesPointerAndSelection) {
    test::makeItems(folder_, 500, true);
    dbf::WorkArea& area = openItems();
    ASSERT_TRUE(area.setOrder("AMOUNT"));
    ASSERT_TRUE(area.goTop());
    TableGridModel model(session_, area, itemColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    TableGridView view(&model);
    view.show();
    paint(view);
    GridRefresher refresher;
    refresher.add(&model, &view);
    // Making the cursor selects another area, so a refresh that selected the grid's area and did
    // not switch back would be noticed.
    ASSERT_TRUE(session_.createCursor("OTHER", {{"X", 'C', 1, 0}}).ok());
    const int selected = session_.selectedNumber();
    ASSERT_NE(selected, area.number());

    // Running code may have the pointer on a row, at the end or before the beginning.
    enum class Where { OnRow, AtEof, AtBof };
    int round = 0;
    for (Where where : {Where::OnRow, Where::AtEof, Where::AtBof}) {
        SCOPED_TRACE(round);
        switch (where) {
            case Where::OnRow:
                ASSERT_TRUE(area.goTo(*model.recnoAt(10)));
                break;
            case Where::AtEof:
                ASSERT_TRUE(area.goBottom());
                // One step past the last record sets the end-of-file state; the step back from the
                // first record below does the same for the beginning.
                ASSERT_TRUE(area.skip(1));
                break;
            case Where::AtBof:
                ASSERT_TRUE(area.goTop());
                ASSERT_TRUE(area.skip(-1));
                break;
        }
        const uint32_t pointer = area.recno();
        // The number alone does not describe the pointer at either end of the table, so both flags
        // are compared as well.
        const bool eof = area.eof(), bof = area.bof();
        // Each round takes another row, 3, then 4, then 5, so an earlier change cannot pass for
        // the new one. `round` is raised in the next statement, after it has been used here.
        const uint32_t shownRecno = *model.recnoAt(3 + round);
        const QString changed = QStringLiteral("CHANGED%1").arg(round++);
        changeInAnotherProcess(shownRecno, changed.toStdString());
        const int row = *model.rowOf(shownRecno);
        EXPECT_NE(cell(model, row, 0), changed);  // still the cached row
        refresher.tick();
        // The row is looked up again by record number, because the refresh may have rebuilt the
        // rows.
        EXPECT_EQ(cell(model, *model.rowOf(shownRecno), 0), changed);
        EXPECT_EQ(area.recno(), pointer);
        EXPECT_EQ(area.eof(), eof);
        EXPECT_EQ(area.bof(), bof);
        EXPECT_EQ(session_.selectedNumber(), selected);
    }
}

TEST_F(RefreshTest, BufferedChangesStayBufferedAndShownThroughTheRefresh) {
    test::makeItems(folder_, 30, true);
    dbf::WorkArea& area = openItems();
    ASSERT_TRUE(area.setOrder("NAME"));
    // From here an edit stays in the area's buffer until it is written or reverted. Moving to
    // another record writes it, so the refresh must not move the pointer.
    ASSERT_TRUE(area.setBuffering(dbf::Buffering::OptimisticRow));
    TableGridModel model(session_, area,
                         {GridColumn::bound(QStringLiteral("Name"), "NAME", CellEditor::Text)});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(model.setData(model.index(4, 0), QStringLiteral("EDITED"), Qt::EditRole));
    const uint32_t recno = area.recno();
    ASSERT_TRUE(area.hasPendingChanges());
    GridRefresher refresher;
    refresher.add(&model);
    refresher.tick();
    // Walking the order would have moved the pointer and so written the row.
    EXPECT_TRUE(area.hasPendingChanges());
    EXPECT_EQ(area.recno(), recno);
    EXPECT_EQ(cell(model, 4, 0), QStringLiteral("EDITED"));
    // The store still has the old name, which shows that the cell above took its text from the
    // buffer.
    EXPECT_NE(trimmed(nameOf(area, recno)), "EDITED");
    // Throws the buffered edit away; the next tick has to bring back the stored name.
    area.revert();
    refresher.tick();
    EXPECT_NE(cell(model, 4, 0), QStringLiteral("EDITED"));
}

TEST_F(RefreshTest, RowsAppendedElsewhereJoinARecordOrderGrid) {
    test::makeItems(folder_, 10, false);
    dbf::WorkArea& area = openItems();
    TableGridModel model(session_, area, itemColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    {
        // A second session with its own view of the table stands in for the other station. It
        // closes before the tick, so its rows are written by then.
        dbf::Session other({folder_});
        auto a = other.open("ITEMS");
        ASSERT_TRUE(a.ok());
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE((*a)->appendBlank());
        ASSERT_TRUE(other.closeAll());
    }
    // Still the old count: the model does not look for new records until it is refreshed.
    EXPECT_EQ(model.rowCount(), 10);
    GridRefresher refresher;
    refresher.add(&model);
    refresher.tick();
    EXPECT_EQ(model.rowCount(), 13);
}

TEST_F(RefreshTest, RowsAnotherStationAddsJoinTheViewAtTheirPlace) {
    test::makeItems(folder_, 20, true);
    dbf::WorkArea& area = openItems();
    ASSERT_TRUE(area.setOrder("NAME"));
    ASSERT_TRUE(area.goTop());
    TableGridModel model(session_, area, itemColumns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Walks to the end first, so the new row has to be placed into a finished list, not just met
    // while fetching goes on.
    while (model.canFetchMore({}))
        model.fetchMore({});
    ASSERT_EQ(model.rowCount(), 20);
    (void)cell(model, 0, 0);
    {
        dbf::Session other({folder_});
        auto a = other.open("ITEMS");
        ASSERT_TRUE(a.ok());
        // The name sorts before all the others, so the row belongs at the top although its record
        // is the last in the table.
        ASSERT_TRUE((*a)->appendRow(
            {{dbf::Value::character("A_FIRST"), dbf::Value::number(1), dbf::Value::logical(true)},
             false}));
        ASSERT_TRUE(other.closeAll());
    }
    GridRefresher refresher;
    refresher.add(&model);
    refresher.tick();
    while (model.canFetchMore({}))
        model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 21);
    EXPECT_EQ(cell(model, 0, 0), QStringLiteral("A_FIRST"));
    EXPECT_EQ(area.recno(), *model.recnoAt(1));  // still on the old top row
}

TEST_F(RefreshTest, BusyGuardHoldsTheRefreshOffUntilItIsDown) {
    test::makeItems(folder_, 10, false);
    dbf::WorkArea& area = openItems();
    TableGridModel model(session_, area, itemColumns());
    GridRefresher refresher;
    refresher.add(&model);
    (void)cell(model, 0, 0);
    // Changed after the cell was cached and before the guard goes up, so the guard is the one
    // thing that keeps the tick from showing it.
    changeInAnotherProcess(1, "LATER");
    {
        BusyGuard posting;
        {
            BusyGuard report;  // guards nest
        }
        // The inner guard has gone but the outer one still counts. The tick does nothing except
        // note that a refresh is owed.
        refresher.tick();
        EXPECT_TRUE(refresher.owed());
        EXPECT_NE(cell(model, 0, 0), QStringLiteral("LATER"));
    }
    EXPECT_FALSE(BusyGuard::active());
    // The missed refresh is made up by the next tick once no guard is left, and the debt is
    // cleared.
    refresher.tick();
    EXPECT_FALSE(refresher.owed());
    EXPECT_EQ(cell(model, 0, 0), QStringLiteral("LATER"));
}

TEST_F(RefreshTest, OnlyGridsOnScreenOverSharedTablesRefresh) {
    test::makeItems(folder_, 10, false);
    dbf::WorkArea& area = openItems();
    TableGridModel model(session_, area, itemColumns());
    QWidget hidden;  // never shown
    GridRefresher refresher;
    // The widget given with the model decides whether the grid is on screen; grids added without
    // one are refreshed anyway, as other tests here do.
    refresher.add(&model, &hidden);
    (void)cell(model, 0, 0);
    changeInAnotherProcess(1, "UNSEEN");
    refresher.tick();
    // The tick passed the grid over while its widget was hidden, so the cached name is still
    // shown.
    EXPECT_NE(cell(model, 0, 0), QStringLiteral("UNSEEN"));
    hidden.show();
    refresher.tick();
    EXPECT_EQ(cell(model, 0, 0), QStringLiteral("UNSEEN"));
}

}  // namespace
}  // namespace kelvora::ui
