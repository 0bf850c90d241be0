// The starting-cash table CDI: made with its tag and catalogue row by the first change, one row
// per station and day when two stations enter it at once (and one table when both make it), and a
// write that fails stores nothing and is shown.
#include "reports/cdi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "cash_fixture.h"
#include "core/error_handler.h"
#include "reports/repcash.h"
#include "support/fault_env.h"
#include "support/recorded_reports.h"

namespace kelvora::reports::test {
namespace {

int catalogueRows(dbf::Session& db, const char* name) {
    auto rebuild = db.open("REBUILD");
    EXPECT_TRUE(rebuild.ok());
    auto n = (*rebuild)->count(std::string("'") + name + "' $ FILE_NAME AND !DELETED()");
    EXPECT_TRUE(db.close("REBUILD").ok());
    return n ? static_cast<int>(*n) : -1;
}

class Cdi : public CashShop {};

TEST_F(Cdi, TheFirstChangeMakesTheTableWithItsTagAndCatalogueRow) {
    storeStartingCash(s->rs, 12, kCashDay, *dbf::Decimal::parse("100.00"));
    EXPECT_EQ(s->db.area("CDI"), nullptr) << "closed after the change";
    dbf::Session db({data()});
    auto cdi = db.open("CDI");
    ASSERT_TRUE(cdi.ok()) << cdi.status().message();
    std::vector<std::string> tags;
    for (const auto& t : (*cdi)->store().tags())
        tags.push_back(t.name);
    EXPECT_EQ(tags, std::vector<std::string>{"STN_DATE"});
    ASSERT_TRUE((*cdi)->setOrder("Stn_date").ok());
    EXPECT_TRUE(*(*cdi)->seek(dbf::Value::character("1220261221")));
    EXPECT_EQ((*cdi)->field("INIT_USER")->number(), 4);
    EXPECT_EQ((*cdi)->field("MOD_USER")->number(), 0);
    EXPECT_TRUE((*cdi)->field("MOD_DT")->dateTime().empty());
    ASSERT_TRUE(db.close("CDI").ok());
    EXPECT_EQ(catalogueRows(db, "CDI.DBF"), 1);
}

// The other station: enters station 1's starting cash of the day as soon as the shop is there.
TEST(Role, EnterStartingCash) {
    const QString folder = qEnvironmentVariable("KELVORA_ROLE_FOLDER");
    if (folder.isEmpty()) GTEST_SKIP() << "run only as the other station";
    transactions::test::Station other(folder.toStdString() + "/data",
                                      folder.toStdString() + "/station2");
    ASSERT_TRUE(other.db.open("LOCAL").ok());
    for (int i = 0; i < 5; ++i)
        storeStartingCash(other.rs, 1, kCashDay, *dbf::Decimal::parse("50.00"));
}

TEST_F(Cdi, TwoStationsEnteringTheSameDayAtOnceLeaveOneTableAndOneRow) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove(data() + "/CDI.DBF");
        std::filesystem::remove(data() + "/CDI.CDX");
        QProcess other;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KELVORA_ROLE_FOLDER"), QString::fromStdString(dir.path()));
        other.setProcessEnvironment(env);
        other.setProcessChannelMode(QProcess::ForwardedChannels);
        other.start(QStringLiteral(KELVORA_TEST_BINARY),
                    {QStringLiteral("--gtest_filter=Role.EnterStartingCash")});
        ASSERT_TRUE(other.waitForStarted());
        for (int i = 0; i < 5; ++i)
            storeStartingCash(s->rs, 1, kCashDay, *dbf::Decimal::parse("100.00"));
        ASSERT_TRUE(other.waitForFinished(30000));
        EXPECT_EQ(other.exitCode(), 0);
        dbf::Session db({data()});
        auto cdi = db.open("CDI");
        ASSERT_TRUE(cdi.ok());
        EXPECT_EQ(*(*cdi)->recordCount(), 1u);
        ASSERT_TRUE(db.close("CDI").ok());
        EXPECT_EQ(QDir(QString::fromStdString(data()))
                      .entryList({QStringLiteral("CDI.NEW*")}, QDir::AllEntries)
                      .size(),
                  0);
    }
    dbf::Session db({data()});
    // Each round's table was registered over the last one's row.
    EXPECT_EQ(catalogueRows(db, "CDI.DBF"), 1);
}

TEST_F(Cdi, AFailedWriteStoresNothingAndIsShown) {
    storeStartingCash(s->rs, 1, kCashDay, *dbf::Decimal::parse("100.00"));
    s->rs.maccess = 5;
    print::FixedPrinterCatalog printers{{}, {}};
    kelvora::testing::RecordedReports reports;
    core::PrintServices print{printers, reports};
    static kelvora::testing::FaultEnv faults;  // outlives the tables opened meanwhile
    s->ui.expectInput(inputTitle(1, kCashDay), kPrompt, QStringLiteral("20.00"))
        .expectBoxTitled(QStringLiteral("Program ERROR:"));
    s->ui.onForm(QStringLiteral("RepCash"), [&](ui::Form& form) {
        auto& cash = dynamic_cast<RepCashForm&>(form);
        const dbf::ScopedEnv installed(faults);
        faults.watch("CDI.");
        faults.failAt(1, true);
        cash.pressChange();
        cash.pressExit();
    });
    repcash(s->rs, print);
    EXPECT_TRUE(faults.failed());
    EXPECT_TRUE(s->ui.verifyDone());
    EXPECT_EQ(GetStnData(s->rs, 1, kCashDay), *dbf::Decimal::parse("100.00"));
}

}  // namespace
}  // namespace kelvora::reports::test
