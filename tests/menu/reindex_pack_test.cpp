// Reindex/Pack from the menu over catalogued tables: refused while another user is logged in,
// no photo erased when a table could not be packed, and after a clean pack only the photos of
// items gone from the inventories are erased, and the run says what it did.
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "menu/menu_commands.h"
#include "platform/ui/form.h"
#include "repair_test_support.h"

namespace kelvora::menu {
namespace {

using namespace core::testing;

class ReindexPackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        st_ = std::make_unique<Station>(dir_.path());
        createCatalogue(*st_);
        const std::vector<dbf::TagInfo> byItem = {{"ITEM_NO", "ITEM_NO", "", false, false}};
        createCatalogued(*st_, "MERCH", merchFields(), byItem);
        createCatalogued(*st_, "LAYAWAY", merchFields(), byItem);
        createCatalogued(*st_, "PAWN", {{"ITEM_NO", 'C', 7, 0}, {"QTY", 'N', 3, 0}}, byItem);
        auto merch = st_->db.open("MERCH");
        ASSERT_TRUE(merch.ok());
        // 0000123 was sold (qty 0: packed away), 0000124 is in stock.
        for (const auto& [item, qty] : {std::pair{"0000123", 0}, std::pair{"0000124", 1}}) {
            ASSERT_TRUE((*merch)->appendBlank().ok());
            ASSERT_TRUE((*merch)
                            ->replace({{"ITEM_NO", dbf::Value::character(item)},
                                       {"QTY", dbf::Value::number(qty)}})
                            .ok());
        }
        auto statlog = dbf::Table::create(dir_ / "STATLOG", {{"USER_NO", 'N', 3, 0}});
        ASSERT_TRUE(statlog.ok());
        ASSERT_TRUE(statlog->appendBlank().ok());
        ASSERT_TRUE(statlog->replace(1, 0, dbf::Value::number(5)).ok());
        ASSERT_TRUE(statlog->close().ok());
        auto local = dbf::Table::create(dir_ / "LOCAL", {{"PICT_PATH", 'C', 200, 0}});
        ASSERT_TRUE(local.ok());
        ASSERT_TRUE(local->appendBlank().ok());
        photos_ = QString::fromStdString(dir_.path()) + QStringLiteral("/photos");
        ASSERT_TRUE(QDir().mkpath(photos_));
        ASSERT_TRUE(local->replace(1, 0, dbf::Value::character(photos_.toStdString() + "/")).ok());
        ASSERT_TRUE(local->close().ok());
        ASSERT_TRUE(st_->db.closeAll().ok());
        for (const char* name : {"I0000123.JPG", "Invoice.jpg", "i0000124.jpg"}) {
            QFile f(photos_ + QLatin1Char('/') + QString::fromLatin1(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        st_->ui.onForm(QStringLiteral("GetFocus"), [](ui::Form& f) { f.done(0); });
        // The working set of this shop: the three inventory tables.
        st_->rs.hooks.openDats = [](core::RunState& rs) -> std::string {
            for (const char* t : {"MERCH", "LAYAWAY", "PAWN"})
                if (!rs.db().area(t) && !rs.db().open(t).ok()) return t;
            return {};
        };
        st_->rs.mainWindowOpen = true;
        st_->rs.hooks.releaseMainWindow = [this](core::RunState& rs) {
            calls_ << QStringLiteral("release");
            rs.mainWindowOpen = false;
        };
        st_->rs.hooks.openMainWindow = [this](core::RunState& rs) {
            calls_ << QStringLiteral("open");
            rs.mainWindowOpen = true;
        };
        st_->rs.hooks.MBrefresh = [this](core::RunState&) {
            calls_ << QStringLiteral("MBrefresh");
        };
    }

    QStringList photosLeft() {
        QStringList left = QDir(photos_).entryList(QDir::Files);
        // QStringList sorts case-sensitively by default, so I0000123.JPG and Invoice.jpg come
        // before i0000124.jpg, the order allPhotos_ is written in.
        left.sort();
        return left;
    }

    TempFolder dir_;
    std::unique_ptr<Station> st_;
    QString photos_;
    QStringList calls_;
    const QStringList allPhotos_{QStringLiteral("I0000123.JPG"), QStringLiteral("Invoice.jpg"),
                                 QStringLiteral("i0000124.jpg")};
};

TEST_F(ReindexPackTest, RefusedWithAnotherUserLoggedIn) {
    {
        // Written through a separate session that is closed again, so the refusal comes from the
        // extra row and not from an open table.
        dbf::Session s({dir_.path()});
        auto statlog = s.open("STATLOG");
        ASSERT_TRUE(statlog.ok());
        ASSERT_TRUE((*statlog)->appendBlank().ok());
        ASSERT_TRUE((*statlog)->replace("USER_NO", dbf::Value::number(8)).ok());
        ASSERT_TRUE(s.closeAll().ok());
    }
    const std::string before = fileBytes(dir_ / "MERCH.DBF");
    st_->ui.expectBox(QStringLiteral("This process requires exclusive use of data by this "
                                     "workstation.\rPlease log off other workstations or exit "
                                     "Kelvora and restart again before this."),
                      QStringLiteral("Notice"));
    EXPECT_FALSE(reindexPack(st_->rs));
    EXPECT_TRUE(st_->ui.verifyDone());
    EXPECT_EQ(fileBytes(dir_ / "MERCH.DBF"), before);
    EXPECT_EQ(photosLeft(), allPhotos_);
    // No step was called: the refusal comes before the main window is released.
    EXPECT_TRUE(calls_.isEmpty());
}

TEST_F(ReindexPackTest, ATableHeldElsewhereKeepsEveryPhoto) {
    int toChild[2], toParent[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t child = ::fork();
    // The child holds MERCH open until the parent writes a byte. The alarm ends it if that byte
    // never comes, and _exit keeps it from running the inherited test teardown.
    if (child == 0) {
        ::alarm(30);
        dbf::Session other({dir_.path()});
        auto a = other.open("MERCH");
        const char ready = a ? 'r' : 'x';
        (void)!::write(toParent[1], &ready, 1);
        char go = 0;
        (void)!::read(toChild[0], &go, 1);
        ::_exit(0);
    }
    char ready = 0;
    // Waiting for the child's byte makes sure MERCH is already held when the run starts; x reports
    // a failed open at once.
    ASSERT_EQ(::read(toParent[0], &ready, 1), 1);
    ASSERT_EQ(ready, 'r');
    st_->ui.expectBox(
        QStringLiteral("These files could not be packed or reindexed (in use or damaged): MERCH"),
        QStringLiteral("Notice:"));
    // A table that could not be packed still gives true, unlike the refusal, and the main window
    // is opened again.
    EXPECT_TRUE(reindexPack(st_->rs));
    // The child may let go only after reindexPack has returned, or the hold could end halfway
    // through the run.
    const char go = 'g';
    (void)!::write(toChild[1], &go, 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(st_->ui.verifyDone());
    EXPECT_EQ(photosLeft(), allPhotos_);
    EXPECT_EQ(calls_, (QStringList{QStringLiteral("release"), QStringLiteral("open"),
                                   QStringLiteral("MBrefresh")}));
}

TEST_F(ReindexPackTest, ACleanRunErasesOnlyTheOrphans) {
    // Said once the main screen is back, without holding it up: the tables packed, the photos
    // erased.
    // The transcript shows the line break as "\r".
    const QString done = QStringLiteral(
        "transient \"Reindex/Pack done: 3 tables packed and reindexed (MERCH, LAYAWAY, PAWN).\\r2 "
        "photo(s) of items no longer in stock erased.\"");
    bool saidBeforeRefresh = true;
    st_->rs.hooks.MBrefresh = [&](core::RunState&) {
        calls_ << QStringLiteral("MBrefresh");
        saidBeforeRefresh = st_->ui.transcript().join(QLatin1Char('\n')).contains(done);
    };
    EXPECT_TRUE(reindexPack(st_->rs));
    EXPECT_TRUE(st_->ui.verifyDone());
    EXPECT_EQ(photosLeft(), QStringList{QStringLiteral("i0000124.jpg")});
    EXPECT_EQ(calls_, (QStringList{QStringLiteral("release"), QStringLiteral("open"),
                                   QStringLiteral("MBrefresh")}));
    EXPECT_TRUE(st_->rs.mainWindowOpen);
    EXPECT_FALSE(saidBeforeRefresh);
    EXPECT_TRUE(st_->ui.transcript().join(QLatin1Char('\n')).contains(done))
        << st_->ui.transcript().join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace kelvora::menu
