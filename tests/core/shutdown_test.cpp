// The shut-down after a start, and the global keys that call the parts built elsewhere.
#include "core/shutdown.h"

#include <QTest>

#include "core/record_fields.h"
#include "core/run_state.h"
#include "core/startup.h"
#include "core/startup_messages.h"
#include "shop_fixture.h"

namespace kelvora::core {
namespace {

using test::num;
using test::text;

class Shutdown : public test::ShopFixture {
  public:
    void SetUp() override {
        test::ShopFixture::SetUp();
        run.state.hooks.login = [](RunState& state) {
            store(*state.db().area("LOCAL"), "USER_NO", num(3));
            state.maccess = 4;
            return 0;
        };
        run.state.hooks.lgout = [this](RunState& state) {
            ++loggedOut;
            store(*state.db().area("LOCAL"), "USER_NO", num(0));
        };
        run.state.hooks.endEventLoop = [this](RunState&) { ++loopEnded; };
    }
    void start(const char* lastTrx) {
        setField(data(), "PARAMS", 1, "LAST_TRX", text(lastTrx));
        ASSERT_EQ(startup().run(), StepOutcome::Continue);
    }
    int loggedOut = 0;
    int loopEnded = 0;
};

// A last transaction of "000000" means none was numbered: no box is scripted, and the exit still
// logs out once, ends the loop once, closes every area and drops the F1 binding.
TEST_F(Shutdown, WithoutAnyNumberedTransactionExitsWithoutTheBackupWarning) {
    start("000000");
    EXPECT_TRUE(extproc(run.state));
    EXPECT_TRUE(run.ui.verifyDone());
    EXPECT_EQ(loggedOut, 1);
    EXPECT_EQ(loopEnded, 1);
    EXPECT_TRUE(run.db.openAreas().empty());
    EXPECT_FALSE(run.keys.isBound(QKeyCombination(Qt::Key_F1)));
    EXPECT_EQ(run.keys.depth(), 0);  // the bindings saved before are back
    (void)run.db.closeAll();
    // Read back through a new session, so this checks that the logout's 0 reached the table and
    // not just an open area.
    EXPECT_EQ(fieldOf(program(), "LOCAL", 1, "USER_NO"), num(0));
}

// Here "000012" is the last transaction, so the same exit first shows one box, which must be
// scripted before the call.
TEST_F(Shutdown, AfterNumberedTransactionsWarnsAboutBackups) {
    start("000012");
    // The warning as the shop knows it, word for word.
    run.ui.expectBox(
        QStringLiteral("     Windows OS and computers can malfunction and destroy files!\r"
                       "Make sure that you backup Kelvora data files some way at end of "
                       "each \rwork day. Different backup files for last two work days are "
                       "recommended.\r\r\t\tBACKUP DAILY!!! OR WEEP LATER!"),
        msg::kWarning);
    EXPECT_TRUE(extproc(run.state));
    EXPECT_TRUE(run.ui.verifyDone());
    EXPECT_EQ(loopEnded, 1);
}

struct RefusedCase {
    const char* name;
    std::function<void(Shutdown&)> arrange;
    const QString* told;  // the notice the clerk sees, or none
};

class ExitRefused : public Shutdown, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(ExitRefused, RefusesAndSaysWhyOnlyForAnOpenTransaction) {
    start("000012");
    GetParam().arrange(*this);
    if (GetParam().told) run.ui.expectBox(*GetParam().told, msg::kNotice);
    EXPECT_FALSE(extproc(run.state));
    EXPECT_TRUE(run.ui.verifyDone());
    EXPECT_EQ(loggedOut, 0);
    EXPECT_EQ(loopEnded, 0);
    EXPECT_NE(run.db.area("LOCAL"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExitRefused,
    ::testing::Values(
        RefusedCase{"TransactionOpen", [](Shutdown& f) { f.run.state.trx.items = 1; },
                    &msg::kTransactionStillOpen},
        RefusedCase{"NobodyLoggedIn",
                    [](Shutdown& f) { store(*f.run.db.area("LOCAL"), "USER_NO", num(0)); },
                    nullptr},
        RefusedCase{"DialogOnTop", [](Shutdown& f) { f.run.ui.setMainIsTop(false); }, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Shutdown, GlobalKeysCallTheirStepsAndTheHelp) {
    int gotop = 0, udp = 0;
    run.state.hooks.gotop = [&](RunState&) { ++gotop; };
    run.state.hooks.UDPbNo = [&](RunState&) { ++udp; };
    start("000000");
    EXPECT_TRUE(run.keys.trigger(QKeyCombination(Qt::ControlModifier, Qt::Key_Home)));
    EXPECT_TRUE(run.keys.trigger(QKeyCombination(Qt::AltModifier, Qt::Key_5)));
    EXPECT_TRUE(run.keys.trigger(QKeyCombination(Qt::Key_F1)));
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(gotop, 1);
    EXPECT_EQ(udp, 1);
    EXPECT_TRUE(run.ui.transcript().join(QLatin1Char('\n')).contains(QStringLiteral("Kelvora")))
        << run.ui.transcript().join(QLatin1Char('\n')).toStdString();
}

TEST_F(Shutdown, SiteProgramRunsFromTheHotKey) {
    // The script's only lasting effect is this file, so its presence proves that the hot key ran
    // the program from the station's folder.
    const QString marker = root.filePath(QStringLiteral("custom1.ran"));
    writeScript(QDir(program()).filePath(QStringLiteral("custom1")),
                QByteArray("#!/bin/sh\ntouch ") + marker.toUtf8() + "\necho '{}'\n");
    start("000000");
    EXPECT_TRUE(run.keys.trigger(QKeyCombination(Qt::ControlModifier, Qt::Key_F2)));
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFile::exists(marker));
}

}  // namespace
}  // namespace kelvora::core
