// The login through the password form and without passwords, on real tables.
#include "core/login.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "core/password_form.h"
#include "core/password_hash.h"
#include "core/users_table.h"
#include "login_shop.h"
#include "platform/dbf/table.h"
#include "platform/ui/hot_keys.h"

namespace kelvora::core {
namespace {

using shoptest::ShopRun;
using shoptest::UserSpec;

// `spec.password` holds the readable text in both cases; makeShop does the hashing when it writes
// the table.
struct StoredUser {
    UserSpec spec;
    bool hashed = true;  // false: the password stays plain, as older data has it
};

// `width` is the width of the PASSWORD field. The narrow-field test passes 10 together with plain
// passwords, so the widening is left to the login.
void makeShop(const std::string& folder, const std::vector<StoredUser>& users, int width = 127) {
    std::vector<UserSpec> specs;
    // The ShopRun that also sets the cost is constructed after this, so without this call the
    // hashes here would be made before it is set.
    usePasswordCostForTests();
    for (const auto& u : users) {
        UserSpec s = u.spec;
        // An empty password stays empty instead of being hashed, because that is how a user
        // without a password is stored.
        if (u.hashed && !s.password.empty())
            s.password = *hashPassword(TypedPassword(QString::fromStdString(s.password)));
        specs.push_back(s);
    }
    shoptest::makeShopTables(folder, specs, width);
}

// Plays the person at the password form: each entry typed and entered, "<esc>" or "<close>".
void answerForm(ShopRun& run, std::vector<std::string> entries, bool* invalidSeen = nullptr) {
    // The handler runs later, inside login, when answerForm has already returned. So `entries` is
    // captured by value, while `invalidSeen` is a pointer whose variable must outlive the login.
    run.ui().onForm(QStringLiteral("password"), [entries, invalidSeen](ui::Form& f) {
        auto& form = dynamic_cast<PasswordForm&>(f);
        for (const auto& e : entries) {
            // The form may close before the entries run out: with X, Y, Z, SECRET it closes after
            // the third wrong one, and SECRET is not typed.
            if (form.isClosed()) break;
            if (e == "<esc>") {
                form.cancel();
            } else if (e == "<esc key>") {  // the key itself, as the caption tells the user
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&form, &esc);
            } else if (e == "<close>") {
                form.close();
            } else {
                // The text is inserted, not set, so an entry that follows a refused one matches
                // only if the form has cleared or selected the old text.
                form.passwordBox()->insert(QString::fromStdString(e));
                form.submit();
                // Noted after each submit and kept once true, so a later right password does not
                // wipe out that a wrong one was reported.
                if (invalidSeen && form.invalidShown()) *invalidSeen = true;
            }
        }
        ASSERT_TRUE(form.isClosed()) << "the form is still open after the entries";
    });
}

// Reads the PASSWORD field straight from the table, without the login code. USERS is closed again
// only if it was opened here, so the run keeps the areas it had; if it was open already, it is
// left at its end. An unknown number gives an empty string.
std::string storedPassword(ShopRun& run, int userNo) {
    const bool wasOpen = run.db().area("USERS") != nullptr;
    auto area =
        wasOpen ? dbf::Result<dbf::WorkArea*>(run.db().area("USERS")) : run.db().open("USERS");
    EXPECT_TRUE(area.ok());
    std::string found;
    EXPECT_TRUE((*area)->goTop().ok());
    // Walks the rows instead of seeking, so the answer does not hang on the index. The walk runs
    // to the end, so the last row with the number would win.
    for (; !(*area)->eof(); (void)(*area)->skip(1))
        if (static_cast<int>((*area)->field("USER_NO")->number()) == userNo)
            found = (*area)->field("PASSWORD")->bytes();
    if (!wasOpen) {
        EXPECT_TRUE(run.db().close("USERS").ok());
    }
    // A character field is filled up with blanks to its width: a password of 4 characters in a
    // field of 127 carries 123 of them.
    while (!found.empty() && found.back() == ' ')
        found.pop_back();
    return found;
}

StoredUser hashed(int no, const char* name, int access, const char* password,
                  bool deleted = false) {
    return {UserSpec{no, name, access, password, deleted}, true};
}
StoredUser plain(int no, const char* name, int access, const char* password, bool deleted = false) {
    return {UserSpec{no, name, access, password, deleted}, false};
}

// One login from start to finish. A `localUser` of 0 covers both a logout and an Esc; the two
// differ in `level`, which becomes 0 after a logout and stays at `startLevel` after Esc.
struct LoginCase {
    const char* name;
    std::vector<StoredUser> users;
    std::vector<std::string> entries;  // empty: no form is expected
    int startLevel;                    // maccess before the login
    int level;                         // maccess after
    int localUser;                     // LOCAL.user_no after (and in STATLOG)
    bool invalidShown;
};

// login returns 0 in each of these cases, whether somebody logged in, logged out or gave up, so
// the outcome is read from maccess, LOCAL, STATLOG and the main window.
TEST(Login, EdgeCases) {
    // Two rules on order are easy to mix up. Without passwords the first usable row in stored
    // order wins: of 7 and 2, stored in that order, user 7 is logged in. With equal passwords the
    // lower number wins: 5 is stored before 2, yet "same" logs in user 2 at level 3.
    const std::vector<LoginCase> cases = {
        {"no passwords: the first user in stored order",
         {hashed(7, "ANN", 5, ""), hashed(2, "BOB", 3, "")},
         {},
         0,
         5,
         7,
         false},
        {"no passwords: deleted rows and number 0 passed over",
         {hashed(1, "ANN", 5, "", true), hashed(0, "ZERO", 5, ""), hashed(2, "BOB", 3, "")},
         {},
         0,
         3,
         2,
         false},
        {"0 logs out", {hashed(1, "ANN", 5, "SECRET")}, {"0"}, 5, 0, 0, false},
        {"Esc changes nothing", {hashed(1, "ANN", 5, "SECRET")}, {"<esc>"}, 3, 3, 0, false},
        {"The Esc key cancels", {hashed(1, "ANN", 5, "SECRET")}, {"<esc key>"}, 3, 3, 0, false},
        {"close box logs out", {hashed(1, "ANN", 5, "SECRET")}, {"<close>"}, 3, 0, 0, false},
        {"right password", {hashed(1, "ANN", 4, "SECRET")}, {"SECRET"}, 0, 4, 1, false},
        {"three wrong then right is a logout",
         {hashed(1, "ANN", 4, "SECRET")},
         {"X", "Y", "Z", "SECRET"},
         4,
         0,
         0,
         true},
        {"two wrong then right logs in",
         {hashed(1, "ANN", 4, "SECRET")},
         {"X", "Y", "SECRET"},
         0,
         4,
         1,
         true},
        {"case-blind", {hashed(1, "ANN", 2, "SECRET")}, {"  secret "}, 0, 2, 1, false},
        {"* in a stored password is no wildcard",
         {hashed(1, "ANN", 2, "A*")},
         {"AB", "A", "A*"},
         0,
         2,
         1,
         true},
        {"* in a plain password is no wildcard",
         {plain(1, "ANN", 2, "A*")},
         {"ABC", "A", "a*"},
         0,
         2,
         1,
         true},
        {"plain password: no prefix match",
         {plain(1, "ANN", 2, "SECRET")},
         {"SEC", "SECRETS", "secret"},
         0,
         2,
         1,
         true},
        {"a deleted user's password does not log in",
         {hashed(1, "ANN", 5, "OLD", true), hashed(2, "BOB", 4, "NEW")},
         {"OLD", "NEW"},
         0,
         4,
         2,
         true},
        {"equal passwords: the lower number wins",
         {hashed(5, "EVE", 5, "SAME"), hashed(2, "BOB", 3, "SAME")},
         {"same"},
         0,
         3,
         2,
         false},
        {"an empty entry never matches a user without a password",
         {hashed(1, "ANN", 5, "SECRET"), hashed(2, "NEW", 4, "")},
         {"", "   ", "secret"},
         0,
         5,
         1,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the run, so the run is destroyed first and closes its tables before the
        // folder is removed.
        QTemporaryDir dir;
        makeShop(dir.path().toStdString(), c.users);
        ShopRun run(dir.path().toStdString());
        run.state().maccess = c.startLevel;
        bool invalidSeen = false;
        if (!c.entries.empty()) answerForm(run, c.entries, &invalidSeen);
        EXPECT_EQ(login(run.state()), 0);
        EXPECT_EQ(run.state().maccess, c.level);
        EXPECT_EQ(run.localUser(), c.localUser);
        // 3 is the default station that makeShopTables writes into LOCAL, so the login must mark
        // row 3 of STATLOG with the same user.
        EXPECT_EQ(run.statlogUser(3), c.localUser);
        EXPECT_EQ(invalidSeen, c.invalidShown);
        EXPECT_TRUE(run.ui().verifyDone());
        const bool loggedIn = c.localUser != 0;
        // After Esc, localUser 0 means that nothing changed, not that somebody was logged out, so
        // it says nothing about the main window.
        if (c.entries != std::vector<std::string>{"<esc>"} &&
            c.entries != std::vector<std::string>{"<esc key>"}) {
            EXPECT_EQ(run.ui().mainWindowVisible(), loggedIn);
        }
    }
}

// The first login hashes the passwords of both users, not just that of ANN who typed hers. The
// later logins show that the hashes still match in either case of letters.
TEST(Login, PlainPasswordIsStoredHashedAndStillMatches) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    makeShop(folder, {plain(1, "ANN", 4, "OLDPASS"), plain(2, "BOB", 3, "BOBS")});
    ShopRun run(folder);
    answerForm(run, {"oldpass"});
    EXPECT_EQ(login(run.state()), 0);
    EXPECT_EQ(run.localUser(), 1);
    // BOB has not logged in yet, so his hash can come only from ANN's login.
    for (int user : {1, 2})
        EXPECT_TRUE(isPasswordHash(storedPassword(run, user))) << user;
    answerForm(run, {"OLDPASS"});
    EXPECT_EQ(login(run.state()), 0);
    EXPECT_EQ(run.localUser(), 1);
    answerForm(run, {"bobs"});
    EXPECT_EQ(login(run.state()), 0);
    EXPECT_EQ(run.localUser(), 2);
}

// A field of 10 characters is too narrow for the hashes, so the login must restructure USERS
// before it stores them. The test checks the new width, that both rows survived, that the
// catalogue describes the new structure, and that a second login works on the rebuilt table.
TEST(Login, NarrowPasswordFieldIsWidenedAndRecataloguedBeforeHashing) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    makeShop(folder, {plain(1, "ANN", 5, "BOSS"), plain(2, "BOB", 3, "X", true)}, 10);
    ShopRun run(folder);
    answerForm(run, {"boss"});
    EXPECT_EQ(login(run.state()), 0);
    EXPECT_EQ(run.state().maccess, 5);
    {
        // Opens the file directly, not through the run's session, to see the structure as it is on
        // disk. The block ends this second handle before the checks below use the session.
        auto table = dbf::Table::open(folder + "/USERS.DBF");
        ASSERT_TRUE(table.ok());
        EXPECT_EQ(table->field(table->fieldIndex("PASSWORD")).width, kPasswordFieldWidth);
        EXPECT_EQ(*table->recordCount(), 2u);
    }
    EXPECT_TRUE(isPasswordHash(storedPassword(run, 1)));
    EXPECT_TRUE(isPasswordHash(storedPassword(run, 2)));  // deleted rows too
    auto rebuild = run.db().open("REBUILD");
    ASSERT_TRUE(rebuild.ok());
    // `$` asks whether the left text is contained in the right one. A count of 1 shows that the
    // old USERS row was replaced and not joined by a second one.
    EXPECT_EQ(*(*rebuild)->count("'USERS' $ FILE_NAME"), 1u);
    ASSERT_TRUE((*rebuild)->locate("'USERS' $ FILE_NAME").ok());
    // The memo held "old" before the login, so finding the field's name, type and new width proves
    // that it was written anew.
    EXPECT_NE((*rebuild)->field("MEMO1")->bytes().find("PASSWORD,C,127"), std::string::npos);
    EXPECT_EQ((*rebuild)->field("TAG_COUNT")->number(), 1);
    ASSERT_TRUE(run.db().close("REBUILD").ok());
    // The deleted row stays deleted and the index still finds the users.
    answerForm(run, {"x", "BOSS"});
    // The first entry, x, is the deleted BOB's own password. It must be refused, which leaves BOSS
    // to log in user 1.
    EXPECT_EQ(login(run.state()), 0);
    EXPECT_EQ(run.localUser(), 1);
}

// A right password is not enough: "low" belongs to ANN, whose access 2 is below the 3 asked for,
// so nothing comes back. BOB's access 3 equals the minimum and passes. An empty entry finds
// nobody, even with a minimum of 1.
TEST(Login, MatchPasswordHonoursTheMinimumLevel) {
    QTemporaryDir dir;
    makeShop(dir.path().toStdString(), {hashed(1, "ANN", 2, "LOW"), hashed(2, "BOB", 3, "HIGH")});
    ShopRun run(dir.path().toStdString());
    EXPECT_FALSE(MatchPassword(run.state(), QStringLiteral("low"), 3));
    auto high = MatchPassword(run.state(), QStringLiteral("high"), 3);
    ASSERT_TRUE(high);
    EXPECT_EQ(high->userNo, 2);
    EXPECT_EQ(high->access, 3);
    EXPECT_FALSE(MatchPassword(run.state(), QString(), 1));
}

TEST(Login, F1OnThePasswordFormOpensItsPage) {
    QTemporaryDir dir;
    makeShop(dir.path().toStdString(), {hashed(1, "ANN", 4, "SECRET")});
    ShopRun run(dir.path().toStdString());
    ui::HotKeys& keys = run.ui().hotKeys();
    keys.bind(
        QKeyCombination(Qt::Key_F1), [] {}, QStringLiteral("Help"));  // the program's own F1
    run.ui().onForm(QStringLiteral("password"), [&keys](ui::Form& f) {
        ASSERT_TRUE(keys.trigger(QKeyCombination(Qt::Key_F1)));
        QCoreApplication::processEvents();
        auto& form = dynamic_cast<PasswordForm&>(f);
        form.passwordBox()->insert(QStringLiteral("SECRET"));
        form.submit();
    });
    logn(run.state());
    EXPECT_TRUE(run.ui().transcript().contains(QStringLiteral(R"(help "Password.htm")")))
        << run.ui().transcript().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(keys.binding(QKeyCombination(Qt::Key_F1))->name, QStringLiteral("Help"));
}

TEST(Login, LognWithoutLoginsShowsTheNotice) {
    QTemporaryDir dir;
    makeShop(dir.path().toStdString(), {hashed(1, "ANN", 5, "")});
    ShopRun run(dir.path().toStdString());
    // The box has to be announced before logn runs, since logn shows it at once. One user with an
    // empty password counts as no logins at all.
    run.ui().expectBox(QStringLiteral("No logins have been setup. Select Setup/Users to change "
                                      "password or add users."),
                       QStringLiteral("Notice!"));
    logn(run.state());
    EXPECT_TRUE(run.ui().verifyDone());
}

}  // namespace
}  // namespace kelvora::core

namespace kelvora::core {
namespace {

// Without passwords the preset passes over number 0 and puts user 6 into LOCAL. As soon as a
// password exists, LOCAL must stay at 0, so that nobody is named before typing it.
TEST(Login, PresetNamesTheAutomaticUserOnlyWithoutPasswords) {
    for (const bool passwords : {false, true}) {
        SCOPED_TRACE(passwords);
        QTemporaryDir dir;
        const std::string folder = dir.path().toStdString();
        shoptest::makeShopTables(folder, {{0, "ZERO", 5, ""}, {6, "ANN", 5, passwords ? "X" : ""}});
        shoptest::ShopRun run(folder);
        presetLoginUser(run.state());
        EXPECT_EQ(run.localUser(), passwords ? 0 : 6);
    }
}

// Blanks around the entry and the case of letters do not count, accents do: "  Crème " matches
// CRÈME but not CREME.
TEST(Login, PasswordsAreCaseBlindBeyondAscii) {
    usePasswordCostForTests();
    const auto hash = hashPassword(TypedPassword(QStringLiteral("  Crème ")));
    ASSERT_TRUE(hash);
    EXPECT_TRUE(passwordMatches(TypedPassword(QStringLiteral("CRÈME")), *hash));
    EXPECT_FALSE(passwordMatches(TypedPassword(QStringLiteral("CREME")), *hash));
    // \xC8 is È as a single byte in the Windows code page, so the typed text must be compared in
    // that encoding, not in UTF-8. The escape ends before M, which is no hex digit.
    EXPECT_TRUE(
        passwordMatches(TypedPassword(QStringLiteral("crème")), "CR\xC8ME"));  // plain, as stored
    // Even a stored empty password is not matched by an empty entry; otherwise pressing Enter
    // would log in a user who has none.
    EXPECT_FALSE(passwordMatches(TypedPassword(QString()), ""));
}

}  // namespace
}  // namespace kelvora::core
