// The selection and entry grid: its parameter strings as a table of cases, and the grid run
// through the scripted Ui over a real table (buttons, editable columns, the deleted-row switch,
// the alias's position, AddNew reusing a deleted row).

#include "core/gensel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>

#include "platform/dbf/env.h"
#include "platform/ui/form.h"
#include "platform/ui/table_grid_view.h"
#include "repair_test_support.h"
#include "support/fault_env.h"

namespace kelvora::core {
namespace {

using namespace testing;

// One parameter string with what parsing it must give. Column numbers count from 1, and the two
// lists differ only where the edit step opens further columns.
struct ParamCase {
    const char* parameters;
    // Compared only after the parse's select flag is checked, so an empty text stands for a
    // missing button and not for a button without a caption.
    QString selectCaption;  // empty: no Select button
    QString exitCaption;
    std::vector<int> editableBeforeEdit;  // of columns 1..5
    std::vector<int> editableAfterEdit;
    bool headerRow;
};

// The second case has four commas and no titles, so no header row; the third has one title out of
// two and gets one. In the last case the numbers 10, 11 and 0 open none of columns 1 to 5, so the
// digits of 10 are not taken for column 1.
const ParamCase kParamCases[] = {
    {"SOK ECANCEL READONLY 5 DISABLE| Items|MERCH||a,b,c,d,e|A,B,C,D,E",
     QStringLiteral("OK"),
     QStringLiteral("Cancel"),
     {5},
     {5},
     true},
    {" | Items|MERCH||a,b,c,d,e|,,,,",
     {},
     QStringLiteral("Exit"),
     {1, 2, 3, 4, 5},
     {1, 2, 3, 4, 5},
     false},
    {"|Items|MERCH||a,b|A,", {}, QStringLiteral("Exit"), {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, true},
    {"s e readonly 2|Items|MERCH||a,b|A,B",
     QStringLiteral("Select"),
     QStringLiteral("Exit"),
     {2},
     {1, 2, 3, 4, 5},
     true},
    {"S DISABLE E|Items|MERCH||a,b|A,B",
     QStringLiteral("Select"),
     QStringLiteral("Exit"),
     {},
     {},
     true},
    {"READONLY 10 11 0|x|MERCH||a|A", {}, QStringLiteral("Exit"), {}, {}, true},
};

// Asks for columns 1 to 5 whatever the string names, so a string with two fields and no READONLY
// still gives all five numbers.
std::vector<int> editable(const GenSelParams& p, bool afterEdit) {
    std::vector<int> out;
    for (int n = 1; n <= 5; ++n)
        if (p.columnEditable(n, afterEdit)) out.push_back(n);
    return out;
}

TEST(GenSelParameters, TableOfCases) {
    for (const auto& c : kParamCases) {
        // Adds the parameter string to a failure's message, as the checks below are the same lines
        // for each case.
        SCOPED_TRACE(c.parameters);
        const GenSelParams p = parseGenSel(QString::fromLatin1(c.parameters));
        EXPECT_EQ(p.select ? p.selectCaption() : QString(), c.selectCaption);
        EXPECT_EQ(p.exitCaption(), c.exitCaption);
        EXPECT_EQ(editable(p, false), c.editableBeforeEdit);
        // The second argument is true when the string has the edit modifier or is not read-only.
        // "s e readonly 2" therefore goes from column 2 to all five, while "S DISABLE E" stays at
        // none.
        EXPECT_EQ(editable(p, p.edit || !p.readOnly), c.editableAfterEdit);
        EXPECT_EQ(p.headerRow(), c.headerRow);
        EXPECT_EQ(p.alias, QStringLiteral("MERCH"));
    }
}

// A modifier's meaning hangs on what follows its letter: U alone is the undo button, U2 and u4 put
// columns 2 and 4 in upper case. Blanks around the alias and the field names are dropped.
TEST(GenSelParameters, PartsAndColumnModifiers) {
    const GenSelParams p = parseGenSel(
        QStringLiteral("A D U HLPHelp/Items.txt TAGSORT VIEW U2 P3 u4|Pick one| MERCH |PAWN| "
                       "item_no , desc0,qty|Item,Description,Qty"));
    EXPECT_TRUE(p.addNew && p.remove && p.undoRow && p.tagSort && p.view);
    EXPECT_FALSE(p.rowBuffered());  // not with VIEW
    EXPECT_EQ(p.helpFile, QStringLiteral("Help/Items.txt"));
    EXPECT_EQ(p.upperColumns, (std::set<int>{2, 4}));
    EXPECT_EQ(p.maskedColumns, (std::set<int>{3}));
    // The parsed title carries a leading blank that the string itself does not have.
    EXPECT_EQ(p.title(), QStringLiteral(" Pick one"));
    EXPECT_EQ(p.alias, QStringLiteral("MERCH"));
    EXPECT_EQ(p.returnAlias, QStringLiteral("PAWN"));
    EXPECT_EQ(p.fields, (QStringList{QStringLiteral("item_no"), QStringLiteral("desc0"),
                                     QStringLiteral("qty")}));
    // Nine units per character, times the factor: 7 * 9 = 63, and 10 * 9 * 0.5 = 45. A field of 2
    // is widened for its title, to 36 under "Qty"; the twelve letters of the long title give 90,
    // less than the 108 they would take at nine each.
    EXPECT_EQ(genSelColumnWidth(7, QStringLiteral("Item"), 1), 63);
    EXPECT_EQ(genSelColumnWidth(2, QStringLiteral("Qty"), 1), 36);
    EXPECT_EQ(genSelColumnWidth(2, QStringLiteral("A long title"), 1), 90);
    EXPECT_EQ(genSelColumnWidth(10, QStringLiteral("X"), 0.5), 45);
}

// Runs GenSel over a real MERCH table of four rows, where row 2 is deleted and the pointer stands
// on row 3. Each test scripts the form with onForm before it calls GenSel, because the call
// returns only when the form has been closed; the record numbers checked afterwards rest on this
// starting position.
class GenSelFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        st_ = std::make_unique<Station>(dir_.path());
        auto t = dbf::Table::create(dir_ / "MERCH", {{"ITEM_NO", 'C', 7, 0},
                                                     {"QTY", 'N', 3, 0},
                                                     {"CAT", 'C', 2, 0},
                                                     {"PRICE", 'N', 8, 2},
                                                     {"DESC0", 'C', 30, 0}});
        ASSERT_TRUE(t.ok());
        // The new table is closed first, then opened through the station's session, the one GenSel
        // looks the alias up in.
        ASSERT_TRUE(t->close().ok());
        auto a = st_->db.open("MERCH");
        ASSERT_TRUE(a.ok());
        area_ = *a;
        for (int i = 1; i <= 4; ++i) {
            ASSERT_TRUE(area_->appendBlank().ok());
            ASSERT_TRUE(area_
                            ->replace({{"item_no", dbf::Value::character(itemNo(i))},
                                       {"desc0", dbf::Value::character("thing")}})
                            .ok());
        }
        // Row 2 keeps its item number when deleted, which lets the AddNew test see that a reused
        // row is blanked. Moving on to row 3 afterwards gives the tests a live row that is neither
        // first nor last.
        ASSERT_TRUE(area_->goTo(2).ok());
        ASSERT_TRUE(area_->deleteRow().ok());
        ASSERT_TRUE(area_->goTo(3).ok());
    }

    template <class T>
    static T* child(ui::Form& f, const char* name) {
        // Finds by object name and type together; a name that exists with another widget type also
        // gives null.
        return f.findChild<T*>(QString::fromLatin1(name));
    }
    static bool shown(ui::Form& f, const char* name) {
        auto* b = child<QAbstractButton>(f, name);
        // isHidden tells whether the button itself was hidden, whereas isVisible would also be
        // false while its form is not on the screen.
        return b && !b->isHidden();
    }
    // Reads the item flags of the grid's first row as the answer for the whole column, so the grid
    // must have at least one row. Model columns count from 0 and the result from 1, as in the
    // parameter strings.
    static std::vector<int> editableColumns(ui::Form& f) {
        auto* grid = child<ui::TableGridView>(f, "Grid");
        std::vector<int> out;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->flags(grid->model()->index(0, c)) & Qt::ItemIsEditable)
                out.push_back(c + 1);
        return out;
    }

    // Declared before the station, so it is destroyed after it and the folder outlasts the open
    // table.
    TempFolder dir_;
    std::unique_ptr<Station> st_;
    // Borrowed from the station's session. Once MERCH is closed it must be fetched again, as the
    // TAGSORT test does.
    dbf::WorkArea* area_ = nullptr;
};

TEST_F(GenSelFormTest, OkAndCancelWithOnlyTheNumberedColumnEditable) {
    // Starts false, so the check after the call also fails when the form's script never ran.
    bool hiddenWhileOpen = false;
    st_->ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& f) {
        hiddenWhileOpen = st_->db.settings().hideDeleted;
        EXPECT_EQ(f.windowTitle(), QStringLiteral(" Items"));
        EXPECT_TRUE(shown(f, "Select"));
        EXPECT_EQ(child<QAbstractButton>(f, "Select")->text(), QStringLiteral("OK"));
        EXPECT_EQ(child<QAbstractButton>(f, "Exit")->text(), QStringLiteral("Cancel"));
        EXPECT_FALSE(shown(f, "Edit") || shown(f, "AddNew") || shown(f, "Delete") ||
                     shown(f, "Help") || shown(f, "UndoRow"));
        EXPECT_EQ(editableColumns(f), (std::vector<int>{5}));
        // Without a topLine option the label is not made at all, so there is no widget to find,
        // not even a hidden one.
        EXPECT_EQ(child<QLabel>(f, "TopLine"), nullptr);
        // Second column bound to the fifth field: as wide as that field asks.
        EXPECT_EQ(child<ui::TableGridView>(f, "Grid")->columnWidth(1), 30 * 9);
        child<QAbstractButton>(f, "Select")->click();
    });
    const QString result = GenSel(
        st_->rs, QStringLiteral("SOK ECANCEL READONLY 5 DISABLE|Items|MERCH||item_no,desc0,qty,"
                                "cat,price|Item,Description,Qty,Cat,Price"));
    EXPECT_EQ(result, QStringLiteral("RecordSelectionMade"));
    EXPECT_TRUE(hiddenWhileOpen);
    // The switch was off before the call and on while the form was open; it must come back, or
    // later reads in the session would skip deleted rows.
    EXPECT_FALSE(st_->db.settings().hideDeleted);
    EXPECT_EQ(area_->recno(), 3u);
}

TEST_F(GenSelFormTest, CancelLeavesAnAliasAtItsEndThereAndTheSwitchAsItWas) {
    st_->db.settings().hideDeleted = true;
    ASSERT_TRUE(area_->goBottom().ok());
    // One step past the last row puts the pointer at the end of the table, where there is no
    // current record to delete.
    ASSERT_TRUE(area_->skip(1).ok());
    ASSERT_TRUE(area_->eof());
    st_->ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& f) {
        EXPECT_FALSE(shown(f, "Delete"));  // hidden: the alias stood at its end
        child<QAbstractButton>(f, "Exit")->click();
    });
    // An empty result means that nothing was selected; only the Select button gives
    // RecordSelectionMade.
    EXPECT_EQ(GenSel(st_->rs, QStringLiteral("D|Items|MERCH||item_no|Item"),
                     {.topLine = QStringLiteral("Choose"), .widthFactor = 1, .hashPassword = {}}),
              QString());
    EXPECT_TRUE(area_->eof());
    // Was on before the call, so a GenSel that simply switched it off at the end would fail here,
    // though it would pass the test above.
    EXPECT_TRUE(st_->db.settings().hideDeleted);
}

// A short list shows every row without a scroll bar, also when a large font makes the rows taller
// than the classic 18 pixels.
TEST_F(GenSelFormTest, AShortListShowsEveryRowWhateverTheFont) {
    const QFont before = QApplication::font();
    QFont large = before;
    large.setPixelSize(30);
    QApplication::setFont(large);
    int shownRows = 0;
    st_->ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& f) {
        auto* grid = child<ui::TableGridView>(f, "Grid");
        const int rowsHeight =
            grid->height() - grid->horizontalHeader()->sizeHint().height() - 2 * grid->frameWidth();
        shownRows = rowsHeight / grid->verticalHeader()->defaultSectionSize();
        f.done(0);
    });
    (void)GenSel(st_->rs, QStringLiteral("|Items|MERCH||item_no,qty|Item,Qty"));
    QApplication::setFont(before);
    EXPECT_GE(shownRows, 3);  // the rows not marked deleted
}

TEST_F(GenSelFormTest, BlankModifiersGiveAnEditableGridWithOnlyExit) {
    st_->ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& f) {
        EXPECT_FALSE(shown(f, "Select"));
        EXPECT_TRUE(shown(f, "Exit"));
        EXPECT_EQ(child<QAbstractButton>(f, "Exit")->text(), QStringLiteral("Exit"));
        // No READONLY and no DISABLE: both bound columns can be typed in without an edit step.
        EXPECT_EQ(editableColumns(f), (std::vector<int>{1, 2}));
        // The titles part is a single comma, two empty titles, so the header is hidden.
        EXPECT_TRUE(child<ui::TableGridView>(f, "Grid")->horizontalHeader()->isHidden());
        f.done(0);  // the close box
    });
    EXPECT_EQ(GenSel(st_->rs, QStringLiteral(" |Items|MERCH||item_no,qty|,")), QString());
    EXPECT_EQ(area_->recno(), 3u);
}

// With READONLY and no column numbers the grid starts locked. AddNew unlocks the column for the
// new row, and deleting that row locks it again.
TEST_F(GenSelFormTest, AddNewReusesADeletedRowAndDeleteAsksFirst) {
    st_->ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& f) {
        EXPECT_EQ(editableColumns(f), std::vector<int>{});
        child<QAbstractButton>(f, "AddNew")->click();
        EXPECT_EQ(area_->recno(), 2u);  // the deleted row, recalled
        EXPECT_FALSE(area_->deleted());
        // The row held an item number before it was deleted; finding nothing but blanks shows that
        // the old contents were cleared on reuse.
        EXPECT_EQ(area_->field("item_no")->bytes().find_first_not_of(' '), std::string::npos);
        EXPECT_EQ(editableColumns(f), (std::vector<int>{1}));
        EXPECT_TRUE(shown(f, "Delete"));
        child<QAbstractButton>(f, "Delete")->click();
        EXPECT_EQ(editableColumns(f), std::vector<int>{});
        child<QAbstractButton>(f, "Select")->click();
    });
    // Must be in place before GenSel is called, since the box opens inside the form's script, at
    // the click on Delete.
    st_->ui.expectBox(QStringLiteral("Are you sure you want to delete the selected record?"),
                      QStringLiteral("Record Deletion!"), ui::Button::Yes);
    EXPECT_EQ(GenSel(st_->rs, QStringLiteral("S A D READONLY|Items|MERCH||item_no|Item")),
              QStringLiteral("RecordSelectionMade"));
    EXPECT_TRUE(st_->ui.verifyDone());
    EXPECT_EQ(*area_->recordCount(), 4u);  // nothing appended
    ASSERT_TRUE(area_->goTo(2).ok());
    // Yes in the box only marks the row as deleted again: the count stays at 4 and record 2 can
    // still be visited.
    EXPECT_TRUE(area_->deleted());
}

TEST_F(GenSelFormTest, AddNewAppendsWhenNoRowIsDeleted) {
    ASSERT_TRUE(area_->goTo(2).ok());
    // Takes away the only deleted row, so that nothing is left to reuse and the count goes from 4
    // to 5.
    ASSERT_TRUE(area_->recall().ok());
    ASSERT_TRUE(genSelAddNew(*area_).ok());
    EXPECT_EQ(area_->recno(), 5u);
    EXPECT_EQ(*area_->recordCount(), 5u);
}

// An add whose write is refused is reported; the list stays as it was, nothing made editable.
TEST_F(GenSelFormTest, AnAddThatCannotBeWrittenIsReported) {
    ASSERT_TRUE(area_->goTo(2).ok());
    ASSERT_TRUE(area_->recall().ok());
    kelvora::testing::FaultEnv env;
    dbf::ScopedEnv scoped(env);
    ASSERT_TRUE(st_->db.close("MERCH").ok());  // opened again through the failing Env
    auto reopened = st_->db.open("MERCH");
    ASSERT_TRUE(reopened.ok());
    area_ = *reopened;
    bool refused = false;
    st_->ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& f) {
        env.watch("MERCH");
        env.failAt(1, true);
        child<QAbstractButton>(f, "AddNew")->click();
        refused = env.failed();
        env.failAt(0);
        EXPECT_EQ(editableColumns(f), std::vector<int>{});
        child<QAbstractButton>(f, "Exit")->click();
    });
    st_->ui.expectBoxTitled(QStringLiteral("Program ERROR:"));
    (void)GenSel(st_->rs, QStringLiteral("S A D READONLY|Items|MERCH||item_no|Item"));
    EXPECT_TRUE(refused);
    EXPECT_TRUE(st_->ui.verifyDone());
    EXPECT_EQ(*area_->recordCount(), 4u);
    ASSERT_TRUE(st_->db.closeAll().ok());  // before the Env its files were opened through goes
}

TEST_F(GenSelFormTest, MoreThanTenFieldsIsNoted) {
    st_->ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& f) { f.done(0); });
    (void)GenSel(st_->rs,
                 QStringLiteral("|x|MERCH||item_no,qty,cat,price,desc0,item_no,qty,cat,price,"
                                "desc0,item_no|"));
    // The list names eleven fields, one over the limit. That gives a line in the transcript and no
    // box, and the form still opens.
    EXPECT_TRUE(st_->ui.transcript()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral(
                        "Col_contr_source_set method error: beyond max of 10 fields")));
}

TEST_F(GenSelFormTest, AMissingHelpFileGivesItsNotice) {
    st_->ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& f) {
        // The file name is whatever follows HLP in the modifier, and it is looked for only when
        // help is asked for.
        child<QAbstractButton>(f, "Help")->click();
        f.done(0);
    });
    st_->ui.expectBox(QStringLiteral("HelpFile nohelp.txt not found"),
                      QStringLiteral("HelpFile Notice!"));
    (void)GenSel(st_->rs, QStringLiteral("HLPnohelp.txt|x|MERCH||item_no|Item"));
    EXPECT_TRUE(st_->ui.verifyDone());
}

TEST_F(GenSelFormTest, F1ShowsTheListsHelpFileWhileItIsOpen) {
    const QString before = st_->keys.describe();
    st_->ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& f) {
        EXPECT_TRUE(st_->keys.describe().contains(QStringLiteral("F1=GenSel help")));
        EXPECT_TRUE(st_->keys.trigger(QKeyCombination(Qt::Key_F1)));
        QCoreApplication::processEvents();  // a key's action runs queued, as a pressed key's does
        f.done(0);
    });
    st_->ui.expectBox(QStringLiteral("HelpFile nohelp.txt not found"),
                      QStringLiteral("HelpFile Notice!"));
    (void)GenSel(st_->rs, QStringLiteral("HLPnohelp.txt|x|MERCH||item_no|Item"));
    EXPECT_TRUE(st_->ui.verifyDone());
    // The F1 entry belongs to the open form; the key table must read exactly as before once GenSel
    // has returned.
    EXPECT_EQ(st_->keys.describe(), before);
}

TEST_F(GenSelFormTest, TagSortOrdersByTheColumnsTagAndKeepsTheRow) {
    // The tag is made on an exclusive opening, so the shared one is closed first. The table is
    // then opened shared again for the form, and area_ is set to the new work area because the old
    // pointer no longer holds.
    ASSERT_TRUE(st_->db.close("MERCH").ok());
    {
        auto a = st_->db.open("MERCH", {.alias = "", .exclusive = true});
        ASSERT_TRUE(a.ok());
        ASSERT_TRUE((*a)->store().createTag({"ITEM_NO", "ITEM_NO", "", true, false}).ok());
        ASSERT_TRUE(st_->db.close("MERCH").ok());
    }
    auto a = st_->db.open("MERCH");
    ASSERT_TRUE(a.ok());
    area_ = *a;
    ASSERT_TRUE(area_->goTo(3).ok());
    st_->ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& f) {
        auto* note = child<QLabel>(f, "SortNote");
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->text(), QStringLiteral("(Click on        column header to sort)"));
        auto* header = child<ui::TableGridView>(f, "Grid")->horizontalHeader();
        // Sections count from 0, so 1 is the second column. Emitting the signal stands in for a
        // mouse click on the header.
        emit header->sectionClicked(1);  // qty: no tag, the order stays
        EXPECT_EQ(area_->orderName(), "");
        emit header->sectionClicked(0);
        EXPECT_TRUE(dbf::namesEqual(area_->orderName(), "ITEM_NO"));
        // Setting an order must not move the pointer: the selection returned is the row it stands
        // on.
        EXPECT_EQ(area_->recno(), 3u);
        child<QAbstractButton>(f, "Select")->click();
    });
    EXPECT_EQ(GenSel(st_->rs, QStringLiteral("S TAGSORT|Items|MERCH||item_no,qty|Item,Qty")),
              QStringLiteral("RecordSelectionMade"));
}

// The U modifier turns on optimistic row buffering while the form is open, which is what holds a
// typed value back until it is saved or undone.
TEST_F(GenSelFormTest, UndoRowDropsTheRowsUnsavedChangesAndBufferingComesBack) {
    st_->ui.onForm(QStringLiteral("GenSel"), [&](ui::Form& f) {
        EXPECT_EQ(area_->buffering(), dbf::Buffering::OptimisticRow);
        auto* grid = child<ui::TableGridView>(f, "Grid");
        // The grid row is asked of the model, as it need not match the record number when a
        // deleted row above is hidden.
        const int row = *grid->gridModel()->pointerRow();
        EXPECT_TRUE(grid->model()->setData(grid->model()->index(row, 0), QStringLiteral("9999999"),
                                           Qt::EditRole));
        EXPECT_TRUE(area_->hasPendingChanges());
        child<QAbstractButton>(f, "UndoRow")->click();
        EXPECT_FALSE(area_->hasPendingChanges());
        child<QAbstractButton>(f, "Exit")->click();
    });
    EXPECT_EQ(GenSel(st_->rs, QStringLiteral("U|Items|MERCH||item_no|Item")), QString());
    EXPECT_EQ(area_->buffering(), dbf::Buffering::None);
    // Still row 3's own number: the typed 9999999 never reached the table.
    EXPECT_EQ(area_->field("item_no")->bytes(), itemNo(3));
}

}  // namespace
}  // namespace kelvora::core
