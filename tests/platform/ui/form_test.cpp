#include "platform/ui/form.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QPushButton>
#include <QTest>

#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"
#include "test_support.h"

namespace kelvora::ui {
namespace {

TEST(Form, EscPressesTheEscapeButtonAndRunsItsCode) {
    Form f;
    auto* quit = new QPushButton(QStringLiteral("Quit"), &f);
    int quits = 0;
    // Esc closes nothing by itself here: it clicks the button, and the button's code ends the form
    // through done(2), which sets the close code checked below.
    QObject::connect(quit, &QPushButton::clicked, &f, [&] {
        ++quits;
        f.done(2);
    });
    f.setEscapeButton(quit);
    f.show();
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(f.isClosed());
    EXPECT_EQ(f.closeCode(), 2);
}

TEST(Form, EscWithoutEscapeButtonDoesNothing) {
    Form f;
    f.show();
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.isClosed());
}

TEST(Form, CloseRequestIsRefusedWithoutACloseBox) {
    Form f;
    f.show();
    // Without a close box, close() returns false and the form stays open.
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.windowFlags() & Qt::WindowCloseButtonHint);

    Form boxed;
    boxed.setDecoration(Decoration{.closeBox = true});
    EXPECT_TRUE(boxed.windowFlags() & Qt::WindowCloseButtonHint);
    int handled = 0;
    // With a handler set, the close request runs it, and its done(0) is what closes the form.
    boxed.setCloseBoxHandler([&] {
        ++handled;
        boxed.done(0);
    });
    boxed.show();
    boxed.close();
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(boxed.isClosed());
    EXPECT_FALSE(boxed.isVisible());
}

TEST(Form, NoTitleBarIsFrameless) {
    Form f;
    f.setDecoration(Decoration{.closeBox = false, .titleBar = false});
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
}

class PolicyForm final : public Form {
  public:
    explicit PolicyForm(HotKeyPolicy policy) {
        setObjectName(QStringLiteral("policy"));
        setHotKeyPolicy(policy);
    }
};

TEST(Form, HotKeyPolicyAppliedOnOpenAndUndoneOnClose) {
    struct Case {
        HotKeyPolicy policy;
        const char* whileOpen;
    };
    const Case cases[] = {
        {HotKeyPolicy::Untouched, "Esc=Swallow F1=Help F2=Buy F9=Stat Ctrl+M=MemoMod"},
        {HotKeyPolicy::SaveAndClearAll, ""},
        {HotKeyPolicy::SaveAndFreeEsc, "F1=Help F2=Buy F9=Stat Ctrl+M=MemoMod"},
        {HotKeyPolicy::SaveAndFreeEscAndF2ToF9, "F1=Help Ctrl+M=MemoMod"},
        {HotKeyPolicy::SaveWithoutClearing, "Esc=Swallow F1=Help F2=Buy F9=Stat Ctrl+M=MemoMod"},
    };
    HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(9, 0))};
    ScriptedUi ui(keys, clock);
    test::reportToGTest(ui);
    keys.bindSwallow(Qt::Key_Escape);
    keys.bind(
        Qt::Key_F1, [] {}, QStringLiteral("Help"));
    keys.bind(
        Qt::Key_F2, [] {}, QStringLiteral("Buy"));
    keys.bind(
        Qt::Key_F9, [] {}, QStringLiteral("Stat"));
    keys.bind(
        Qt::CTRL | Qt::Key_M, [] {}, QStringLiteral("MemoMod"));
    const QString before = keys.describe();
    for (const Case& c : cases) {
        QString seen;
        ui.onForm(QStringLiteral("policy"), [&](Form& f) {
            seen = keys.describe();
            keys.bind(
                Qt::Key_F11, [] {}, QStringLiteral("TrxPrint"));  // made while open
            f.done(1);
        });
        PolicyForm form(c.policy);
        ui.runModal(form);
        EXPECT_EQ(seen, QString::fromLatin1(c.whileOpen)) << static_cast<int>(c.policy);
        if (c.policy != HotKeyPolicy::Untouched) {
            EXPECT_EQ(keys.describe(), before) << static_cast<int>(c.policy);
        } else {
            keys.unbind(Qt::Key_F11);
        }
        EXPECT_EQ(keys.depth(), 0);
    }
}

TEST(Form, RestoringEarlyKeepsBindingsMadeAfterwards) {
    HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(9, 0))};
    ScriptedUi ui(keys, clock);
    test::reportToGTest(ui);
    keys.bindSwallow(Qt::Key_Escape);
    ui.onForm(QStringLiteral("policy"), [&](Form& f) {
        f.restoreHotKeysNow();  // as before storing the first line of a transaction
        keys.bind(
            Qt::Key_F11, [] {}, QStringLiteral("TrxPrint"));
        keys.bind(
            Qt::Key_Escape, [] {}, QStringLiteral("Cancel"));
        f.done(1);
    });
    PolicyForm form(HotKeyPolicy::SaveAndClearAll);
    ui.runModal(form);
    EXPECT_EQ(keys.describe(), QStringLiteral("Esc=Cancel F11=TrxPrint"));
    EXPECT_EQ(keys.depth(), 0);
}

TEST(Form, HelpGoesToTheUiWithTheFormsTopic) {
    HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 12, 21), QTime(9, 0))};
    ScriptedUi ui(keys, clock);
    test::reportToGTest(ui);
    ui.onForm(QStringLiteral("policy"), [](Form& f) {
        f.showHelp();
        f.done(0);
    });
    PolicyForm form(HotKeyPolicy::Untouched);
    // The topic has to be set before the form runs, because the handler asks for help while the
    // form is open.
    form.setHelpTopic(QStringLiteral("consfiscate.htm"));
    ui.runModal(form);
    EXPECT_TRUE(ui.transcript().contains(QStringLiteral(R"(help "consfiscate.htm")")));
}

}  // namespace
}  // namespace kelvora::ui
