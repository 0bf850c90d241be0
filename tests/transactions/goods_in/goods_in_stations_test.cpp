// Two workstations as real processes over one data folder: while one holds an item's source row
// in its entry, the other's entry for the same row is refused with the shop's texts, takes its
// line back and ends its empty transaction.

#include <gtest/gtest.h>

#include "core/library_tables.h"
#include "goods_in_fixture.h"
#include "support/stations.h"

namespace kelvora::transactions::test {
namespace {

using dbf::Value;

class GoodsInStations : public GoodsInTest {
  public:
    GoodsInStations() { makeStationFolder(program(2), 2); }
};

TEST_F(GoodsInStations, ARowHeldByAnotherStationIsRefused) {
    setParams({{"REDEEM_DET", Value::logical(true)}});
    const uint32_t sale = add("HISTORY", {{"ITEM_NO", text("0000301")},
                                          {"TRX_TYPE", text("Sale  ")},
                                          {"CUST_NO", num(kCustomerNo)},
                                          {"QTY", num(1)}});
    const uint32_t pawn = add("PAWN", {{"ITEM_NO", text("0000300")},
                                       {"TRX_NO", text("000002")},
                                       {"VEND_NO", num(kCustomerNo)},
                                       {"QTY", num(1)}});
    struct Case {
        const char* name;
        const char* table;
        uint32_t recno;
        TrxType type;
        GoodsInKind kind;
        const char* refusal;
    };
    const std::vector<Case> cases = {
        {"refund of a sale", "HISTORY", sale, TrxType::Refund, GoodsInKind::Refund,
         "Item is already being processed."},
        {"pawn payment", "PAWN", pawn, TrxType::Paymt, GoodsInKind::Payment,
         "Item is in a transaction process."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dataDir = data();
        const std::string programDir = program(2);
        kelvora::testing::Station other([&](kelvora::testing::Station& self) {
            Station s(dataDir, programDir);
            core::RunState& rs = s.rs;
            if (!core::CreateTrxCursor(rs).ok()) return 1;
            rs.maccess = 3;
            {
                auto opened = rs.db().open(c.table);
                if (!opened.ok() || !(*opened)->goTo(c.recno).ok()) return 2;
            }
            GoodsInServices services;
            services.runForm = [&](GoodsInEntry&) {
                self.report();  // the row is held while the form is open
                self.await();
                return 2;
            };
            rs.trx.items = 1;
            if (invget(rs, static_cast<int>(c.kind), services)) return 3;
            return rs.trx.items == 0 ? 0 : 4;
        });
        ASSERT_TRUE(other.heard());
        EXPECT_EQ(number(c.table, c.recno, "TRXSTN"), 2);

        ended = 0;
        st->ui.expectBox(QString::fromLatin1(c.refusal), QStringLiteral("Notice:"));
        onRow(c.table, c.recno);
        EXPECT_FALSE(enter(c.type, c.kind));
        EXPECT_TRUE(st->ui.verifyDone());
        EXPECT_EQ(rs().trx.items, 0);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(rows("TRX"), 0u);

        other.tell();
        EXPECT_EQ(other.join(), 0);
        EXPECT_EQ(number(c.table, c.recno, "TRXSTN"), 0);
    }
}

}  // namespace
}  // namespace kelvora::transactions::test
