// The whole start-up over damaged copies of a small shop, one case a row: what the user is told,
// the exit status, the rows and memos of MERCH before and after, the damaged files kept and the
// station's login released.

#include <QFile>
#include <QProcess>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "core/login.h"
#include "core/open_dats.h"
#include "core/password_form.h"
#include "core/password_hash.h"
#include "core/rebuild_catalog.h"
#include "core/shop_folders.h"
#include "core/startup.h"
#include "core/startup_messages.h"
#include "platform/dbf/env.h"
#include "platform/dbf/field_codec.h"
#include "platform/dbf/table.h"
#include "second_station.h"
#include "shop_fixture.h"

namespace kelvora::core {
namespace {

using test::num;

constexpr int kRows = 3;

// Refuses what a read-only file or folder refuses, with the operating system's own words: writing
// opens of files whose path contains `file`, and (for a read-only folder) every new name in it.
class ReadOnlyEnv : public dbf::PosixEnv {
  public:
    std::string file;
    std::string folder;
    std::string writes;  // files that open but whose writes are refused (a share made read-only)
    std::string taken;   // new files whose path contains this find their name taken

    dbf::Result<int> openFile(const std::string& path, dbf::FileAccess access) override {
        if (access == dbf::FileAccess::ReadWrite && !file.empty() &&
            path.find(file) != std::string::npos)
            return refused("Cannot open", path);
        return PosixEnv::openFile(path, access);
    }
    dbf::Result<int> createFile(const std::string& path) override {
        if (inFolder(path)) return refused("Cannot create", path);
        if (!taken.empty() && path.find(taken) != std::string::npos)
            return dbf::Result<int>(dbf::ErrorCode::AlreadyExists,
                                    "Cannot create " + path + ": " + std::strerror(EEXIST));
        return PosixEnv::createFile(path);
    }
    dbf::Status writeAt(int handle, const std::string& path, uint64_t offset, const void* data,
                        size_t size) override {
        if (!writes.empty() && path.find(writes) != std::string::npos)
            return refused("Cannot write", path).status();
        return PosixEnv::writeAt(handle, path, offset, data, size);
    }
    // Another station's hold is not waited out for real.
    void waitBeforeRetry(std::chrono::milliseconds) override {}
    dbf::Status rename(const std::string& from, const std::string& to) override {
        if (inFolder(to)) return refused("Cannot rename", from).status();
        return PosixEnv::rename(from, to);
    }

  private:
    bool inFolder(const std::string& path) const {
        return !folder.empty() && path.rfind(folder, 0) == 0;
    }
    static dbf::Result<int> refused(const char* what, const std::string& path) {
        return dbf::Result<int>(dbf::ErrorCode::IoError,
                                std::string(what) + " " + path + ": " + std::strerror(EACCES));
    }
};

struct DamageCase {
    const char* name;
    std::function<void(test::ShopFixture&, ReadOnlyEnv&)> damage;
    QString title;         // of the one box the user sees (empty: none)
    QString textContains;  // a part of its text
    int exitStatus;        // 0: the program starts
    int rowsAfter;         // MERCH's rows after the start (-1: MERCH does not open)
    int memosAfter;
    bool damagedKept = false;     // a copy of the damaged files under data/damaged
    const char* table = "MERCH";  // the table whose rows and memos are counted before and after
    // The real login through the password form (the users have passwords); else a supervisor is
    // taken as logged in without it.
    bool realLogin = false;
    // A box shown before the one above (the repair's count of what it kept); empty: none.
    QString firstTitle = {};
    // Writes to this file are refused from the moment the password is typed (real login only).
    const char* writesRefusedAtLogin = nullptr;
    QString alsoContains = {};  // another part of the box's text
};

// The rows each checked table holds before any damage (the memos: MERCH's only).
int rowsBefore(const char* table);

std::filesystem::path pathOf(const test::ShopFixture& f, const char* file) {
    return std::filesystem::path(f.data().toStdString()) / file;
}

void cutTo(const std::filesystem::path& path, uintmax_t size) {
    std::filesystem::resize_file(path, size);
}

// The second row's memo pointer leads far past the end of the memo file (seen only when a row's
// memo is read: in the soft-lock clean-up).
void memoPointerBeyondTheEnd(test::ShopFixture& f, ReadOnlyEnv&) {
    auto t = dbf::Table::open(pathOf(f, "MERCH.DBF").string(),
                              {.mode = dbf::OpenMode::Exclusive, .withoutIndex = true});
    ASSERT_TRUE(t.ok());
    const dbf::FieldInfo memo = t->field(2);
    const qint64 row2 = static_cast<qint64>(t->header().headerLength + t->recordLength());
    const auto length = static_cast<qint64>(t->recordLength());
    ASSERT_TRUE(t->close().ok());
    QFile file(QString::fromStdString(pathOf(f, "MERCH.DBF").string()));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(row2));
    QByteArray rec = file.read(length);
    dbf::setMemoBlock(memo, rec.data(), 900000);
    ASSERT_TRUE(file.seek(row2));
    file.write(rec);
}

class ShopOnly : public test::ShopFixture {};

// The whole start-up run as the program runs it; its exit status as main gives it (a stopped start
// 1, an ended program its code).
int exitStatusOfStart(test::ShopFixture& f) {
    try {
        return f.startup().run() == StepOutcome::Stop ? 1 : 0;
    } catch (const ProgramEnded& ended) {
        return ended.code();
    }
}

class StartOverDamage : public test::ShopFixture, public ::testing::WithParamInterface<DamageCase> {
  protected:
    void SetUp() override {
        test::ShopFixture::SetUp();
        dbf::Session session({data().toStdString()});
        RunState rs(run.ui, run.clock, session);
        rs.datapath = data().toStdString() + "/";
        auto merch = session.open("MERCH", {.alias = "", .exclusive = true});
        ASSERT_TRUE(merch.ok());
        for (int i = 1; i <= kRows; ++i) {
            ASSERT_TRUE((*merch)->appendBlank().ok());
            ASSERT_TRUE(
                (*merch)
                    ->replace(
                        {{"item_no", dbf::Value::character("000000" + std::to_string(i))},
                         {"trxstn", dbf::Value::number(1)},  // soft-locked here
                         {"memo", dbf::Value::character("memo of item " + std::to_string(i))}})
                    .ok());
        }
        ASSERT_TRUE((*merch)->store().createTag({"ITEM_NO", "ITEM_NO", "", false, false}).ok());
        ASSERT_TRUE(rebuildinsert(rs, "MERCH").ok());
    }

    // The users the real login chooses from, each with a password: the supervisor's is "SECRET".
    void giveUsersPasswords() {
        usePasswordCostForTests();
        dbf::Session session({data().toStdString()});
        auto users = session.open("USERS", {.alias = "", .exclusive = true});
        ASSERT_TRUE(users.ok());
        for (int no = 2; no <= 3; ++no) {
            ASSERT_TRUE((*users)->appendBlank().ok());
            ASSERT_TRUE(
                (*users)
                    ->replace({{"user_no", dbf::Value::number(no)},
                               {"name", dbf::Value::character("CLERK " + std::to_string(no))},
                               {"access", dbf::Value::number(4)}})
                    .ok());
        }
        for (uint32_t r = 1; r <= 3; ++r) {
            ASSERT_TRUE((*users)->goTo(r).ok());
            const std::string typed = r == 1 ? "SECRET" : "OTHER" + std::to_string(r);
            auto hash = hashPassword(TypedPassword(QString::fromStdString(typed)));
            ASSERT_TRUE(hash.has_value());
            ASSERT_TRUE((*users)->replace("password", dbf::Value::character(*hash)).ok());
        }
    }

    // The table's rows and the memos that read and are filled, read afresh row by row (a row
    // whose memo does not read still counts as a row); -1 rows when the table does not open.
    std::pair<int, int> contents(const char* table) {
        dbf::Session session({data().toStdString()});
        auto area = session.open(table);
        if (!area) return {-1, 0};
        auto count = (*area)->recordCount();
        if (!count) return {-1, 0};
        int memos = 0;
        for (uint32_t r = 1; r <= *count; ++r) {
            if (!(*area)->goTo(r).ok()) continue;
            auto memo = (*area)->field("memo");
            if (memo && !memo->bytes().empty()) ++memos;
        }
        return {static_cast<int>(*count), memos};
    }
};

TEST_P(StartOverDamage, TellsTheUserAndEndsAsItShould) {
    const DamageCase& c = GetParam();
    if (c.realLogin) giveUsersPasswords();
    const int before = rowsBefore(c.table);
    EXPECT_EQ(contents(c.table),
              std::make_pair(before, std::string(c.table) == "MERCH" ? kRows : 0));
    ReadOnlyEnv env;
    c.damage(*this, env);
    dbf::ScopedEnv scoped(env);

    installTableSteps(run.state);
    run.state.hooks.openDats = {};  // this shop has only part of the working set
    bool formShown = false;
    if (c.realLogin) {
        installLoginHooks(run.state.hooks);
        run.ui.onForm(QStringLiteral("password"), [&formShown, &env, &c](ui::Form& f) {
            formShown = true;
            if (c.writesRefusedAtLogin) env.writes = c.writesRefusedAtLogin;
            auto& form = dynamic_cast<PasswordForm&>(f);
            form.passwordBox()->insert(QStringLiteral("SECRET"));
            form.submit();
        });
    } else {
        run.state.hooks.login = [](RunState& rs) {  // a supervisor: the soft-lock clean-up runs
            rs.maccess = 5;
            return 0;
        };
    }
    run.state.onProgramEnd = [this](int) { (void)run.db.closeAll(); };  // as the program does
    if (!c.firstTitle.isEmpty()) run.ui.expectBoxTitled(c.firstTitle);
    if (!c.title.isEmpty()) run.ui.expectBoxTitled(c.title);
    const int status = exitStatusOfStart(*this);
    const QString seen = run.ui.transcript().join(QStringLiteral("\n"));
    EXPECT_TRUE(run.ui.verifyDone()) << seen.toStdString();
    if (c.title.isEmpty()) {  // a repair that lost nothing goes on without a word
        EXPECT_FALSE(seen.contains(QStringLiteral("box "))) << seen.toStdString();
    } else {
        EXPECT_TRUE(seen.contains(c.textContains)) << seen.toStdString();
        EXPECT_TRUE(seen.contains(c.alsoContains)) << seen.toStdString();
    }
    EXPECT_EQ(status, c.exitStatus) << seen.toStdString();
    if (status != 0) {
        EXPECT_TRUE(run.db.openAreas().empty());
    }
    ASSERT_TRUE(run.db.closeAll().ok());

    env.file.clear();
    env.folder.clear();
    env.writes.clear();
    env.taken.clear();
    EXPECT_EQ(contents(c.table), std::make_pair(c.rowsAfter, c.memosAfter)) << seen.toStdString();
    EXPECT_EQ(std::filesystem::exists(pathOf(*this, "damaged")), c.damagedKept);
    // The supervisor logged in through the form when the program starts; on every other way out
    // the station is logged out.
    const bool loggedIn = c.realLogin && status == 0;
    if (loggedIn) {
        EXPECT_TRUE(formShown) << seen.toStdString();
    }
    if (QDir(data()).exists() && contents("STATLOG").first > 0) {
        EXPECT_EQ(fieldOf(data(), "STATLOG", 1, "USER_NO"), num(loggedIn ? 1 : 0));
    }
}

int rowsBefore(const char* table) {
    const std::string t(table);
    if (t == "USERS") return 3;
    if (t == "STATLOG") return 99;
    if (t == "PARAMS" || t == "VEKSYS") return 1;
    return kRows;
}

const QString kNotice = QStringLiteral("Notice!");
const QString kDamageNotice = QStringLiteral("Kelvora file damage notice!");

// Garbage over the index file's first page (its header): no tag can be found in it.
void indexGarbage(test::ShopFixture& f, const char* file) {
    QFile cdx(QString::fromStdString(pathOf(f, file).string()));
    ASSERT_TRUE(cdx.open(QIODevice::ReadWrite));
    cdx.write(QByteArray(512, '\x5a'));
}

// The record count of the header raised past the rows the file holds.
void countBeyondTheRows(test::ShopFixture& f, const char* file, uint32_t count) {
    QFile dbf(QString::fromStdString(pathOf(f, file).string()));
    ASSERT_TRUE(dbf.open(QIODevice::ReadWrite));
    ASSERT_TRUE(dbf.seek(4));
    const char bytes[4] = {static_cast<char>(count), static_cast<char>(count >> 8),
                           static_cast<char>(count >> 16), static_cast<char>(count >> 24)};
    dbf.write(bytes, 4);
}

// Row 2's ITEM_NO changed in MERCH.DBF behind its index's back (another program, a disk fault): the
// lowest item number of all, while its index entry still sorts it second.
void keyChangedBehindItsIndex(test::ShopFixture& f, ReadOnlyEnv&) {
    const std::string path = pathOf(f, "MERCH.DBF").string();
    uint64_t at = 0;
    {
        auto t = dbf::Table::open(path, {.readOnly = true, .withoutIndex = true});
        ASSERT_TRUE(t.ok()) << t.status().message();
        const dbf::TableHeader& h = t->header();
        at = h.headerLength + uint64_t{h.recordLength} + h.fields[t->fieldIndex("ITEM_NO")].offset;
    }
    QFile dbf(QString::fromStdString(path));
    ASSERT_TRUE(dbf.open(QIODevice::ReadWrite));
    ASSERT_TRUE(dbf.seek(static_cast<qint64>(at)));
    dbf.write("0000000", 7);
}

// The table's header made to claim a structural index (flag byte 28), whatever is there.
void claimIndex(test::ShopFixture& f, const char* file) {
    QFile dbf(QString::fromStdString(pathOf(f, file).string()));
    ASSERT_TRUE(dbf.open(QIODevice::ReadWrite));
    ASSERT_TRUE(dbf.seek(28));
    dbf.write("\x01", 1);
}

void cutLastRow(test::ShopFixture& f, const char* file) {
    cutTo(pathOf(f, file), std::filesystem::file_size(pathOf(f, file)) - 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartOverDamage,
    ::testing::Values(
        DamageCase{"FptCut",
                   [](auto& f, auto&) {
                       cutTo(pathOf(f, "MERCH.FPT"),
                             std::filesystem::file_size(pathOf(f, "MERCH.FPT")) / 2);
                   },
                   kNotice, QStringLiteral("MERCH"), 0, kRows, 0, true},
        DamageCase{"BadFieldDescriptor",
                   [](auto& f, auto&) {
                       QFile file(QString::fromStdString(pathOf(f, "MERCH.DBF").string()));
                       ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                       ASSERT_TRUE(file.seek(32 + 11));  // the first field's type
                       file.write("Z");
                   },
                   {},
                   {},
                   0,
                   kRows,
                   kRows,
                   true},
        DamageCase{"FptHeaderGarbage",
                   [](auto& f, auto&) {
                       QFile file(QString::fromStdString(pathOf(f, "MERCH.FPT").string()));
                       ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                       file.write(QByteArray(8, '\xff'));
                   },
                   {},
                   {},
                   0,
                   kRows,
                   kRows,
                   true},
        DamageCase{"MemoPointerBeyondTheEnd", memoPointerBeyondTheEnd, QStringLiteral("Notice!"),
                   QStringLiteral("MERCH: 3 of 3 rows and 2 of 3 memos recovered"), 0, kRows,
                   kRows - 1, true},
        DamageCase{"MemoPointerBeyondTheEndInAReadOnlyFolder",
                   [](auto& f, auto& env) {
                       memoPointerBeyondTheEnd(f, env);
                       env.folder = f.data().toStdString();
                   },
                   QStringLiteral("Kelvora file damage notice!"),
                   QStringLiteral("MERCH could not be repaired: Cannot create"), 1, kRows,
                   kRows - 1, true},
        // The login is taken before the clean-up finds the damage: the refused start logs out.
        DamageCase{"MemoPointerBeyondTheEndInAReadOnlyFolderAfterTheLogin",
                   [](auto& f, auto& env) {
                       memoPointerBeyondTheEnd(f, env);
                       env.folder = f.data().toStdString();
                   },
                   kDamageNotice, QStringLiteral("MERCH could not be repaired: Cannot create"), 1,
                   kRows, kRows - 1, true, "MERCH", true},
        // Every name the repair could write its new table under is taken: no damage beyond repair.
        DamageCase{"EveryNameOfTheRepairTaken",
                   [](auto& f, auto& env) {
                       cutLastRow(f, "MERCH.DBF");
                       env.taken = "MERCH.DBF.new";
                   },
                   kDamageNotice,
                   QStringLiteral("MERCH could not be repaired: Cannot create "),
                   1,
                   -1,
                   0,
                   true,
                   "MERCH",
                   false,
                   {},
                   nullptr,
                   QStringLiteral(": File exists")},
        DamageCase{"ReadOnlyTable", [](auto&, auto& env) { env.file = "MERCH.DBF"; }, msg::kNotice,
                   QStringLiteral("MERCH cannot be written: Cannot open "), 1, kRows, kRows},
        DamageCase{"ReadOnlyFolderWithADamagedTable",
                   [](auto& f, auto& env) {
                       cutTo(pathOf(f, "MERCH.DBF"),
                             std::filesystem::file_size(pathOf(f, "MERCH.DBF")) - 3);
                       env.folder = f.data().toStdString();
                   },
                   QStringLiteral("Kelvora file damage notice!"),
                   QStringLiteral("MERCH could not be repaired: Cannot create"), 1, -1, 0,
                   true},  // the folder for the copies is made, its copies are refused
        DamageCase{"MissingDataFolder",
                   [](auto& f, auto&) {
                       test::ShopFixture::setField(f.program(), "LOCAL", 1, "SYSPATH",
                                                   dbf::Value::character("/nonexistent/shop/"));
                   },
                   msg::kNotice,
                   QStringLiteral("The data folder /nonexistent/shop/ does not exist."), 1, kRows,
                   kRows},
        DamageCase{"MissingMerch",
                   [](auto& f, auto&) { test::ShopFixture::removeTable(f.data(), "MERCH"); },
                   msg::kNotice, QStringLiteral("holds no MERCH table."), 1, -1, 0},
        DamageCase{"UsersIndexGarbage",
                   [](auto& f, auto&) { indexGarbage(f, "USERS.CDX"); },
                   {},
                   {},
                   0,
                   3,
                   0,
                   true,
                   "USERS",
                   true},
        DamageCase{"UsersTableCut", [](auto& f, auto&) { cutLastRow(f, "USERS.DBF"); }, kNotice,
                   QStringLiteral("USERS: 2 of 3 rows recovered; the damaged files are kept in"), 0,
                   2, 0, true, "USERS", true},
        DamageCase{"UsersTableCutToNothing",
                   [](auto& f, auto&) {
                       // Every row is gone: nobody could log in any more.
                       auto header = dbf::Table::open(pathOf(f, "USERS.DBF").string(),
                                                      {.withoutIndex = true});
                       ASSERT_TRUE(header.ok());
                       const auto length = header->header().headerLength;
                       ASSERT_TRUE(header->close().ok());
                       cutTo(pathOf(f, "USERS.DBF"), length + 10);
                   },
                   kDamageNotice, QStringLiteral("USERS file was damaged beyond repair"), 1, 0, 0,
                   true, "USERS", true, kNotice},
        DamageCase{"StationLogCut", [](auto& f, auto&) { cutLastRow(f, "STATLOG.DBF"); }, kNotice,
                   QStringLiteral("STATLOG: 98 of 99 rows recovered"), 0, 98, 0, true, "STATLOG"},
        DamageCase{"StationLogIndexMissing",
                   [](auto& f, auto&) {
                       claimIndex(f, "STATLOG.DBF");  // an index that is not there
                   },
                   {},
                   {},
                   0,
                   99,
                   0,
                   true,
                   "STATLOG"},
        DamageCase{"ParamsCountBeyondTheRows",
                   [](auto& f, auto&) { countBeyondTheRows(f, "PARAMS.DBF", 4); }, kNotice,
                   QStringLiteral("PARAMS: 1 of 4 rows and 1 of 1 memos recovered"), 0, 1, 0, true,
                   "PARAMS"},
        DamageCase{"SystemRecordCountBeyondTheRows",
                   [](auto& f, auto&) { countBeyondTheRows(f, "VEKSYS.DBF", 2); }, kNotice,
                   QStringLiteral("VEKSYS: 1 of 2 rows recovered"), 0, 1, 0, true, "VEKSYS"},
        DamageCase{"ParamsIndexGarbage",
                   [](auto& f, auto&) {
                       // An index file of older data, gone to garbage, that the table still claims.
                       claimIndex(f, "PARAMS.DBF");
                       QFile cdx(QString::fromStdString(pathOf(f, "PARAMS.CDX").string()));
                       ASSERT_TRUE(cdx.open(QIODevice::WriteOnly));
                       cdx.write(QByteArray(1024, '\x5a'));
                   },
                   {},
                   {},
                   0,
                   1,
                   0,
                   true,
                   "PARAMS"},
        DamageCase{"ParamsCut", [](auto& f, auto&) { cutLastRow(f, "PARAMS.DBF"); }, kDamageNotice,
                   QStringLiteral("PARAMS file was damaged beyond repair"), 1, 0, 0, true, "PARAMS",
                   false, kNotice},
        DamageCase{"ReadOnlyStationLog", [](auto&, auto& env) { env.file = "STATLOG.DBF"; },
                   msg::kNotice, QStringLiteral("STATLOG cannot be written: Cannot open "), 1, 99,
                   0, false, "STATLOG"},
        DamageCase{"ReadOnlyUsers", [](auto&, auto& env) { env.file = "USERS.DBF"; },
                   msg::kNotice, QStringLiteral("USERS cannot be written: Cannot open "), 1, 3, 0,
                   false, "USERS", true},
        // Tables that open but cannot be written, at each start-up place that writes them.
        DamageCase{"StationLogWritesRefused", [](auto&, auto& env) { env.writes = "STATLOG.DBF"; },
                   msg::kNotice, QStringLiteral("STATLOG cannot be written: Cannot write "), 1, 99,
                   0, false, "STATLOG"},
        DamageCase{"StationLogWritesRefusedAtLogin",
                   [](auto&, auto&) {},
                   msg::kNotice,
                   QStringLiteral("STATLOG cannot be written: Cannot write "),
                   1,
                   3,
                   0,
                   false,
                   "USERS",
                   true,
                   {},
                   "STATLOG.DBF"},
        // The start walks no order that key leads: it goes on, and never walks for ever.
        DamageCase{"AKeyChangedBehindItsIndex", keyChangedBehindItsIndex, {}, {}, 0, kRows, kRows},
        DamageCase{"MerchWritesRefusedInTheSoftLockCleanUp",
                   [](auto&, auto& env) { env.writes = "MERCH.DBF"; }, msg::kNotice,
                   QStringLiteral("MERCH cannot be written: Cannot write "), 1, kRows, kRows}),
    [](const auto& info) { return std::string(info.param.name); });

// A damaged station log that another running station keeps open cannot be repaired now: that is
// said, not "damaged beyond repair", and the files stay as they are.
TEST_F(ShopOnly, ADamagedStationLogHeldByARunningStationIsSaidToBeInUse) {
    auto made = core::createWorkstationFolder(folder("station2"), 2, data());
    ASSERT_TRUE(made.ok()) << made.message();
    QProcess other;
    ASSERT_TRUE(test::startSecondStation(other, folder("station2")));
    claimIndex(*this, "STATLOG.DBF");  // an index file that is not there
    ReadOnlyEnv env;
    dbf::ScopedEnv scoped(env);
    installTableSteps(run.state);
    run.state.onProgramEnd = [this](int) { (void)run.db.closeAll(); };
    run.ui.expectBoxTitled(QStringLiteral("Kelvora file damage notice!"));
    const int status = exitStatusOfStart(*this);
    const QString seen = run.ui.transcript().join(QStringLiteral("\n"));
    EXPECT_TRUE(run.ui.verifyDone()) << seen.toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("STATLOG could not be repaired: ")))
        << seen.toStdString();
    EXPECT_TRUE(seen.contains(QStringLiteral("STATLOG.DBF is in use at another workstation.")))
        << seen.toStdString();
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(run.db.openAreas().empty());
    EXPECT_FALSE(std::filesystem::exists(pathOf(*this, "damaged")));
    other.closeWriteChannel();
    EXPECT_TRUE(other.waitForFinished(10'000));
}

}  // namespace
}  // namespace kelvora::core
