// The users form's rules on a real USERS table.
#include "core/users_form.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "core/password_hash.h"
#include "core/users_table.h"
#include "login_shop.h"
#include "support/grid_fit.h"

namespace kelvora::core {
namespace {

using shoptest::ShopRun;
using shoptest::UserSpec;

// One USERS record as the tests check it. A deleted record stays in the file with its mark set, so
// the mark is read here.
struct UsersRow {
    int userNo;
    int access;
    std::string password;
    bool deleted;
};

// Reads USERS through a session of its own, so the result is what reached the table and not what
// the form holds. Records are walked by number from 1, deleted ones included, so record r is
// rows[r - 1]; the tests index rows on that basis.
std::vector<UsersRow> usersOnDisk(const std::string& folder) {
    dbf::Session db({folder});
    auto area = db.open("USERS");
    EXPECT_TRUE(area.ok());
    std::vector<UsersRow> rows;
    const uint32_t n = *(*area)->recordCount();
    for (uint32_t r = 1; r <= n; ++r) {
        EXPECT_TRUE((*area)->goTo(r).ok());
        std::string pw = (*area)->field("PASSWORD")->bytes();
        // A character field comes back padded with blanks to its width. Only the trailing ones are
        // cut, so an unused field becomes an empty string.
        while (!pw.empty() && pw.back() == ' ')
            pw.pop_back();
        rows.push_back({static_cast<int>((*area)->field("USER_NO")->number()),
                        static_cast<int>((*area)->field("ACCESS")->number()), pw,
                        (*area)->deleted()});
    }
    return rows;
}

int shownUsers(const std::vector<UsersRow>& rows) {
    return static_cast<int>(
        std::count_if(rows.begin(), rows.end(), [](const UsersRow& r) { return !r.deleted; }));
}

// Opens the form and plays `person` in it; the form must be closed by the end.
void runForm(ShopRun& run, std::function<void(UsersForm&)> person) {
    run.ui().onForm(QStringLiteral("Users"), [person](ui::Form& f) {
        auto& form = dynamic_cast<UsersForm&>(f);
        person(form);
        // One call closes a form in its normal state. During an add the same call only cancels the
        // add, so a person who stops there fails the assertion below.
        if (!form.isClosed()) form.exitOrCancel();
        ASSERT_TRUE(form.isClosed());
    });
    UsersForm form(run.state());
    run.ui().runModal(form);
    EXPECT_TRUE(run.ui().verifyDone());
}

TEST(UsersForm, TheGridShowsEveryHeadingAndValueWhole) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    shoptest::makeShopTables(folder, {{1, "ALEXANDRA WILLIAMSON", 5, ""}, {2, "BOB", 4, "x"}});
    ShopRun run(folder);
    runForm(run, [](UsersForm& form) {
        form.show();
        form.resize(form.sizeHint());
        QApplication::processEvents();
        EXPECT_EQ(form.shownCount(), 2);
        EXPECT_EQ(testing::gridMisfits(*form.grid()).join(u'\n').toStdString(), "");
    });
}

TEST(UsersForm, TheLastUserCannotBeDeleted) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // The fifth value marks user 2 as deleted, so the form shows one row of the two records and
    // deleting it would leave nobody.
    shoptest::makeShopTables(folder, {{1, "ANN", 5, ""}, {2, "OLD", 4, "", true}});
    ShopRun run(folder);
    run.ui().expectBox(QStringLiteral("Cannot delete last user."), QStringLiteral("Notice"));
    runForm(run, [](UsersForm& form) {
        EXPECT_EQ(form.shownCount(), 1);
        form.deleteUser();
    });
    EXPECT_EQ(shownUsers(usersOnDisk(folder)), 1);
}

TEST(UsersForm, DeleteAsksWithNoAsDefault) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    shoptest::makeShopTables(folder, {{1, "ANN", 5, ""}, {2, "BOB", 4, ""}});
    ShopRun run(folder);
    // The boxes are answered in this order: No to the first deletion, which leaves both rows, then
    // Yes to the second. The first also checks the buttons, Yes and No with the second as default.
    run.ui()
        .expectBox(QStringLiteral("Delete User No 02 ?"), QString(), ui::Button::No,
                   ui::box::kYesNo + ui::box::kDefaultSecond)
        .expectBox(QStringLiteral("Delete User No 02 ?"), QString(), ui::Button::Yes);
    runForm(run, [](UsersForm& form) {
        form.selectRow(1);
        form.deleteUser();
        EXPECT_EQ(form.shownCount(), 2);
        form.selectRow(1);
        form.deleteUser();
        EXPECT_EQ(form.shownCount(), 1);
        EXPECT_EQ(form.currentRow(), 0);
    });
    const auto rows = usersOnDisk(folder);
    EXPECT_TRUE(rows[1].deleted);
    EXPECT_FALSE(rows[0].deleted);
}

TEST(UsersForm, CannotBeLeftWithoutALevelFiveUser) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    shoptest::makeShopTables(folder, {{1, "ANN", 5, ""}, {2, "BOB", 4, ""}});
    ShopRun run(folder);
    // The refusal is expected once: the first exit finds levels 3 and 4, the second finds 1 and 5.
    run.ui().expectBox(QStringLiteral("You must have one user with AccessLevel = 5."),
                       QStringLiteral("Notice."));
    runForm(run, [](UsersForm& form) {
        form.selectRow(0);
        form.setAccess(9);  // held to 5
        form.setAccess(3);
        form.exitOrCancel();
        EXPECT_FALSE(form.isClosed());
        form.setAccess(0);  // held to 1
        form.selectRow(1);
        form.setAccess(5);
        form.exitOrCancel();
        EXPECT_TRUE(form.isClosed());
    });
    const auto rows = usersOnDisk(folder);
    EXPECT_EQ(rows[0].access, 1);
    EXPECT_EQ(rows[1].access, 5);
    EXPECT_TRUE(run.ui().mainWindowVisible());  // shown again at closing
}

TEST(UsersForm, AddNewThenCancelLeavesNoNewUser) {
    // Without a deleted record the add appends record 3; with one it takes over GONE's record 3.
    // Both passes must end with two live records out of three.
    for (const bool withDeletedRow : {false, true}) {
        SCOPED_TRACE(withDeletedRow);
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        std::vector<UserSpec> users = {{1, "ANN", 5, ""}, {3, "BOB", 4, ""}};
        if (withDeletedRow) users.push_back({2, "GONE", 2, "", true});
        shoptest::makeShopTables(folder, users);
        ShopRun run(folder);
        runForm(run, [](UsersForm& form) {
            form.addNew();
            EXPECT_EQ(form.addButtonText(), QStringLiteral("Save"));
            EXPECT_EQ(form.exitButtonText(), QStringLiteral("Cancel"));
            EXPECT_FALSE(form.deleteVisible());
            // The row being added counts as shown before it is saved, 2 + 1; Cancel brings the
            // count back to 2.
            EXPECT_EQ(form.shownCount(), 3);
            EXPECT_EQ(form.userNoAt(form.currentRow()), 4);  // highest shown + 1
            form.exitOrCancel();                             // Cancel
            EXPECT_FALSE(form.isClosed());
            EXPECT_EQ(form.exitButtonText(), QStringLiteral("Exit"));
            EXPECT_TRUE(form.deleteVisible());
            EXPECT_EQ(form.shownCount(), 2);
        });
        const auto rows = usersOnDisk(folder);
        EXPECT_EQ(shownUsers(rows), 2);
        EXPECT_EQ(rows.size(), 3u);  // the reused or appended row is deleted again
    }
}

TEST(UsersForm, AddNewAndSaveKeepsTheUserWithAHashedPassword) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    shoptest::makeShopTables(folder, {{1, "ANN", 5, "PLAIN"}, {2, "GONE", 2, "", true}});
    ShopRun run(folder);
    runForm(run, [](UsersForm& form) {
        form.addNew();
        form.setName(QStringLiteral("carl"));
        // Blanks around the password and its letter case do not matter: this entry has to match
        // CARL1 further down.
        form.setPassword(QStringLiteral(" Carl1 "));
        form.addNew();  // Save
        EXPECT_EQ(form.addButtonText(), QStringLiteral("Add New"));
    });
    const auto rows = usersOnDisk(folder);
    ASSERT_EQ(rows.size(), 2u);  // the deleted row was reused
    EXPECT_FALSE(rows[1].deleted);
    // The number is the highest shown plus one, 1 + 1, as GONE is not shown. Access 4 is what a
    // new user gets when none is set, not the 2 left in the reused record.
    EXPECT_EQ(rows[1].userNo, 2);
    EXPECT_EQ(rows[1].access, 4);
    EXPECT_TRUE(isPasswordHash(rows[1].password));
    EXPECT_TRUE(passwordMatches(TypedPassword(QStringLiteral("CARL1")), rows[1].password));
    // Opening the form stored the plain password of older data hashed.
    EXPECT_TRUE(isPasswordHash(rows[0].password));
    EXPECT_TRUE(passwordMatches(TypedPassword(QStringLiteral("plain")), rows[0].password));
}

}  // namespace
}  // namespace kelvora::core

namespace kelvora::core {
namespace {

TEST(UsersForm, ANarrowPasswordFieldIsWidenedAtOpeningSoANewPasswordIsStoredHashed) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // The last argument makes the PASSWORD field 10 characters wide, too narrow for a hash, so the
    // form has to widen it.
    shoptest::makeShopTables(folder, {{1, "ANN", 5, ""}}, 10);
    shoptest::ShopRun run(folder);
    run.ui().onForm(QStringLiteral("Users"), [](ui::Form& f) {
        auto& form = dynamic_cast<UsersForm&>(f);
        form.setPassword(QStringLiteral("boss"));
        form.exitOrCancel();
    });
    UsersForm form(run.state());
    run.ui().runModal(form);
    dbf::Session db({folder});
    auto users = db.open("USERS");
    ASSERT_TRUE(users.ok());
    ASSERT_TRUE((*users)->goTop().ok());
    // Not trimmed here, so the size is the width of the field itself and shows that the widening
    // took place.
    const std::string stored = (*users)->field("PASSWORD")->bytes();
    EXPECT_EQ(stored.size(), static_cast<size_t>(kPasswordFieldWidth));
    EXPECT_TRUE(passwordMatches(TypedPassword(QStringLiteral("BOSS")), stored));
    // Finding user 1 through the USER_NO order checks that the tag still works on the widened
    // table.
    ASSERT_TRUE((*users)->setOrder("USER_NO").ok());
    EXPECT_TRUE(*(*users)->seek(dbf::Value::number(1)));
}

}  // namespace
}  // namespace kelvora::core
