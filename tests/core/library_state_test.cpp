#include <gtest/gtest.h>

#include "core/century.h"
#include "core/library_customers.h"
#include "core/library_steps.h"
#include "core/library_tables.h"
#include "core/pawnbuy_number.h"
#include "core/record_fields.h"
#include "core/skip_days.h"
#include "core_fixture.h"
#include "hooked_ui.h"

namespace kelvora::core {
namespace {

using testing::CoreFixture;
using testing::num;
using testing::text;

// The mask has one bit per weekday, from Sunday = 1 and Monday = 2 up to Saturday = 64. The count
// runs backwards from yesterday and stops at the first open day. With mask 65 on Monday, Sunday
// and Saturday are closed and Friday is open, so the result is 2. Today is not counted, which is
// why a closed Saturday after an open Friday gives 0.
TEST(ClosedDays, CountOverWeekdayMasksAndDates) {
    constexpr int64_t kSunday = 1, kSaturday = 64, kMonday = 2;
    struct Case {
        int64_t mask;
        QDate today;
        int expected;
    };
    const QDate monday(2026, 12, 21);
    const std::vector<Case> cases = {
        {kSunday | kSaturday, monday, 2},              // Sunday and Saturday before a Monday
        {kSunday | kSaturday, monday.addDays(-1), 1},  // a Sunday: Saturday only
        {kSunday | kSaturday, monday.addDays(1), 0},   // a Tuesday: Monday is open
        {kSunday | kSaturday, monday.addDays(-2), 0},  // a Saturday: Friday is open
        {127, monday, 6},                              // every day closed
        {0, monday, 0},
        {kSunday | kMonday, monday.addDays(1), 2},  // Tuesday after a closed Sunday and Monday
        {kMonday, monday.addDays(1), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(closedDaysBefore(c.today, c.mask), c.expected)
            << c.mask << " " << c.today.toString(Qt::ISODate).toStdString();
    // Weekday numbers run from 1 to 7, so the day before 1 wraps round to 7 instead of becoming 0.
    EXPECT_EQ(PREV(1), 7);
    EXPECT_EQ(PREV(5), 4);
    // dw brings a number that has run below 1 back into 1 to 7 by adding a week: 0 becomes 7 and
    // -2 becomes 5, while 3 is already in range and stays.
    EXPECT_EQ(dw(0), 7);
    EXPECT_EQ(dw(-2), 5);
    EXPECT_EQ(dw(3), 3);
}

class LibraryStateTest : public CoreFixture {};

TEST_F(LibraryStateTest, SetskipdaysWritesParamsOncePerDayUnlessForced) {
    dbf::WorkArea& params = makeParams();
    set(params, "HOLIDAYS", num(65));
    clock.set(QDateTime(QDate(2026, 12, 21), QTime(9, 0)));  // a Monday
    rs->curdate = QDate(2026, 12, 20);
    ASSERT_TRUE(setskipdays(*rs, false).ok());
    EXPECT_EQ(numberOrZero(params, "SKIPDAYS"), 2);
    EXPECT_EQ(rs->curdate, QDate(2026, 12, 21));

    set(params, "HOLIDAYS", num(0));
    ASSERT_TRUE(setskipdays(*rs, false).ok());  // same day: nothing happens
    EXPECT_EQ(numberOrZero(params, "SKIPDAYS"), 2);
    ASSERT_TRUE(setskipdays(*rs, true).ok());
    EXPECT_EQ(numberOrZero(params, "SKIPDAYS"), 0);

    // Another station reads what was written.
    dbf::Session other({folder()});
    auto again = other.open("PARAMS");
    ASSERT_TRUE(again.ok());
    ASSERT_TRUE((*again)->goTop().ok());
    EXPECT_EQ(numberOrZero(**again, "SKIPDAYS"), 0);
}

TEST_F(LibraryStateTest, SetCenturyWithBasesZeroNineteenAndTwenty) {
    dbf::WorkArea& params = makeParams();
    set(params, "YY_CENTURY", num(19));
    set(params, "YY_ROLLOV", num(10));
    // Two-digit years below YY_ROLLOV belong to the century after the base, the others to the base
    // itself. With base 19 and rollover 10, year 9 becomes 2009 and year 10 becomes 1910.
    ASSERT_TRUE(SetCentury(*rs).ok());
    EXPECT_EQ(rs->centuryRule(9), 2009);
    EXPECT_EQ(rs->centuryRule(10), 1910);
    EXPECT_EQ(rs->centuryRule(99), 1999);

    set(params, "YY_CENTURY", num(20));
    set(params, "YY_ROLLOV", num(50));
    ASSERT_TRUE(SetCentury(*rs).ok());
    // The same rule one century on: 49 is below the rollover of 50 and gives 2149, while 50 gives
    // 2050.
    EXPECT_EQ(rs->centuryRule(49), 2149);
    EXPECT_EQ(rs->centuryRule(50), 2050);

    set(params, "YY_CENTURY", num(0));
    // Base 0 hands the decision to ui::defaultCentury. YY_ROLLOV still holds 50 from the step
    // before and must have no influence; years 29 and 30 are compared with the default directly.
    ASSERT_TRUE(SetCentury(*rs).ok());
    EXPECT_EQ(rs->centuryRule(29), ui::defaultCentury(29));
    EXPECT_EQ(rs->centuryRule(30), ui::defaultCentury(30));
}

TEST_F(LibraryStateTest, SetCenturyRefusesOtherBasesAfterEditing) {
    makeParams();
    ui.expectBox(QStringLiteral("y y can only be 19 or 20"),
                 QStringLiteral("Invalid century base entered"));
    ASSERT_TRUE(SetCentury(*rs, [](dbf::WorkArea& p) {
                    ASSERT_TRUE(p.replace("YY_CENTURY", num(18)).ok());
                    ASSERT_TRUE(p.replace("YY_ROLLOV", num(10)).ok());
                }).ok());
    EXPECT_EQ(numberOrZero(*db.area("PARAMS"), "YY_CENTURY"), 0);
    EXPECT_EQ(rs->centuryRule(29), ui::defaultCentury(29));
    EXPECT_TRUE(ui.verifyDone());
}

class CustomersTest : public CoreFixture {
  protected:
    // Fills VENDORS with one row per post code, numbering VEND_NO from 1 so that it equals the
    // record number; tests rely on this when they use goTo. The checks are EXPECT because ASSERT
    // needs a function returning void.
    dbf::WorkArea& vendors(const std::vector<std::string>& codes) {
        dbf::WorkArea& v = makeTable(
            "VENDORS",
            {{"VEND_NO", 'N', 6, 0}, {"LAST_NAME", 'C', 20, 0}, {"POSTAL_ZIP", 'C', 10, 0}}, true);
        int no = 0;
        for (const std::string& code : codes) {
            EXPECT_TRUE(v.appendBlank().ok());
            set(v, "VEND_NO", num(++no));
            set(v, "LAST_NAME", text("Name" + std::to_string(no)));
            set(v, "POSTAL_ZIP", text(code));
        }
        EXPECT_TRUE(v.store().createTag({"VEND_NO", "vend_no", "", false, false}).ok());
        EXPECT_TRUE(v.store().createTag({"LAST_NAME", "last_name", "", false, false}).ok());
        return v;
    }
};

TEST_F(CustomersTest, FrequentPostCodeTakesTheMostAndTheLowestOnATie) {
    struct Case {
        std::vector<std::string> codes;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"A", "A", "A", "B", "B", "B", "B"}, "B"},
        {{"B", "B", "A", "A"}, "A"},
        {{"", "", "C"}, "C"},
        {{"", ""}, ""},
    };
    // Each case builds VENDORS again, so the areas are closed before the old table is removed.
    // Blank codes do not take part: two blanks lose to a single C, and a table with nothing but
    // blanks gives an empty result.
    for (const Case& c : cases) {
        (void)db.closeAll();
        (void)dbf::Table::remove(folder() + "/VENDORS");
        vendors(c.codes);
        EXPECT_EQ(frequentPostCode(*rs), c.expected);
    }
}

// B leads by two rows to one until both its rows, records 2 and 3, are deleted. If deleted rows
// were still counted, the answer would be B.
TEST_F(CustomersTest, FrequentPostCodeLeavesDeletedRowsOut) {
    dbf::WorkArea& v = vendors({"A", "B", "B"});
    ASSERT_TRUE(v.goTo(2).ok());
    ASSERT_TRUE(v.deleteRow().ok());
    ASSERT_TRUE(v.goTo(3).ok());
    ASSERT_TRUE(v.deleteRow().ok());
    EXPECT_EQ(frequentPostCode(*rs), "A");
}

TEST_F(CustomersTest, CusVenDetLoadsTheRowShowsTheCardAndLeavesTheTableWhereItWas) {
    dbf::WorkArea& v = vendors({"A", "B", "C"});
    // The order and row are set to something the lookup of number 2 cannot use as they stand, so
    // the later checks prove that both are put back.
    ASSERT_TRUE(v.setOrder("LAST_NAME").ok());
    ASSERT_TRUE(v.goTo(3).ok());
    int cards = 0;
    // The callback stands for showing the card. It runs while the found row's fields are loaded as
    // variables, which is why they are checked inside it.
    EXPECT_TRUE(CusVenDet(*rs, 2, [&] {
        ++cards;
        ASSERT_NE(rs->vars.find("last_name"), nullptr);
        // Just the start is compared, because LAST_NAME is a 20-character field and its value may
        // carry trailing blanks.
        EXPECT_EQ(rs->vars.find("last_name")->bytes().substr(0, 5), "Name2");
    }));
    EXPECT_EQ(cards, 1);
    EXPECT_EQ(v.recno(), 3u);
    EXPECT_EQ(v.orderName(), "LAST_NAME");
    ui.expectBox(QStringLiteral("Missing Record for Customer or Vendor 77"),
                 QStringLiteral("Notice"));
    // An unknown number shows the notice and returns false without running the callback, so the
    // card count stays at 1 and the table remains on row 3.
    EXPECT_FALSE(CusVenDet(*rs, 77, [&] { ++cards; }));
    EXPECT_EQ(cards, 1);
    EXPECT_EQ(v.recno(), 3u);
    EXPECT_TRUE(ui.verifyDone());
}

TEST_F(CustomersTest, GetCusDetLoadsTheCustomerAndBuildsTheNotice) {
    dbf::WorkArea& v = makeTable(
        "VENDORS", {{"VEND_NO", 'N', 6, 0}, {"LNAME", 'C', 30, 0}, {"FNAME", 'C', 20, 0}}, true);
    // Two customers with opposite outcomes: 5 has a long name, a hold that counts and a live pawn;
    // 6 has a short name, a released hold and a deleted pawn.
    for (int no : {5, 6}) {
        ASSERT_TRUE(v.appendBlank().ok());
        set(v, "VEND_NO", num(no));
        set(v, "LNAME", text(no == 5 ? "Montgomery-Ashworth" : "Li"));
        set(v, "FNAME", text("Alexandra"));
    }
    ASSERT_TRUE(v.store().createTag({"VEND_NO", "vend_no", "", false, false}).ok());
    dbf::WorkArea& holds =
        makeTable("HOLDCON", {{"VEND_NO", 'N', 6, 0}, {"CONFTYPE", 'N', 1, 0}}, true);
    ASSERT_TRUE(holds.appendBlank().ok());
    set(holds, "VEND_NO", num(5));
    set(holds, "CONFTYPE", num(1));
    ASSERT_TRUE(holds.appendBlank().ok());
    set(holds, "VEND_NO", num(6));
    set(holds, "CONFTYPE", num(2));  // a released hold
    ASSERT_TRUE(holds.store().createTag({"VEND_NO", "vend_no", "", false, false}).ok());
    dbf::WorkArea& pawns = makeTable("PAWN", {{"VEND_NO", 'N', 6, 0}, {"A_DATE", 'D', 8, 0}});
    ASSERT_TRUE(pawns.appendBlank().ok());
    set(pawns, "VEND_NO", num(5));
    set(pawns, "A_DATE", dbf::Value::date(dbf::Date::fromYmd(2026, 3, 4)));
    ASSERT_TRUE(pawns.appendBlank().ok());
    set(pawns, "VEND_NO", num(6));
    // Deletes the row just appended, customer 6's only pawn, so that it must not appear in the
    // notice.
    ASSERT_TRUE(pawns.deleteRow().ok());

    EXPECT_TRUE(GetCusDet(*rs, 5));
    EXPECT_EQ(rs->vars.find("cusven_no")->number(), 5);
    // The name is limited in length. "Montgomery-Ashworth" has 19 characters and the comma makes
    // 20, so nothing of the first name is left, while "Li, Alexandra" further down fits whole.
    EXPECT_EQ(rs->vars.find("vendorname")->bytes(), "Montgomery-Ashworth,");
    // The notice writes dates in the locale's format, so the expected text is built the same way
    // to pass on any machine.
    const std::string date = ui::DateFormat::fromLocale().text(QDate(2026, 3, 4)).toStdString();
    EXPECT_EQ(rs->trx.custpawns, "Hold/Confisc. history.  * " + date + " pawn exists.");

    EXPECT_TRUE(GetCusDet(*rs, 6));
    EXPECT_EQ(rs->vars.find("vendorname")->bytes(), "Li, Alexandra");
    EXPECT_EQ(rs->trx.custpawns, "");  // released hold, deleted pawn

    // A miss returns false and sets cusven_no to 0, so the number of the last customer found does
    // not linger.
    EXPECT_FALSE(GetCusDet(*rs, 9));
    EXPECT_EQ(rs->vars.find("cusven_no")->number(), 0);
    EXPECT_TRUE(ui.transcript()
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Customer or Vendor not found in database")));

    // GetCusDet2 looks up cust_no, not vend_no. The 42 matches no customer and must come through
    // unchanged, while the name arrives in custname.
    rs->vars.set("cust_no", num(6));
    rs->vars.set("vend_no", num(42));
    int saved = 0;
    EXPECT_TRUE(GetCusDet2(*rs, [&] { ++saved; }));
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(rs->vars.find("vend_no")->number(), 42);
    EXPECT_EQ(rs->vars.find("custname")->bytes(), "Li, Alexandra");
    rs->vars.set("cust_no", num(99));
    // The save callback runs after a successful lookup only, so the count stays at 1 here.
    EXPECT_FALSE(GetCusDet2(*rs, [&] { ++saved; }));
    EXPECT_EQ(saved, 1);
}

// The wait messages of the look-up go with it, so none stays over the entry form that follows;
// the "not found" notice is the one that stays.
TEST_F(CustomersTest, TheLookUpLeavesNoWaitMessageBehindHoweverItEnds) {
    {
        SCOPED_TRACE("no register: the look-up fails");
        rs->vars.set("cust_no", num(1));
        EXPECT_ANY_THROW(GetCusDet2(*rs, {}));
        EXPECT_FALSE(ui.progressShown());
        EXPECT_ANY_THROW(GetCusDet(*rs, 1));
        EXPECT_FALSE(ui.progressShown());
        EXPECT_TRUE(ui.transientShown().isEmpty());
    }
    vendors({"62701"});
    EXPECT_TRUE(GetCusDet(*rs, 1));
    EXPECT_FALSE(ui.progressShown());
    EXPECT_TRUE(ui.transientShown().isEmpty()) << ui.transientShown().toStdString();
    EXPECT_FALSE(GetCusDet(*rs, 9));
    EXPECT_EQ(ui.transientShown(), QStringLiteral("Customer or Vendor not found in database"));
    EXPECT_TRUE(GetCusDet2(*rs, {}));
    EXPECT_FALSE(ui.progressShown());
}

TEST_F(LibraryStateTest, UDPbNoEditsTheNumberWithTheBindingsClearedAndRestored) {
    dbf::WorkArea& params = makeParams();
    set(params, "PAWNBUY_NO", num(41));
    keys.bind(
        QKeyCombination(Qt::Key_Escape), [] {}, QStringLiteral("Esc"));
    const QString before = keys.describe();
    const QString title = QStringLiteral("Enter next No. - TAB to save, ESC to exit");
    ui.expectInput(title, QStringLiteral("Pawnbuy_no"), QStringLiteral("500"));
    auto stored = UDPbNo(*rs);
    ASSERT_TRUE(stored.ok());
    EXPECT_TRUE(*stored);
    EXPECT_EQ(numberOrZero(params, "PAWNBUY_NO"), 500);
    EXPECT_EQ(keys.describe(), before);
    EXPECT_FALSE(params.holdsRecordLock(params.recno()));

    ui.expectInput(title, QStringLiteral("Pawnbuy_no"), std::nullopt);  // Esc
    stored = UDPbNo(*rs);
    ASSERT_TRUE(stored.ok());
    EXPECT_FALSE(*stored);
    EXPECT_EQ(numberOrZero(params, "PAWNBUY_NO"), 500);
    EXPECT_TRUE(ui.verifyDone());
}

TEST_F(LibraryStateTest, StartUpStepsMakeTheLibraryCursorsAndReadTheShopRow) {
    dbf::WorkArea& params = makeParams();
    set(params, "HOLIDAYS", num(127));
    set(params, "YY_CENTURY", num(19));
    set(params, "YY_ROLLOV", num(10));
    LibraryServices library(*rs);
    connectLibraryHooks(*rs, library);
    rs->hooks.createTrxCursor(*rs);
    rs->hooks.createLcTemp(*rs);
    rs->hooks.setCentury(*rs);
    rs->hooks.setskipdays(*rs);
    EXPECT_NE(db.area("TRX"), nullptr);
    EXPECT_NE(db.area("LCTemp"), nullptr);
    EXPECT_EQ(rs->centuryRule(9), 2009);
    EXPECT_EQ(numberOrZero(params, "SKIPDAYS"), 6);

    set(params, "BARCODE", dbf::Value::logical(true));
    keys.bind(
        QKeyCombination(Qt::Key_Plus), [] {}, QStringLiteral("barscan"));
    library.barcode.install();
    const ui::HotKeys::Binding* plus = keys.binding(QKeyCombination(Qt::Key_Plus));
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(plus->kind, ui::HotKeys::Kind::Capture);
}

// Another station starting meanwhile must not wait on a person: the row is free while the window
// is open, and a number another station stored meanwhile is shown before ours is written.
TEST_F(LibraryStateTest, UDPbNoHoldsNoLockWhileTheWindowIsOpenAndAsksAgainWhenTheNumberMoved) {
    dbf::WorkArea& params = makeParams();
    set(params, "PAWNBUY_NO", num(41));
    ASSERT_TRUE(db.close("PARAMS").ok());  // the borrow opens it
    testing::HookedUi hooked(ui);
    RunState station(hooked, clock, db);
    station.localpath = station.datapath = folder() + "/";
    int asked = 0;
    bool freeWhileOpen = true;
    keys.bind(
        QKeyCombination(Qt::Key_Escape), [] {}, QStringLiteral("Esc"));
    hooked.onInput = [&] {
        EXPECT_TRUE(keys.boundKeys().isEmpty());  // Esc is free for the window
        dbf::Session other({folder()});
        auto row = other.open("PARAMS");
        ASSERT_TRUE(row.ok());
        freeWhileOpen = freeWhileOpen && (*row)->lockRecord(1, dbf::LockWait::OneTry).ok();
        if (++asked == 1) {  // another station stores its number while ours is being typed
            ASSERT_TRUE((*row)->goTo(1).ok());
            ASSERT_TRUE((*row)->replace("PAWNBUY_NO", num(60)).ok());
        }
    };
    const QString title = QStringLiteral("Enter next No. - TAB to save, ESC to exit");
    ui.expectInput(title, QStringLiteral("Pawnbuy_no"), QStringLiteral("77"));
    ui.expectInput(title, QStringLiteral("Pawnbuy_no"), QStringLiteral("78"));
    auto stored = UDPbNo(station);
    ASSERT_TRUE(stored.ok()) << stored.status().message();
    EXPECT_TRUE(*stored);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(freeWhileOpen);
    EXPECT_TRUE(ui.verifyDone());
    EXPECT_TRUE(keys.isBound(QKeyCombination(Qt::Key_Escape)));

    dbf::Session other({folder()});
    auto row = other.open("PARAMS");
    ASSERT_TRUE(row.ok());
    EXPECT_TRUE((*row)->lockRecord(1, dbf::LockWait::OneTry).ok());  // released afterwards
    ASSERT_TRUE((*row)->goTo(1).ok());
    EXPECT_EQ(numberOrZero(**row, "PAWNBUY_NO"), 78);
}

}  // namespace
}  // namespace kelvora::core
