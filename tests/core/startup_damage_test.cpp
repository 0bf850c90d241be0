// The whole start-up over damaged copies of a small shop, one case a row: what the user is told,
// the exit status, the rows and memos of MERCH before and after, the damaged files kept and the
// station's login released.

#include <QFile>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "core/open_dats.h"
#include "core/rebuild_catalog.h"
#include "core/startup.h"
#include "core/startup_messages.h"
#include "platform/dbf/env.h"
#include "platform/dbf/field_codec.h"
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

    dbf::Result<int> openFile(const std::string& path, dbf::FileAccess access) override {
        if (access == dbf::FileAccess::ReadWrite && !file.empty() &&
            path.find(file) != std::string::npos)
            return refused("Cannot open", path);
        return PosixEnv::openFile(path, access);
    }
    dbf::Result<int> createFile(const std::string& path) override {
        if (inFolder(path)) return refused("Cannot create", path);
        return PosixEnv::createFile(path);
    }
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
    bool damagedKept = false;  // a copy of the damaged files under data/damaged
};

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

    // MERCH's rows and filled memos, read afresh (-1 rows when it does not open).
    std::pair<int, int> merchContents() {
        dbf::Session session({data().toStdString()});
        auto merch = session.open("MERCH");
        if (!merch) return {-1, 0};
        int rows = 0, memos = 0;
        for (bool at = (*merch)->goTop().ok() && !(*merch)->eof(); at;
             at = (*merch)->skip().ok() && !(*merch)->eof()) {
            ++rows;
            auto memo = (*merch)->field("memo");
            if (memo && !memo->bytes().empty()) ++memos;
        }
        return {rows, memos};
    }
};

TEST_P(StartOverDamage, TellsTheUserAndEndsAsItShould) {
    const DamageCase& c = GetParam();
    EXPECT_EQ(merchContents(), std::make_pair(kRows, kRows));
    ReadOnlyEnv env;
    c.damage(*this, env);
    dbf::ScopedEnv scoped(env);

    installTableSteps(run.state);
    run.state.steps.openDats = {};              // this shop has only part of the working set
    run.state.steps.login = [](RunState& rs) {  // a supervisor: the soft-lock clean-up runs
        rs.maccess = 5;
        return 0;
    };
    run.state.onProgramEnd = [this](int) { (void)run.db.closeAll(); };  // as the program does
    if (!c.title.isEmpty()) run.ui.expectBoxTitled(c.title);
    int status = 0;
    try {
        status = startup().run() == StepOutcome::Stop ? 1 : 0;
    } catch (const ProgramEnded& ended) {
        status = ended.code();
    }
    const QString seen = run.ui.transcript().join(QStringLiteral("\n"));
    EXPECT_TRUE(run.ui.verifyDone()) << seen.toStdString();
    if (c.title.isEmpty()) {  // a repair that lost nothing goes on without a word
        EXPECT_FALSE(seen.contains(QStringLiteral("box "))) << seen.toStdString();
    } else {
        EXPECT_TRUE(seen.contains(c.textContains)) << seen.toStdString();
    }
    EXPECT_EQ(status, c.exitStatus) << seen.toStdString();
    if (status != 0) {
        EXPECT_TRUE(run.db.openAreas().empty());
    }
    ASSERT_TRUE(run.db.closeAll().ok());

    env.file.clear();
    env.folder.clear();
    EXPECT_EQ(merchContents(), std::make_pair(c.rowsAfter, c.memosAfter)) << seen.toStdString();
    EXPECT_EQ(std::filesystem::exists(pathOf(*this, "damaged")), c.damagedKept);
    if (QDir(data()).exists()) {  // the station is logged out on every way out
        EXPECT_EQ(fieldOf(data(), "STATLOG", 1, "USER_NO"), num(0));
    }
}

const QString kNotice = QStringLiteral("Notice!");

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
                   msg::kNotice, QStringLiteral("holds no MERCH table."), 1, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvora::core
