#include "platform/ui/hot_keys.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

namespace kelvora::ui {
namespace {

TEST(HotKeys, PushClearPopRestoresExactly) {
    HotKeys keys;
    keys.bindSwallow(Qt::Key_Escape);
    keys.bindSwallow(Qt::CTRL | Qt::Key_W);
    keys.bind(
        Qt::CTRL | Qt::Key_M, [] {}, QStringLiteral("MemoMod"));
    const QString start = keys.describe();
    EXPECT_EQ(start, QStringLiteral("Esc=Swallow Ctrl+M=MemoMod Ctrl+W=Swallow"));

    keys.push();
    keys.clearAll();
    EXPECT_EQ(keys.describe(), QString());
    EXPECT_EQ(keys.depth(), 1);
    keys.bind(
        Qt::Key_F11, [] {}, QStringLiteral("TrxPrint"));
    keys.push();
    keys.unbind(Qt::Key_F11);
    keys.bindSwallow(Qt::Key_Escape);
    EXPECT_EQ(keys.describe(), QStringLiteral("Esc=Swallow"));
    keys.pop();
    EXPECT_EQ(keys.describe(), QStringLiteral("F11=TrxPrint"));
    keys.pop();
    EXPECT_EQ(keys.describe(), start);
    EXPECT_EQ(keys.depth(), 0);
    keys.pop();  // nothing saved: nothing changes
    EXPECT_EQ(keys.describe(), start);
}

TEST(HotKeys, PlusFromTheKeypadOrWithShiftIsTheSameKey) {
    HotKeys keys;
    keys.bindSwallow(Qt::Key_Plus);
    EXPECT_TRUE(keys.isBound(Qt::KeypadModifier | Qt::Key_Plus));
    EXPECT_TRUE(keys.isBound(Qt::SHIFT | Qt::Key_Plus));
    EXPECT_FALSE(keys.isBound(Qt::CTRL | Qt::Key_Plus));
    keys.bindSwallow(Qt::Key_A);
    EXPECT_FALSE(keys.isBound(Qt::SHIFT | Qt::Key_A));  // letters keep Shift
}

TEST(HotKeys, TriggerRunsTheBindingQueued) {
    HotKeys keys;
    int runs = 0;
    keys.bind(
        Qt::ALT | Qt::Key_F3, [&] { ++runs; }, QStringLiteral("MBrefresh"));
    EXPECT_TRUE(keys.trigger(Qt::ALT | Qt::Key_F3));
    EXPECT_EQ(runs, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(keys.trigger(Qt::ALT | Qt::Key_F12));
    keys.bindSwallow(Qt::Key_Escape);
    EXPECT_TRUE(keys.trigger(Qt::Key_Escape));
}

TEST(HotKeys, ActionFailuresGoToTheHandler) {
    HotKeys keys;
    QString caught;
    keys.setFailureHandler([&](std::exception_ptr e) {
        try {
            // An exception_ptr can't be inspected directly, so it is rethrown to reach the
            // message.
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            caught = QString::fromUtf8(x.what());
        }
    });
    keys.bind(Qt::Key_F5, [] { throw std::runtime_error("boom"); });
    keys.trigger(Qt::Key_F5);
    // The action throws here, inside the event loop and not in trigger(), so only the handler can
    // report it.
    QCoreApplication::processEvents();
    EXPECT_EQ(caught, QStringLiteral("boom"));
}

class KeyWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        layout->addWidget(edit);
        action = new QAction(&window);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
        window.addAction(action);
        connect(action, &QAction::triggered, [this] { ++actionRuns; });
        window.show();
        window.activateWindow();
        // Key presses and shortcuts depend on the active window, so the test stops here if
        // activation fails.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        keys.install();
    }
    static void connect(QAction* a, void (QAction::*signal)(bool), std::function<void()> f) {
        QObject::connect(a, signal, [f](bool) { f(); });
    }

    // Declared before the window, so it is destroyed after the window and its widgets.
    HotKeys keys;
    QWidget window;
    QLineEdit* edit = nullptr;
    QAction* action = nullptr;
    int actionRuns = 0;
};

TEST_F(KeyWindow, BoundKeyRunsAfterTheEventAndNeverReachesTheWidget) {
    int runs = 0;
    keys.bind(Qt::Key_X, [&] {
        ++runs;
        edit->insert(QStringLiteral("!"));
    });
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_EQ(runs, 0);  // queued
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("!"));
}

TEST_F(KeyWindow, SwallowedKeyIsEatenAndUnboundKeyReachesTheWidget) {
    keys.bindSwallow(Qt::Key_Y);
    QTest::keyClicks(edit, QStringLiteral("yzy"));
    EXPECT_EQ(edit->text(), QStringLiteral("z"));
    keys.unbind(Qt::Key_Y);
    QTest::keyClicks(edit, QStringLiteral("y"));
    EXPECT_EQ(edit->text(), QStringLiteral("zy"));
}

TEST_F(KeyWindow, BindingComesBeforeShortcutsAndMenuActions) {
    // Without a binding the shortcut fires once; the count must still be 1 after the same key has
    // been bound and pressed again.
    QTest::keyClick(edit, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(actionRuns, 1);
    int runs = 0;
    keys.bind(Qt::CTRL | Qt::Key_K, [&] { ++runs; });
    QTest::keyClick(edit, Qt::Key_K, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(actionRuns, 1);
    EXPECT_EQ(runs, 1);
}

TEST_F(KeyWindow, ClearedSetLetsKeysThroughUntilPopped) {
    keys.bindSwallow(Qt::Key_Q);
    keys.push();
    keys.clearAll();
    QTest::keyClicks(edit, QStringLiteral("q"));
    keys.pop();
    QTest::keyClicks(edit, QStringLiteral("q"));
    // Two presses give one letter: the first passes through the emptied set, the second is
    // swallowed by the restored one.
    EXPECT_EQ(edit->text(), QStringLiteral("q"));
}

}  // namespace
}  // namespace kelvora::ui
