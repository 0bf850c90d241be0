// A station killed while it posts: at every write into the shop's tables and the station's
// journal, a three-line Pawn, a two-line Buy and a Sale are stopped in a forked station. After
// the next start the transaction's rows are all there or none of them, no MERCH or PAWN row is
// without its HISTORY row, the shared stock is its start plus what HISTORY bought, and every tag
// of the tables walks all their rows.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>

#include "core/open_dats.h"
#include "core/rebuild_catalog.h"
#include "core/record_fields.h"
#include "core/unit_journal.h"
#include "core/unit_recovery.h"
#include "platform/dbf/env.h"
#include "platform/dbf/table.h"
#include "posting_fixture.h"
#include "support/stations.h"
#include "support/stop_env.h"

namespace kelvora::transactions::test {
namespace {

namespace fs = std::filesystem;
using ::kelvora::testing::StopEnv;

constexpr double kSharedStart = 10;
const char* const kSharedItem = "0000150";
const char* const kTables[] = {"MERCH", "PAWN", "HISTORY"};

class PostingKillTest : public PostingTest {
  protected:
    PostingKillTest() {
        // The repair at the start rebuilds an index a kill cut short from the shop's catalogue.
        EXPECT_TRUE(rs().db().closeAll().ok());
        auto catalogue = dbf::Table::create(dataFolder() + "/REBUILD", core::rebuildFields());
        EXPECT_TRUE(catalogue.ok());
        EXPECT_TRUE(catalogue->appendBlank().ok());
        EXPECT_TRUE(catalogue->close().ok());
        for (const char* table : {"HISTORY", "MERCH", "PAWN", "LAYAWAY", "VENDORS"}) {
            EXPECT_TRUE(rs().db().open(table, {.alias = "", .exclusive = true}).ok()) << table;
            EXPECT_TRUE(core::rebuildinsert(rs(), table).ok()) << table;
        }
        add("MERCH", {{"ITEM_NO", text(kSharedItem)}, {"QTY", num(kSharedStart)}});
        add("MERCH", {{"ITEM_NO", text("0000160")}, {"QTY", num(1)}});
        EXPECT_TRUE(rs().db().closeAll().ok());
        fs::copy(dataFolder(), pristine(), fs::copy_options::recursive);
    }

    [[nodiscard]] std::string pristine() const { return dir.path() + "/pristine"; }

    // The shop's tables as they were before any posting; the station's journal gone.
    void resetShop() {
        ASSERT_TRUE(rs().db().closeAll().ok());
        fs::remove_all(dataFolder());  // with whatever a repair left beside the tables
        fs::copy(pristine(), dataFolder(), fs::copy_options::recursive);
        fs::remove(core::journalPath(rs()).toStdString());
    }

    // Posts the lines `enter` makes in a forked station stopped at point `n` of the writes into
    // the tables and the journal (0: not stopped). Its exit code: the points it passed when it
    // posted to the end, else StopEnv::kStoppedCode.
    int postStoppedAt(int n, const std::function<void()>& enter) {
        ::kelvora::testing::Station child([&](::kelvora::testing::Station&) {
            StopEnv stop;
            const dbf::ScopedEnv installed(stop);
            // Tables keep the Env they were opened through: all of them opened again here.
            (void)rs().db().closeAll();
            core::check(core::CreateTrxCursor(rs()));
            core::check(core::CreateLCTemp(rs()));
            enter();
            stop.watch({dataFolder(), "UNDO"});
            stop.stopAt(n);
            const bool ended = post() == PostingOutcome::Ended;
            const int points = stop.points();
            (void)rs().db().closeAll();
            return ended && points < StopEnv::kStoppedCode ? points : 0;
        });
        return child.join();
    }

    // The next start: the ordering (which repairs what a kill cut short), then the journal
    // undone (its notice answered).
    QString restart() {
        EXPECT_TRUE(rs().db().closeAll().ok());
        EXPECT_TRUE(core::orderMainTables(rs(), 0));
        if (QFile::exists(core::journalPath(rs())))
            st->ui.expectBoxTitled(QStringLiteral("Notice:"));
        const QString told = core::recoverUnfinishedWork(rs());
        EXPECT_TRUE(st->ui.verifyDone());
        return told;
    }

    // The live rows of the tables, field by field.
    std::vector<std::string> liveRows() {
        std::vector<std::string> out;
        for (const char* table : kTables) {
            for (uint32_t r = 1; r <= rows(table); ++r) {
                if (deletedAt(table, r)) continue;
                std::string row = table;
                for (size_t i = 0; i < area(table).columns().size(); ++i) {
                    auto v = area(table).field(i);
                    row += "|";
                    if (v && v->type() == dbf::ValueType::Character) row += v->bytes();
                    if (v && v->type() == dbf::ValueType::Numeric)
                        row += std::to_string(v->number());
                }
                out.push_back(row);
            }
        }
        return out;
    }

    // The checks that hold after any kill and start.
    void expectSoundTables() {
        std::map<std::string, int> historyOf;
        double bought = 0;
        for (uint32_t r = 1; r <= rows("HISTORY"); ++r) {
            if (deletedAt("HISTORY", r)) continue;
            ++historyOf[bytes("HISTORY", r, "TRX_NO")];
            if (trimmed("HISTORY", r, "TRX_TYPE") == "Buy" &&
                bytes("HISTORY", r, "ITEM_NO") == kSharedItem)
                bought += number("HISTORY", r, "QTY");
        }
        for (const char* table : {"MERCH", "PAWN"}) {
            for (uint32_t r = 1; r <= rows(table); ++r) {
                const std::string trxNo = trimmed(table, r, "TRX_NO");
                if (deletedAt(table, r) || trxNo.empty()) continue;
                EXPECT_GT(historyOf[bytes(table, r, "TRX_NO")], 0)
                    << table << " row " << r << " of transaction " << trxNo;
            }
        }
        double stock = -1;
        for (uint32_t r = 1; r <= rows("MERCH"); ++r)
            if (!deletedAt("MERCH", r) && bytes("MERCH", r, "ITEM_NO") == kSharedItem)
                stock = number("MERCH", r, "QTY");
        EXPECT_EQ(stock, kSharedStart + bought);
        for (const char* table : kTables) {
            dbf::WorkArea& a = area(table);
            for (const dbf::TagInfo& tag : a.store().tags()) {
                SCOPED_TRACE(std::string(table) + " tag " + tag.name);
                ASSERT_TRUE(a.setOrder(tag.name).ok());
                uint32_t walked = 0;
                dbf::Status s = a.goTop();
                while (s && !a.eof()) {
                    ++walked;
                    s = a.skip(1);
                }
                EXPECT_TRUE(s.ok()) << s.message();
                if (tag.forText.empty()) {
                    EXPECT_EQ(walked, rows(table));
                }
            }
            ASSERT_TRUE(a.setOrder("").ok());
        }
    }

    // Every kill point of the posting `enter` makes: all of its rows or none after the start.
    void killAtEveryPoint(const std::function<void()>& enter) {
        const std::vector<std::string> before = liveRows();
        const int points = postStoppedAt(0, enter);
        ASSERT_GT(points, 5);
        const std::vector<std::string> after = liveRows();
        ASSERT_NE(after, before);
        int undone = 0;
        int leftBefore = 0;
        for (int n = 1; n <= points; ++n) {
            SCOPED_TRACE("point " + std::to_string(n));
            resetShop();
            ASSERT_EQ(postStoppedAt(n, enter), StopEnv::kStoppedCode);
            const bool journaled = QFile::exists(core::journalPath(rs()));
            const QString told = restart();
            if (journaled) {
                // The number drawn is never used again: the clerk hears of it.
                ++undone;
                EXPECT_TRUE(told.startsWith(
                    QStringLiteral("Transaction 000001 was not finished on this workstation")))
                    << told.toStdString();
            }
            const std::vector<std::string> now = liveRows();
            EXPECT_TRUE(now == before || now == after);
            if (now == before) ++leftBefore;
            expectSoundTables();
        }
        EXPECT_GT(undone, 0);
        std::cout << "posting killed at " << points << " points: " << leftBefore
                  << " left it all undone (" << undone << " by the start's undo), "
                  << points - leftBefore << " all posted\n";
    }
};

TEST_F(PostingKillTest, APawnOfThreeLeavesAllItsRowsOrNone) {
    killAtEveryPoint([this] {
        for (const char* item : {"0000200", "0000201", "0000202"})
            line(TrxType::Pawn, {{"ITEM_NO", text(item)}, {"QTY", num(1)}, {"COST", num(100)}});
    });
}

TEST_F(PostingKillTest, ABuyOfTwoLeavesAllItsRowsOrNone) {
    killAtEveryPoint([this] {
        line(TrxType::Buy, {{"ITEM_NO", text(kSharedItem)}, {"QTY", num(2)}, {"VEND_NO", num(5)}});
        line(TrxType::Buy, {{"ITEM_NO", text("0000300")}, {"QTY", num(1)}, {"VEND_NO", num(5)}});
    });
}

TEST_F(PostingKillTest, ASaleLeavesItsRowOrNone) {
    killAtEveryPoint([this] {
        line(TrxType::Sale, {{"ITEM_NO", text("0000160")}, {"RECNO", num(2)}, {"QTY", num(1)}});
    });
}

}  // namespace
}  // namespace kelvora::transactions::test
