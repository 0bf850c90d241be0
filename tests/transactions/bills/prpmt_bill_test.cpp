// The bill of a principal payment posted on a three-item ticket of which two items are paid: the
// filled summary (principal before over every item, the payment, the principal left), the reprint
// file's bytes, and the last bill printed again with the same texts.

#include <gtest/gtest.h>

#include <QFile>

#include "bill_fixture.h"
#include "transactions/bills/reprint.h"
#include "transactions/goods_in/prpmt.h"

namespace kelvora::transactions::billtest {
namespace {

class PrincipalBillTest : public BillFixture {
  protected:
    PrincipalBillTest() {
        for (const char* name : {"TransGr", "TransTxt", "TransCu"})
            EXPECT_TRUE(QFile::copy(QStringLiteral(KELVORA_SOURCE_DIR "/layouts/") +
                                        QLatin1String(name) + QStringLiteral(".kly"),
                                    dir.filePath(QLatin1String(name) + QStringLiteral(".kly"))));
        const char* principals[] = {"60", "40", "30"};
        for (int i = 0; i < 3; ++i)
            pawn.push_back(addRow("PAWN", {{"ITEM_NO", text("000030" + std::to_string(i + 1))},
                                           {"TRX_NO", text("000042")},
                                           {"VEND_NO", num(1234)},
                                           {"QTY", num(1)},
                                           {"DESC0", text("Ring " + std::to_string(i + 1))},
                                           {"COST", money(principals[i])},
                                           {"PRINCIPAL", money(principals[i])}}));
        rs->trx.origtrx = {"000042"};
        rs->trx.origdatec = {ymd(2026, 11, 21)};
    }
    std::string reprintFile() {
        QFile file(dir.filePath(QStringLiteral("reprint")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    }
    std::vector<uint32_t> pawn;
};

TEST_F(PrincipalBillTest, TheSummaryCountsTheUnpaidItemInThePrincipalBefore) {
    const std::vector<PrincipalItem> items{
        {pawn[0], Decimal(30)}, {pawn[1], Decimal(20)}, {pawn[2], Decimal()}};
    ASSERT_EQ(postPrincipalPayment(*rs, items, &services), PrincipalPosted::Posted);
    EXPECT_FALSE(services.principalBefore.has_value());
    ASSERT_EQ(reports.jobs.size(), 1u);
    const std::string bytes = reprintFile();
    EXPECT_EQ(bytes,
              "         0\r\n000042\r\n" + billDay(2026, 11, 21) +
                  "\r\n        22\r\nStandard: John Q Smith\r\n"
                  "        52\r\n0000301       1 Ring 1, \r\n\r\n0000302       1 Ring 2, \r\n"
                  "SC   130.00|        |        |        |        |   50.00|   80.00|\r\n"
                  "SD _SD02_  |_SD05_  |_SD06_\r\n"
                  "SM _SM02_  |_SM05_  |_SM06_\r\n"
                  "FC _FC01_  |_FC10_  |_FC01-03_|\r\n"
                  "FD _FD01_  |_FD10_  |\r\n"
                  "FM _FM01_  |_FM10_  |_FM01-03_|_FM01-10__LV_STR_Footer of PrPmt ");
    EXPECT_TRUE(reports.jobs[0].texts.join(u'\n').contains(QStringLiteral("130.00")));
    ReprintLast(*rs, services);
    ASSERT_EQ(reports.jobs.size(), 2u);
    EXPECT_EQ(reports.jobs[1].texts, reports.jobs[0].texts);
}

}  // namespace
}  // namespace kelvora::transactions::billtest
