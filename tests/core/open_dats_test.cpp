// The working set: every table in its own area with its order and filter, the fee set numbers,
// and the first failure named; plus the percent-done window's argument rules.

#include "core/open_dats.h"

#include <QCoreApplication>
#include <QFocusEvent>

#include "core/default_form.h"
#include "core/pcdone.h"
#include "core/table_definition.h"
#include "repair_test_support.h"

namespace kelvora::core {
namespace {

using namespace testing;

// One table of the working set together with the order OpenDats should set on it. `key` is the
// index expression behind `tag` and is unused when `tag` is empty.
struct SetTable {
    const char* name;
    std::vector<dbf::FieldSpec> fields;
    const char* tag;  // "" for none
    const char* key;
};

// The FEES key sorts by set first and by type within the set: set 1 type 2 gives 1200 and set 2
// type 1 gives 2100.
const SetTable kTables[] = {
    {"MERCH", {{"DESC0", 'C', 10, 0}}, "DESC0", "DESC0"},
    {"PAWN", {{"VENDORNAME", 'C', 10, 0}}, "VENDORNAME", "VENDORNAME"},
    {"LAYAWAY", {{"CUSTNAME", 'C', 10, 0}}, "CUSTNAME", "CUSTNAME"},
    {"HISTORY", {{"TRX_NO", 'C', 6, 0}}, "HIST1", "TRX_NO"},
    {"VENDORS", {{"VEND_NO", 'C', 6, 0}}, "VEND_NO", "VEND_NO"},
    {"VEKSYS", {{"COMPANY", 'C', 10, 0}}, "", ""},
    {"FEES", {{"SET_NO", 'N', 2, 0}, {"FEETYPE", 'N', 1, 0}}, "FEESEQ", "SET_NO*1000+FEETYPE*100"},
    {"PARAMS", {{"FLAGS", 'C', 10, 0}}, "", ""},
    {"TRXPARAM", {{"TRX_TYPE", 'N', 2, 0}}, "TRX_TYPE", "TRX_TYPE"},
    {"HOLDCON", {{"ITEM_NO", 'C', 7, 0}}, "ITEM_NO", "ITEM_NO"},
};

// Creates the whole set anew for each test and leaves it closed, so that OpenDats does the opening
// itself.
class OpenDatsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const auto& t : kTables) {
            auto made = dbf::Table::create(dir_ / t.name, t.fields);
            ASSERT_TRUE(made.ok());
            ASSERT_TRUE(made->close().ok());
            // Tables without a tag are left without an index, and the tests expect an empty order
            // name for them.
            if (!*t.tag) continue;
            // Opened exclusively for the index work, then closed again before the next table.
            auto a = st_.db.open(t.name, {.alias = "", .exclusive = true});
            ASSERT_TRUE(a.ok());
            ASSERT_TRUE((*a)->store().createTag({t.tag, t.key, "", false, false}).ok());
            ASSERT_TRUE(st_.db.close(t.name).ok());
        }
        auto fees = st_.db.open("FEES");
        ASSERT_TRUE(fees.ok());
        // Set 3 has only type-2 fees; a deleted row of set 4 is hidden by the filter.
        for (auto [set, type] : {std::pair{2, 1}, {1, 1}, {1, 2}, {3, 2}, {4, 1}}) {
            ASSERT_TRUE((*fees)->appendBlank().ok());
            ASSERT_TRUE((*fees)
                            ->replace({{"set_no", dbf::Value::number(set)},
                                       {"feetype", dbf::Value::number(type)}})
                            .ok());
        }
        // Acts on the row appended last, which is type 1 of set 4.
        ASSERT_TRUE((*fees)->deleteRow().ok());
        ASSERT_TRUE(st_.db.closeAll().ok());
    }
    // Declared before st_, whose initializer needs the path. It is also destroyed after st_, so
    // the tables are let go before the folder.
    TempFolder dir_;
    Station st_{dir_.path()};
};

// The fee rows have the keys 1100, 1200, 2100, 3200 and the deleted 4100. Only type 1 counts for
// the set numbers: the lowest such set is 1, the highest 2, since set 3 has no type 1 and set 4 is
// filtered out.
TEST_F(OpenDatsTest, OpensTheWorkingSetWithOrdersFiltersAndFeeSets) {
    EXPECT_EQ(OpenDats(st_.rs), "");
    EXPECT_TRUE(st_.ui.verifyDone());
    for (const auto& t : kTables) {
        dbf::WorkArea* a = st_.db.area(t.name);
        ASSERT_NE(a, nullptr) << t.name;
        // Also covers the tables with an empty tag, which must have no order set.
        EXPECT_TRUE(dbf::namesEqual(a->orderName(), t.tag)) << t.name << " " << a->orderName();
    }
    EXPECT_EQ(st_.db.area("VENDORS")->filterText(), "!DELETED()");
    EXPECT_EQ(st_.db.area("FEES")->filterText(), "!DELETED()");
    EXPECT_EQ(st_.rs.trx.msetno, 1);
    EXPECT_EQ(st_.rs.trx.msetnomax, 2);
}

// LAYAWAY without its index at all (no file, none claimed): its order cannot be set, which is
// no damage to repair.
void dropLayawayIndex(const TempFolder& dir) {
    std::filesystem::remove(dir / "LAYAWAY.CDX");
    // withoutIndex is needed because the table's header still claims the index file removed just
    // above. The open is exclusive because the header is about to be changed.
    auto t =
        dbf::Table::open(dir / "LAYAWAY", {.mode = dbf::OpenMode::Exclusive, .withoutIndex = true});
    ASSERT_TRUE(t.ok());
    // With the flag left on, the missing file would count as damage and lead to the repair, not to
    // the error box this test is after.
    ASSERT_TRUE(t->setStructuralIndexFlag(false).ok());
    ASSERT_TRUE(t->close().ok());
}

TEST_F(OpenDatsTest, TheFirstFailureIsNamedAndStopsTheOpening) {
    dropLayawayIndex(dir_);
    std::string engineText;
    {
        // Provokes the same error in a session of its own to learn the engine's wording, so the
        // expected box follows that text if it changes. The block closes the probe before OpenDats
        // runs.
        dbf::Session probe({dir_.path()});
        auto layaway = probe.open("LAYAWAY");
        ASSERT_TRUE(layaway.ok());
        engineText = (*layaway)->setOrder("custname").message();
    }
    st_.ui.expectBox(
        QStringLiteral("Error accessing LAYAWAY data file. ") + QString::fromStdString(engineText),
        QStringLiteral("Notice:"));
    EXPECT_EQ(OpenDats(st_.rs), "LAYAWAY");
    EXPECT_TRUE(st_.ui.verifyDone());
    // PAWN comes before LAYAWAY in the opening order and stays open; HISTORY comes after it and is
    // not reached.
    EXPECT_NE(st_.db.area("PAWN"), nullptr);
    EXPECT_EQ(st_.db.area("HISTORY"), nullptr);
}

// A damaged table of the set (its index file lost) goes to the repair and is then opened; one the
// catalogue cannot repair ends the program with the damage box.
TEST_F(OpenDatsTest, ADamagedTableIsRepairedThenOpenedOrEndsTheProgram) {
    createCatalogue(st_);
    auto layaway = st_.db.open("LAYAWAY", {.alias = "", .exclusive = true});
    ASSERT_TRUE(layaway.ok());
    // Has to come before the index is removed, while the table can still be described together
    // with its tag. The repair takes the definition from this row.
    ASSERT_TRUE(rebuildinsert(st_.rs, "LAYAWAY").ok());
    std::filesystem::remove(dir_ / "LAYAWAY.CDX");
    EXPECT_EQ(OpenDats(st_.rs), "");
    EXPECT_TRUE(st_.ui.verifyDone());  // nothing was lost: nothing is said
    ASSERT_NE(st_.db.area("LAYAWAY"), nullptr);
    EXPECT_TRUE(dbf::namesEqual(st_.db.area("LAYAWAY")->orderName(), "CUSTNAME"));
    // The second half starts with nothing open, so OpenDats meets the damaged PAWN on a fresh
    // opening.
    ASSERT_TRUE(st_.db.closeAll().ok());

    std::filesystem::remove(dir_ / "PAWN.CDX");  // PAWN has no catalogue row
    // Two boxes in this order: first the repair says that it has no row for PAWN, then OpenDats
    // gives up on the file.
    st_.ui.expectBox(QStringLiteral("Rebuildats error! PAWN Not in Rebuild"),
                     QStringLiteral("Notice!"));
    st_.ui.expectBox(QStringLiteral("PAWN file was damaged beyond repair - cannot continue.\n"
                                    "Please restore from backup and add missing transactions!"),
                     QStringLiteral("Kelvora file damage notice!"));
    // In the tests the end of the program arrives as an exception, so control comes back here and
    // the exit code can be read from endedWith.
    EXPECT_THROW((void)OpenDats(st_.rs), ProgramEnded);
    EXPECT_TRUE(st_.ui.verifyDone());
    EXPECT_EQ(st_.endedWith, 1);
}

// The catalogue decides, not the presence of a file: FEES still lies in the folder but is not
// opened, and TRXPARAM is gone without a box, as neither is defined.
TEST_F(OpenDatsTest, TheDefinedSetPassesOverTablesTheCatalogueDoesNotDefine) {
    TableCatalog catalog;
    for (const auto& t : kTables) {
        const std::string name = t.name;
        if (name == "FEES" || name == "TRXPARAM") continue;
        catalog.add({name, t.fields, {}, TableHome::DataFolder});
    }
    // The run state holds just a pointer, so the catalogue has to outlive both calls of OpenDats
    // below.
    st_.rs.catalog = &catalog;
    std::filesystem::remove(dir_ / "TRXPARAM.DBF");
    std::filesystem::remove(dir_ / "TRXPARAM.CDX");
    EXPECT_EQ(OpenDats(st_.rs, WorkingSet::Defined), "");
    EXPECT_EQ(st_.db.area("FEES"), nullptr);
    EXPECT_EQ(st_.db.area("TRXPARAM"), nullptr);
    EXPECT_NE(st_.db.area("HOLDCON"), nullptr);
    EXPECT_TRUE(st_.ui.verifyDone());

    // A defined table that is missing stops the opening as always.
    ASSERT_TRUE(st_.db.closeAll().ok());
    std::filesystem::remove(dir_ / "HOLDCON.DBF");
    std::filesystem::remove(dir_ / "HOLDCON.CDX");
    // The expected reason comes from a throwaway session that tries to open the same missing
    // table, so the engine's wording is not repeated here.
    st_.ui.expectBox(
        QStringLiteral("Error accessing HoldCon data file. ") +
            QString::fromStdString(dbf::Session({dir_.path()}).open("HoldCon").status().message()),
        QStringLiteral("Notice:"));
    EXPECT_EQ(OpenDats(st_.rs, WorkingSet::Defined), "HoldCon");
    EXPECT_TRUE(st_.ui.verifyDone());
}

// Five calls leave four lines. The first asks for no display and leaves no trace, 150 is cut to
// 100, and a call without a percentage closes the window, whether or not its flag is given.
TEST(PercentDone, ArgumentRules) {
    TempFolder dir;
    Station st(dir.path());
    EXPECT_TRUE(pcdone(st.rs, false, 50, QStringLiteral("hidden")));
    EXPECT_TRUE(pcdone(st.rs, true, 50, QStringLiteral("Packing")));
    EXPECT_TRUE(pcdone(st.rs, true, 150, QStringLiteral("Packing")));
    EXPECT_TRUE(pcdone(st.rs, true));
    EXPECT_TRUE(pcdone(st.rs));
    EXPECT_EQ(st.ui.transcript(), (QStringList{QStringLiteral("percent \"Packing\" -> 50%"),
                                               QStringLiteral("percent \"Packing\" -> 100%"),
                                               QStringLiteral("percent -> closed"),
                                               QStringLiteral("percent -> closed")}));
}

TEST(SmallDialogs, DefaultFormAndFocusRestorer) {
    DefaultForm form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Form1"));
    EXPECT_FALSE(form.decoration().closeBox);
    EXPECT_TRUE(form.decoration().centred);
    EXPECT_TRUE(form.isModal());

    TempFolder dir;
    Station st(dir.path());
    bool ran = false;
    st.ui.onForm(QStringLiteral("GetFocus"), [&](ui::Form& f) {
        ran = true;
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Restoring inventory window"));
        EXPECT_LT(f.geometry().right(), 0);  // out of sight to the left
        QFocusEvent focus(QEvent::FocusIn);
        QCoreApplication::sendEvent(&f, &focus);  // the focus closes it, once its loop runs
        QCoreApplication::sendPostedEvents(&f);
    });
    GetFocus(st.rs);
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace kelvora::core
