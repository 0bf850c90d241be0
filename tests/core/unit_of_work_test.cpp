// The unit of work over real table files: a refusal writes nothing, a failed write puts back what
// was written, a kill is undone at the next start unless another station changed the row since,
// and a journal that cannot be read is kept and never applied.
#include "core/unit_of_work.h"

#include <QFile>
#include <QStringList>

#include "core/library_tables.h"
#include "core/record_fields.h"
#include "core/startup.h"
#include "core/table_failure.h"
#include "core/unit_journal.h"
#include "core/unit_recovery.h"
#include "core_fixture.h"
#include "platform/dbf/env.h"
#include "support/fault_env.h"
#include "support/stations.h"
#include "support/stop_env.h"

namespace kelvora::core::testing {
namespace {

using dbf::Value;

constexpr uint32_t kGoodsRows = 3;
const QString kUndone =
    QStringLiteral("Transaction 000123 was not finished on this workstation and has been undone.");

class UnitOfWorkTest : public CoreFixture {
  protected:
    UnitOfWorkTest() { makeShop(); }

    // GOODS: three items (the first with a note); LEDGER: one row.
    void makeShop() {
        ASSERT_TRUE(db.closeAll().ok());
        for (const char* name : {"GOODS", "LEDGER"})
            (void)dbf::Table::remove(folder() + "/" + name);
        dbf::WorkArea& goods = makeTable(
            "GOODS",
            {{"ITEM", 'C', 8, 0}, {"QTY", 'N', 6, 0}, {"TRXSTN", 'N', 3, 0}, {"NOTE", 'M', 4, 0}});
        for (uint32_t i = 1; i <= kGoodsRows; ++i) {
            ASSERT_TRUE(goods.appendBlank().ok());
            set(goods, "ITEM", Value::character("I" + std::to_string(i)));
            set(goods, "QTY", Value::number(10 * i));
            set(goods, "TRXSTN", Value::number(4));
            if (i == 1) set(goods, "NOTE", Value::character("the first item"));
        }
        dbf::WorkArea& ledger =
            makeTable("LEDGER", {{"ITEM", 'C', 8, 0}, {"AMOUNT", 'N', 8, 2}, {"MEMO", 'M', 4, 0}});
        ASSERT_TRUE(ledger.appendBlank().ok());
        set(ledger, "ITEM", Value::character("OPENING"));
        before_ = snapshot();
    }

    // Row 2 sold down, row 1 given back (deleted), its note changed; two ledger rows added.
    UnitOfWork sale() {
        UnitOfWork unit(*rs, "Transaction 000123");
        unit.change("GOODS", 2, [](dbf::WorkArea& goods) {
            check(goods.replace({{"QTY", Value::number(numberOf(goods, "QTY") - 3)},
                                 {"TRXSTN", Value::number(0)}}));
            return true;
        });
        unit.change("GOODS", 1, [](dbf::WorkArea& goods) {
            check(goods.replace("NOTE", Value::character("given back")));
            check(goods.deleteRow());
            return true;
        });
        unit.change("GOODS", 2, [](dbf::WorkArea& goods) {  // sees the first change
            check(goods.replace("QTY", Value::number(numberOf(goods, "QTY") - 1)));
            return true;
        });
        for (const char* item : {"I2", "I1"}) {
            dbf::Record line;
            line.set("ITEM", Value::character(item));
            line.set("AMOUNT", Value::number(12.5));
            line.set("MEMO", Value::character(std::string("sold ") + item));
            unit.append("LEDGER", line);
        }
        return unit;
    }

    // Each row: deleted mark, the bytes of every other field and the memo texts. Rows added after
    // the start count only while they are live.
    std::vector<std::string> snapshot() {
        std::vector<std::string> rows;
        for (const char* name : {"GOODS", "LEDGER"}) {
            const uint32_t start = std::string(name) == "GOODS" ? kGoodsRows : 1;
            Borrow borrowed(*rs, name);
            dbf::WorkArea& area = borrowed.area();
            auto count = area.recordCount();
            EXPECT_TRUE(count.ok());
            for (uint32_t recno = 1; recno <= *count; ++recno) {
                EXPECT_TRUE(area.goTo(recno).ok());
                if (recno > start && area.deleted()) continue;
                std::string row = std::string(name) + (area.deleted() ? " *" : "  ");
                for (size_t i = 0; i < area.columns().size(); ++i) {
                    auto v = area.field(i);
                    row += "|" + (v->type() == dbf::ValueType::Character
                                      ? v->bytes()
                                      : std::to_string(v->number()));
                }
                rows.push_back(row);
            }
        }
        return rows;
    }

    // Tables keep the Env they were opened through: opened again after a test's Env is in.
    void reopen() {
        (void)db.closeAll();  // under a failing Env the close may fail
        for (const char* name : {"GOODS", "LEDGER"})
            ASSERT_TRUE(db.open(name).ok());
    }

    [[nodiscard]] bool journalLeft() const { return QFile::exists(journalPath(*rs)); }

    bool holdsAnyLock() {
        for (const char* name : {"GOODS", "LEDGER"})
            for (uint32_t recno = 1; recno <= kGoodsRows; ++recno)
                if (db.area(name)->holdsRecordLock(recno)) return true;
        return false;
    }

    std::vector<std::string> before_;
};

TEST_F(UnitOfWorkTest, WritesEveryChangeAndAppendAndLeavesNoJournalOrLock) {
    UnitOfWork unit = sale();
    ASSERT_TRUE(unit.run().written());
    EXPECT_FALSE(journalLeft());
    EXPECT_FALSE(holdsAnyLock());
    EXPECT_EQ(unit.appended(0), 2u);
    EXPECT_EQ(unit.appended(1), 3u);
    const std::vector<std::string> after = snapshot();
    EXPECT_EQ(after.size(), before_.size() + 2);
    EXPECT_EQ(after[0], "GOODS *|I1      |10.000000|4.000000|given back");
    EXPECT_EQ(after[1], "GOODS  |I2      |16.000000|0.000000|");
    EXPECT_EQ(after[5], "LEDGER  |I1      |12.500000|sold I1");
}

TEST_F(UnitOfWorkTest, ARefusalOrAGoneRowWritesNothingAndReleasesEveryLock) {
    struct Case {
        const char* name;
        uint32_t recno;
        bool accept;
        UnitOutcome outcome;
    };
    for (const Case& c : {Case{"refused", 3, false, UnitOutcome::Refused},
                          Case{"gone", 9, true, UnitOutcome::Gone}}) {
        SCOPED_TRACE(c.name);
        UnitOfWork unit = sale();
        unit.change("GOODS", c.recno, [&](dbf::WorkArea& goods) {
            return c.accept && numberOf(goods, "TRXSTN") == 4;
        });
        const UnitResult result = unit.run();
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.table, "GOODS");
        EXPECT_EQ(result.recno, c.recno);
        EXPECT_EQ(snapshot(), before_);
        EXPECT_FALSE(journalLeft());
        EXPECT_FALSE(holdsAnyLock());
    }
}

TEST_F(UnitOfWorkTest, AnyFailedWritePutsBackWhatWasWritten) {
    ::kelvora::testing::FaultEnv faults;
    const dbf::ScopedEnv installed(faults);
    faults.watch("");
    reopen();
    {
        UnitOfWork counted = sale();
        ASSERT_TRUE(counted.run().written());
    }
    const int points = faults.points();
    ASSERT_GE(points, 6);  // the journal, two rows, two appends, the flushes
    for (int n = 1; n <= points; ++n) {
        SCOPED_TRACE(n);
        makeShop();
        faults.failAt(n);
        UnitOfWork unit = sale();
        EXPECT_THROW((void)unit.run(), TableFailure);
        EXPECT_TRUE(faults.failed());
        faults.failAt(0);
        EXPECT_EQ(snapshot(), before_);
        EXPECT_FALSE(journalLeft());
        EXPECT_FALSE(holdsAnyLock());
    }
    (void)db.closeAll();  // no table may outlive the Env it was opened through
}

TEST_F(UnitOfWorkTest, AnUndoThatFailsTooLeavesTheJournalForTheNextStart) {
    {
        ::kelvora::testing::FaultEnv faults;
        const dbf::ScopedEnv installed(faults);
        reopen();
        faults.watch("LEDGER");
        faults.failAt(1, true);  // GOODS is written, LEDGER never again
        UnitOfWork unit = sale();
        try {
            (void)unit.run();
            ADD_FAILURE() << "the failed write went unsaid";
        } catch (const TableFailure& failure) {
            EXPECT_TRUE(
                failure.message().contains(QStringLiteral("undone when Kelvora is started")))
                << failure.what();
        }
        faults.failAt(0);
        (void)db.closeAll();
    }
    reopen();
    EXPECT_TRUE(journalLeft());
    // Until the start has undone it, nothing else is changed over it.
    UnitOfWork another = sale();
    EXPECT_THROW((void)another.run(), os::ProgramError);
    noteUnfinished(*rs, "Transaction 000124");
    EXPECT_TRUE(journalLeft());
    ui.expectBox(kUndone, QStringLiteral("Notice:"));
    (void)recoverUnfinishedWork(*rs);
    EXPECT_EQ(snapshot(), before_);
    EXPECT_FALSE(journalLeft());
}

class UnitKillTest : public UnitOfWorkTest {
  protected:
    // The sale in a forked station stopped at point `n` (0: not stopped); its exit code.
    int saleStoppedAt(int n) {
        ::kelvora::testing::Station station([&](::kelvora::testing::Station& self) {
            ::kelvora::testing::StopEnv stop;
            const dbf::ScopedEnv installed(stop);
            reopen();
            stop.stopAt(n);
            UnitOfWork unit = sale();
            const bool written = unit.run().written();
            self.report();
            return written ? stop.points() : 1;
        });
        return station.join();
    }

    // The next start at this station.
    QString restart() {
        if (journalLeft()) ui.expectBoxTitled(QStringLiteral("Notice:"));
        return recoverUnfinishedWork(*rs);
    }
};

TEST_F(UnitKillTest, AKillAtAnyPointIsUndoneAtTheNextStart) {
    const int points = saleStoppedAt(0);
    ASSERT_GE(points, 6);
    ASSERT_LT(points, ::kelvora::testing::StopEnv::kStoppedCode);
    const std::vector<std::string> sold = snapshot();
    ASSERT_NE(sold, before_);
    for (int n = 1; n <= points; ++n) {
        SCOPED_TRACE(n);
        makeShop();
        ASSERT_EQ(saleStoppedAt(n), ::kelvora::testing::StopEnv::kStoppedCode);
        const bool journaled = journalLeft();
        const QString told = restart();
        EXPECT_EQ(snapshot(), before_);
        EXPECT_FALSE(journalLeft());
        if (journaled) {
            EXPECT_EQ(told, kUndone);
        }
    }
}

TEST_F(UnitKillTest, ARowAnotherStationChangedSinceIsNamedAndLeft) {
    const int points = saleStoppedAt(0);
    makeShop();
    ASSERT_EQ(saleStoppedAt(points), ::kelvora::testing::StopEnv::kStoppedCode);  // all written
    ASSERT_TRUE(journalLeft());
    {
        Borrow goods(*rs, "GOODS");
        ASSERT_TRUE(goods.area().goTo(2).ok());
        set(goods.area(), "QTY", Value::number(99));
    }
    const QString told = restart();
    EXPECT_EQ(told,
              QStringLiteral("Transaction 000123 was not finished on this workstation and has been "
                             "undone.\rGOODS record 2 was changed at another workstation since and "
                             "was not put back."));
    std::vector<std::string> expected = before_;
    expected[1] = "GOODS  |I2      |99.000000|0.000000|";
    EXPECT_EQ(snapshot(), expected);
}

TEST_F(UnitKillTest, TheStartUndoesItAtTheSoftLockStep) {
    const int points = saleStoppedAt(0);
    makeShop();
    ASSERT_EQ(saleStoppedAt(points), ::kelvora::testing::StopEnv::kStoppedCode);
    ui.expectBox(kUndone, QStringLiteral("Notice:"));
    Startup start(*rs, QString::fromStdString(folder()));
    start.clearSoftLocksStep();
    EXPECT_EQ(snapshot(), before_);
    EXPECT_FALSE(journalLeft());
}

TEST_F(UnitOfWorkTest, AnUnreadableJournalIsKeptAsideAndNeverApplied) {
    UnitOfWork unit = sale();
    ASSERT_TRUE(unit.run().written());
    const std::vector<std::string> sold = snapshot();
    const QString path = journalPath(*rs);
    {
        QFile garbage(path);
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write("KELVORA UNDO 1 and then not a journal at all");
    }
    ui.expectBoxTitled(QStringLiteral("Notice:"));
    const QString told = recoverUnfinishedWork(*rs);
    EXPECT_TRUE(told.contains(QStringLiteral("UNDO.JNL") + QStringLiteral(") cannot be read")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("UNDO-UNREADABLE.JNL"))) << told.toStdString();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(
        QFile::exists(QString::fromStdString(folder()) + QStringLiteral("/UNDO-UNREADABLE.JNL")));
    EXPECT_EQ(snapshot(), sold);
}

}  // namespace
}  // namespace kelvora::core::testing
