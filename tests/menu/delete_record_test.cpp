// Delete Record over the real main window and tables, as a table of cases (page and row ->
// messages, the table's change, the change-log action, the photo); a row another station claims
// between the look and the OK; and the whole path from the menu's key Alt+D. Reindex/Pack's
// erase of orphaned photos against the tables.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include "core/record_fields.h"
#include "core/table_access.h"
#include "main_window_fixture.h"
#include "menu/main_menu.h"
#include "menu/menu_actions.h"
#include "menu/menu_commands.h"
#include "platform/os/program_error.h"
#include "records/change_log.h"
#include "support/stations.h"

namespace kelvora::menu {
namespace {

using transactions::testing::MainWindowFixture;
using transactions::testing::num;
using transactions::testing::text;

// Runs deleteRecord() against real tables and a real main window, with the message boxes scripted
// beforehand. A test puts the page and its table on a row with onRow(), queues the boxes it
// expects, calls the delete directly or through its menu key, and then reads back the table, the
// change log and the photo folder. A MERCH row is deleted by setting its QTY to 0, a HISTORY row
// by the table's own deletion mark, so the two are checked differently. The last test runs
// deleteorphanphotos() over the same tables and photos, without a window.
const QString kInUse = QStringLiteral("Item is in use! Cannot delete!");

// Builds the full warning, compared as a whole by the scripted box, so the wording and the \r line
// breaks must match the program's text exactly.
QString warningFor(const char* item, const char* table) {
    return QStringLiteral("WARNING! This will delete item No ") + QString::fromLatin1(item) +
           QStringLiteral(" from ") + QString::fromLatin1(table) +
           QStringLiteral(
               " and may confuse records in some cases.\rDo not use this for voiding "
               "transactions - use History TrxVoid instead.\rProceed only if "
               "absolutely sure.");
}

bool resizeFile(const std::string& path, qint64 size) {
    QFile file(QString::fromStdString(path));
    return file.resize(size);
}

// Sets up one row for each outcome the tests need, keeps their record numbers, and gives each of
// the five items a photo. The helpers move the tables' current records and drop their filters, so
// a test must call onRow() again after using them and before a delete.
class DeleteRecordTest : public MainWindowFixture {
  protected:
    DeleteRecordTest() {
        photos = folder() + "/photos";
        QDir().mkpath(QString::fromStdString(photos));
        dbf::WorkArea& local = area("LOCAL");
        EXPECT_TRUE(local.goTop().ok());
        // User 7 is the "7" in the expected change-log rows. The photo folder is stored with its
        // closing slash.
        EXPECT_TRUE(local.replace({{"USER_NO", num(7)}, {"PICT_PATH", text(photos + "/")}}).ok());
        // The only row of item 0000123, so once its quantity is 0 nothing holds the photo any
        // more.
        merchRow = addRow("MERCH", {{"ITEM_NO", text("0000123")},
                                    {"QTY", num(2)},
                                    {"TRX_NO", text("000041")},
                                    {"DESC0", text("RING")}});
        miscRow = addRow("MERCH",
                         {{"ITEM_NO", text("0000001")}, {"QTY", num(1)}, {"DESC0", text("MISC")}});
        // Item 0000200 is in stock here and also sold in HISTORY below; this row is what keeps its
        // photo when the sale is deleted.
        stockRow = addRow(
            "MERCH", {{"ITEM_NO", text("0000200")}, {"QTY", num(1)}, {"DESC0", text("WATCH")}});
        // A TRXSTN other than 0 marks the row as claimed, which is why its delete is refused.
        pawnRow = addRow(
            "PAWN", {{"ITEM_NO", text("0000300")}, {"TRX_NO", text("000050")}, {"TRXSTN", num(2)}});
        saleRow = addRow("HISTORY", {{"ITEM_NO", text("0000200")},
                                     {"TRX_NO", text("000060")},
                                     {"TRX_TYPE", text("Sale")},
                                     {"QTY", num(1)}});
        // Item 0000400 has no row in MERCH, LAYAWAY or PAWN, so its photo goes along with this
        // history row.
        laSaleRow = addRow("HISTORY", {{"ITEM_NO", text("0000400")},
                                       {"TRX_NO", text("000061")},
                                       {"TRX_TYPE", text("LaSale")},
                                       {"QTY", num(1)}});
        for (const char* item : {"0000123", "0000001", "0000200", "0000300", "0000400"})
            touchPhoto(QStringLiteral("I") + QString::fromLatin1(item) + QStringLiteral(".JPG"));
        setDbrno(2);
    }

    void touchPhoto(const QString& name) {
        QFile f(QString::fromStdString(photos) + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("jpg");
    }
    // Looks for the exact upper-case name that the constructor wrote, such as I0000123.JPG.
    bool photoThere(const char* item) {
        return QFile::exists(QString::fromStdString(photos) + QStringLiteral("/I") +
                             QString::fromLatin1(item) + QStringLiteral(".JPG"));
    }
    // Shows the page and puts its table on the row.
    void onRow(int page, uint32_t recno) {
        window->selbrowse(page);
        // Lets work queued by the page change finish first, since it could otherwise move the
        // table after the row has been set.
        QApplication::processEvents();
        dbf::WorkArea& a = area(transactions::pageSpec(page).table);
        // The page may have left a filter on its table; it is emptied so that the row is reached
        // by its record number alone.
        ASSERT_TRUE(a.setFilter("").ok());
        ASSERT_TRUE(a.goTo(recno).ok());
    }
    // The change log's rows as "trx item user action".
    std::vector<std::string> changeLog() {
        std::vector<std::string> out;
        // The log table may not exist before the first entry is written. Neither open nor on disk
        // counts as an empty log, not as a failure.
        if (!db.area("AMD") && !core::tableExists(*rs, "AMD")) return out;
        dbf::WorkArea& amd = area("AMD");
        // A failed move ends the loop just as the end of the table does, and the rows read so far
        // are returned.
        for (auto s = amd.goTop(); s.ok() && !amd.eof(); s = amd.skip(1)) {
            // A row reads, for example, "000041 0000123 7 MERCH - Delete": the transaction number,
            // the item, the user as a whole number, then the action.
            out.push_back(core::textOf(amd, "TRX_NO") + " " + core::textOf(amd, "ITEM_NO") + " " +
                          std::to_string(static_cast<int>(core::numberOf(amd, "USER_NO"))) + " " +
                          core::textOf(amd, "ACTION"));
        }
        return out;
    }
    // Leaves the table unfiltered and standing on that record, which the checks after a delete
    // make use of.
    double qtyAt(const char* table, uint32_t recno) {
        dbf::WorkArea& a = area(table);
        EXPECT_TRUE(a.setFilter("").ok());
        EXPECT_TRUE(a.goTo(recno).ok());
        return core::numberOf(a, "QTY");
    }
    // Goes to the record by number, because a row marked deleted is still in the table until it is
    // packed.
    bool deletedAt(const char* table, uint32_t recno) {
        dbf::WorkArea& a = area(table);
        EXPECT_TRUE(a.setFilter("").ok());
        EXPECT_TRUE(a.goTo(recno).ok());
        return a.deleted();
    }

  public:
    std::string photos;
    uint32_t merchRow = 0, miscRow = 0, stockRow = 0, pawnRow = 0, saleRow = 0, laSaleRow = 0;
};

// One line of the table: where to stand, what the user is shown and answers, and what must be left
// afterwards. At most one of warned and refusal is set, as a refusal comes in place of the
// warning.
struct DeleteCase {
    const char* name;
    int page;
    // A pointer to the fixture's member, not a number: the cases are built before any fixture
    // exists, and the record number is known only once its constructor has added the row.
    uint32_t DeleteRecordTest::*row;
    const char* item;
    const char* table;
    bool answerOk;  // the warning is shown and answered OK (else Cancel or not shown)
    bool warned;
    const char* refusal;  // a refusal box instead, or null
    DeleteOutcome outcome;
    const char* action;  // the change-log row, or null
    bool photoKept;
};

// The two HISTORY cases differ in the photo: 0000200 still has a MERCH row with QTY 1, so its
// photo stays, while 0000400 has none and loses it. The Cancelled case uses the same row as the
// first but must leave quantity, log and photo as they were.
const DeleteCase kDeleteCases[] = {
    {"MerchRowQtyZero", 2, &DeleteRecordTest::merchRow, "0000123", "MERCH", true, true, nullptr,
     DeleteOutcome::Deleted, "000041 0000123 7 MERCH - Delete", false},
    {"MiscItemRefused", 2, &DeleteRecordTest::miscRow, "0000001", "MERCH", false, false, "misc",
     DeleteOutcome::MiscItem, nullptr, true},
    {"HeldPawnRowRefused", 3, &DeleteRecordTest::pawnRow, "0000300", "PAWN", false, false, "held",
     DeleteOutcome::Held, nullptr, true},
    {"HistorySaleOfAnItemInStock", 1, &DeleteRecordTest::saleRow, "0000200", "HISTORY", true, true,
     nullptr, DeleteOutcome::Deleted, "000060 0000200 7 HISTORY - (Sale) Delete", true},
    {"HistoryLaSale", 1, &DeleteRecordTest::laSaleRow, "0000400", "HISTORY", true, true, nullptr,
     DeleteOutcome::Deleted, "000061 0000400 7 HISTORY - (LaSale) Delete", false},
    {"Cancelled", 2, &DeleteRecordTest::merchRow, "0000123", "MERCH", false, true, nullptr,
     DeleteOutcome::Cancelled, nullptr, true},
};

class DeleteCases : public DeleteRecordTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteCases, MessagesTableChangeLogAndPhoto) {
    const DeleteCase& c = GetParam();
    openWindow();
    onRow(c.page, this->*c.row);
    const double qtyBefore = c.page == 2 ? qtyAt(c.table, this->*c.row) : 0;
    onRow(c.page, this->*c.row);
    if (c.refusal && std::string(c.refusal) == "held")
        ui.expectBox(kInUse, QStringLiteral("Notice!"));
    if (c.refusal && std::string(c.refusal) == "misc")
        ui.expectBox(QStringLiteral("Item 0000001 should not be deleted from merch, it is used "
                                    "for\rmiscalenous sales, repairs, etc. Please read "
                                    "instructions."),
                     QStringLiteral("Notice"));
    if (c.warned)
        ui.expectBox(warningFor(c.item, c.table), QStringLiteral("Notice:"),
                     c.answerOk ? ui::Button::Ok : ui::Button::Cancel);
    EXPECT_EQ(deleteRecord(*rs), c.outcome);
    EXPECT_TRUE(ui.verifyDone());

    const bool deleted = c.outcome == DeleteOutcome::Deleted;
    if (c.page == 2)
        EXPECT_EQ(qtyAt(c.table, this->*c.row), deleted ? 0 : qtyBefore);
    else
        EXPECT_EQ(deletedAt(c.table, this->*c.row), deleted);
    EXPECT_EQ(changeLog(),
              c.action ? std::vector<std::string>{c.action} : std::vector<std::string>{});
    EXPECT_EQ(photoThere(c.item), c.photoKept);
    if (c.page != 3) {
        EXPECT_EQ(core::numberOf(area(c.table), "TRXSTN"), 0);  // released again
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DeleteCases, ::testing::ValuesIn(kDeleteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeleteRecordTest, NothingWhenTheMainWindowIsNotOnTop) {
    openWindow();
    onRow(2, merchRow);
    // No box is queued, as the delete must stop before it asks anything.
    ui.setMainIsTop(false);
    EXPECT_EQ(deleteRecord(*rs), DeleteOutcome::NotOnTop);
    EXPECT_EQ(qtyAt("MERCH", merchRow), 2);
    EXPECT_TRUE(changeLog().empty());
}

// Another station claims the row after this one showed it and before the OK: the claim here is
// refused and nothing changes.
TEST_F(DeleteRecordTest, ARowClaimedElsewhereBeforeOkIsRefused) {
    openWindow();
    onRow(2, merchRow);
    const std::string data = folder();
    // The other station works through a session of its own on the same folder. Its return codes 1
    // to 4 tell which step failed: finding the row, locking it, writing the claim, or closing.
    const auto codes = kelvora::testing::runStations(1, [&](int) {
        dbf::Session other;
        other.setFolders({data});
        auto merch = other.open("MERCH");
        if (!merch.ok() || !(*merch)->goTo(merchRow).ok()) return 1;
        // The lock is held only for the write. After unlockAll() the TRXSTN value stays in the
        // record, and it is this value, not a lock, that refuses the delete later.
        if (!(*merch)->lockRecord(dbf::LockWait::UntilGranted).ok()) return 2;
        if (!(*merch)->replace("TRXSTN", num(2)).ok()) return 3;
        (*merch)->unlockAll();
        return other.closeAll().ok() ? 0 : 4;
    });
    // Without a successful claim the rest would test an ordinary delete, so the test stops here.
    ASSERT_EQ(codes, std::vector<int>{0});
    // The warning still comes first and is answered OK; the refusal follows because the claim is
    // tried only after the answer.
    ui.expectBox(warningFor("0000123", "MERCH"), QStringLiteral("Notice:"), ui::Button::Ok);
    ui.expectBox(kInUse, QStringLiteral("Notice!"));
    EXPECT_EQ(deleteRecord(*rs), DeleteOutcome::Held);
    EXPECT_TRUE(ui.verifyDone());
    EXPECT_EQ(qtyAt("MERCH", merchRow), 2);
    // Still 2: the refused delete must not clear or overwrite the other station's claim.
    EXPECT_EQ(core::numberOf(area("MERCH"), "TRXSTN"), 2);
    EXPECT_TRUE(changeLog().empty());
    EXPECT_TRUE(photoThere("0000123"));
}

// A damaged change log: the failure names it, the row is not deleted and its claim is released;
// "Record deleted" is never shown.
TEST_F(DeleteRecordTest, ADamagedChangeLogStopsTheDeleteAndIsNamed) {
    openWindow();
    records::addmoddel(*rs, "000001", "0000999", 7, "made");
    ASSERT_TRUE(resizeFile(folder() + "/AMD.DBF", 40));  // the header cut short
    onRow(2, merchRow);
    ui.expectBox(warningFor("0000123", "MERCH"), QStringLiteral("Notice:"), ui::Button::Ok);
    try {
        (void)deleteRecord(*rs);
        ADD_FAILURE() << "the delete went on";
    } catch (const os::ProgramError& failure) {
        EXPECT_TRUE(failure.message().contains(QStringLiteral("AMD"))) << failure.what();
    }
    EXPECT_TRUE(ui.verifyDone());
    EXPECT_EQ(qtyAt("MERCH", merchRow), 2);
    EXPECT_EQ(core::numberOf(area("MERCH"), "TRXSTN"), 0);
    EXPECT_FALSE(
        ui.transcript().join(QLatin1Char('\n')).contains(QStringLiteral("Record deleted")));
    EXPECT_TRUE(photoThere("0000123"));
}

// The menu as the program wires it, over the real main window: Alt+D on the Merch page deletes
// the current row and writes its change-log row.
TEST_F(DeleteRecordTest, AltDFromTheMenuDeletesTheCurrentRow) {
    openWindow();
    rs->maccess = 5;
    onRow(2, merchRow);
    // The menu asks for its state through this function whenever it needs it, so lowering the
    // level further down takes effect without building a new menu.
    const ui::MenuModel model =
        buildXmain([this] { return menuStateOf(*rs); }, shopMenuActions(*rs, {}));
    bindMenuKeys(keys, model);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Queued before the key is pressed, since the box appears while the key is being handled.
    ui.expectBox(warningFor("0000123", "MERCH"), QStringLiteral("Notice:"), ui::Button::Ok);
    QTest::keyClick(window.get(), Qt::Key_D, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui.verifyDone());
    EXPECT_EQ(qtyAt("MERCH", merchRow), 0);
    EXPECT_EQ(changeLog(), std::vector<std::string>{"000041 0000123 7 MERCH - Delete"});
    EXPECT_FALSE(photoThere("0000123"));
    // A level-4 user's Alt+D does nothing.
    rs->maccess = 4;
    // An untouched row with QTY 1 is used, because a second delete of the first row would leave
    // its 0 unchanged and prove nothing. No box is queued either.
    onRow(2, stockRow);
    QTest::keyClick(window.get(), Qt::Key_D, Qt::AltModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(qtyAt("MERCH", stockRow), 1);
    // The menu is local to this test while the keys belong to the fixture, so the bindings are
    // taken off before the menu goes.
    unbindMenuKeys(keys, model);
}

// Orphaned item photos: a photo stays while an open row of its item is left in MERCH, LAYAWAY
// or PAWN; others go, whatever the name's letter case or what it holds ("Invoice.jpg").
TEST_F(DeleteRecordTest, OrphanPhotosGoAndPhotosOfItemsLeftStay) {
    // A lower-case name for an item still in stock: it stays only if the comparison ignores case.
    touchPhoto(QStringLiteral("i0000124.jpg"));
    touchPhoto(QStringLiteral("Invoice.jpg"));
    touchPhoto(QStringLiteral("notes.txt"));
    addRow("MERCH", {{"ITEM_NO", text("0000124")}, {"QTY", num(3)}});
    // The item is in PAWN alone, so its photo stays only if that table is looked at as well as
    // MERCH.
    addRow("PAWN", {{"ITEM_NO", text("0000500")}});
    touchPhoto(QStringLiteral("I0000500.JPG"));
    addRow("MERCH", {{"ITEM_NO", text("0000600")}, {"QTY", num(0)}});  // goes at the pack
    touchPhoto(QStringLiteral("I0000600.JPG"));
    EXPECT_EQ(deleteorphanphotos(*rs), 3);  // 0000400 (history only), 0000600, Invoice.jpg
    QStringList left = QDir(QString::fromStdString(photos)).entryList(QDir::Files);
    // The sort is case-sensitive and puts I0000500.JPG before i0000124.jpg, as the list below has
    // them. Ten files less the three erased leave seven.
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("I0000001.JPG"), QStringLiteral("I0000123.JPG"),
                                 QStringLiteral("I0000200.JPG"), QStringLiteral("I0000300.JPG"),
                                 QStringLiteral("I0000500.JPG"), QStringLiteral("i0000124.jpg"),
                                 QStringLiteral("notes.txt")}));
}

}  // namespace
}  // namespace kelvora::menu
