/*
 * Sets up a small shop on disk for the login tests and drives one workstation's session over it.
 * makeShopTables writes the tables and closes them again; a ShopRun then opens LOCAL and STATLOG
 * from the same folder with a session of its own, so the tables must exist before a run is
 * constructed. The station number ties the two tables together: LOCAL holds it, and it is also the
 * row number in STATLOG. A child process learns the folder from environment variables that
 * startRole sets and roleFolder and roleArgument read back.
 */
#include "login_shop.h"

#include <QCoreApplication>

#include "core/password_hash.h"
#include "core/users_table.h"
#include "platform/dbf/table.h"
#include "support/fields.h"

namespace kelvora::shoptest {

namespace {

// An ASSERT that fails here returns from this function alone: the test is marked as failed, but
// the caller goes on to its next table.
void makeTable(dbf::Session& db, const std::string& path, const std::vector<dbf::FieldSpec>& fields,
               const std::vector<dbf::TagInfo>& tags, const std::vector<dbf::Row>& rows) {
    {
        auto created = dbf::Table::create(path, fields);
        ASSERT_TRUE(created.ok()) << created.status().message();
        // Closed before the session opens the same path, because the exclusive open below needs
        // the file to itself.
        ASSERT_TRUE(created->close().ok());
    }
    dbf::AreaOpenOptions options;
    options.exclusive = true;
    auto area = db.open(path, options);
    ASSERT_TRUE(area.ok()) << area.status().message();
    for (const auto& tag : tags)
        ASSERT_TRUE((*area)->store().createTag(tag).ok());
    for (const auto& row : rows)
        ASSERT_TRUE((*area)->appendRow(row).ok());
    // Gives up the exclusive hold, so that a run or another process can open the table later.
    ASSERT_TRUE(db.close((*area)->number()).ok());
}

using ::kelvora::testing::num;
using ::kelvora::testing::text;

}  // namespace

// Both LOCAL tables get the same `station`; setStation gives a run another one. Passwords are
// written exactly as given, so hashing is up to the caller.
void makeShopTables(const std::string& folder, const std::vector<UserSpec>& users,
                    int passwordWidth, int station) {
    dbf::Session db({folder});
    std::vector<dbf::Row> userRows;
    for (const auto& u : users)
        userRows.push_back(
            {{num(u.userNo), text(u.name), num(u.access), text(""), text(u.password)}, u.deleted});
    makeTable(db, folder + "/USERS.DBF",
              {{"USER_NO", 'N', 4, 0},
               {"NAME", 'C', 30, 0},
               {"ACCESS", 'N', 1, 0},
               {"TITLE", 'C', 30, 0},
               {"PASSWORD", 'C', passwordWidth, 0}},
              {{"USER_NO", "USER_NO", "", false, false}}, userRows);
    // A station finds its row by position, so station 3 uses row 3. STATION_NO is two digits wide,
    // hence 99 rows, and USER_NO 0 means that nobody is logged in there.
    std::vector<dbf::Row> stations(99, dbf::Row{{num(0), num(0), text("")}, false});
    makeTable(db, folder + "/STATLOG.DBF",
              {{"USER_NO", 'N', 4, 0}, {"STATION_NO", 'N', 2, 0}, {"TIME_DATE", 'C', 20, 0}}, {},
              stations);
    for (const char* own : {"/station1", "/station2"}) {
        QDir().mkpath(QString::fromStdString(folder + own));
        makeTable(db, folder + own + "/LOCAL.DBF",
                  {{"STATION_NO", 'N', 2, 0}, {"USER_NO", 'N', 4, 0}}, {},
                  {dbf::Row{{num(station), num(0)}, false}});
    }
    // The USERS row starts with "old" in its memos, so a test can tell whether a later cataloguing
    // replaced them.
    makeTable(
        db, folder + "/REBUILD.DBF",
        {{"FILE_NAME", 'C', 12, 0},
         {"REC_OPTS", 'C', 40, 0},
         {"GEN_OPTS", 'C', 40, 0},
         {"MEMO1", 'M', 0, 0},
         {"MEMO2", 'M', 0, 0},
         {"MEMO3", 'M', 0, 0},
         {"TAG_COUNT", 'N', 3, 0}},
        {},
        {dbf::Row{{text("TOOLS.APP"), text("-R"), text("-G"), text(""), text(""), text(""), num(0)},
                  false},
         dbf::Row{{text("USERS.DBF"), text("-R"), text("-G"), text("old"), text("old"), text(""),
                   num(1)},
                  false}});
}

// ui_ takes keys_ and clock_, so the class declares those two before it. The clock starts at a
// fixed moment, whatever the day of the test.
ShopRun::ShopRun(const std::string& folder, int workstation)
    : clock_(QDateTime(QDate(2026, 12, 21), QTime(9, 30, 5))), ui_(keys_, clock_), db_({folder}) {
    // Called here too, so that a child process, which makes a run but no shop, also works at the
    // test cost.
    core::usePasswordCostForTests();
    ui_.setFailureReporter([](const QString& message) { ADD_FAILURE() << message.toStdString(); });
    state_ = std::make_unique<core::RunState>(ui_, clock_, db_);
    state_->datapath = folder + "/";
    state_->mainWindowOpen = true;
    const std::string own = folder + "/station" + std::to_string(workstation);
    state_->localpath = own + "/";
    // Opened by its full path, since the session was given the shop folder and LOCAL lies in a
    // folder below it. The goTop that follows puts it on its one row, which setStation and
    // localUser count on.
    EXPECT_TRUE(db_.open(own + "/LOCAL.DBF").ok());
    EXPECT_TRUE(db_.area("LOCAL")->goTop().ok());
    EXPECT_TRUE(db_.open("STATLOG").ok());
    db_.selectFree();
}

// Runs before the members are destroyed, so the tables are closed while the session still exists.
// A destructor has no way to return the status, so it is dropped.
ShopRun::~ShopRun() {
    (void)db_.closeAll();
}

void ShopRun::setStation(int station) {
    dbf::WorkArea* local = db_.area("LOCAL");
    EXPECT_TRUE(local->replace("STATION_NO", dbf::Value::number(station)).ok());
}

int ShopRun::statlogUser(int station) {
    dbf::WorkArea* statlog = db_.area("STATLOG");
    // Leaves STATLOG standing on this station's row. The refresh after it picks up what another
    // process may have written there.
    EXPECT_TRUE(statlog->goTo(static_cast<uint32_t>(station)).ok());
    EXPECT_TRUE(statlog->refresh().ok());
    return static_cast<int>(statlog->field("USER_NO")->number());
}

int ShopRun::localUser() {
    dbf::WorkArea* local = db_.area("LOCAL");
    EXPECT_TRUE(local->refresh().ok());
    return static_cast<int>(local->field("USER_NO")->number());
}

// The child is this same test binary, limited to the one test Role.<role>. It inherits the
// parent's environment plus the two variables. Keep the returned pointer until the child has
// finished: destroying a QProcess kills a process that still runs.
std::unique_ptr<QProcess> startRole(const std::string& role, const std::string& folder,
                                    const std::string& argument) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELVORA_ROLE_FOLDER"), QString::fromStdString(folder));
    env.insert(QStringLiteral("KELVORA_ROLE_ARGUMENT"), QString::fromStdString(argument));
    process->setProcessEnvironment(env);
    // Lets the child's own test failures appear in the parent's output.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(QStringLiteral(KELVORA_TEST_BINARY),
                   {QStringLiteral("--gtest_filter=Role.") + QString::fromStdString(role)});
    EXPECT_TRUE(process->waitForStarted());
    return process;
}

std::string roleFolder() {
    return qEnvironmentVariable("KELVORA_ROLE_FOLDER").toStdString();
}
std::string roleArgument() {
    return qEnvironmentVariable("KELVORA_ROLE_ARGUMENT").toStdString();
}

}  // namespace kelvora::shoptest
