// The Qt Ui's input box whose title promises that Tab saves: Tab in its text accepts the answer,
// Esc still cancels. The wait and percent windows, which stay on top, step aside while a box or
// form is up.
#include "platform/ui/qt_ui.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/message_windows.h"

namespace kelvora::ui {
namespace {

// Types into the open input box, then presses `key` there.
void answerWith(const QString& text, Qt::Key key) {
    QTimer::singleShot(0, [text, key] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* edit = dialog->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
    });
}

TEST(QtUi, TabSavesInTheBoxThatSaysSoAndEscCancels) {
    HotKeys keys;
    os::TestClock clock(QDateTime(QDate(2026, 12, 21), QTime(10, 0)));
    QtUi ui(keys, clock);
    const QString title = QStringLiteral("Enter next No. - TAB to save, ESC to exit");
    answerWith(QStringLiteral("123"), Qt::Key_Tab);
    EXPECT_EQ(ui.inputBoxTabSaves(title, QStringLiteral("Pawnbuy_no"), QStringLiteral("41")),
              std::optional<QString>(QStringLiteral("123")));
    answerWith(QStringLiteral("124"), Qt::Key_Escape);
    EXPECT_EQ(ui.inputBoxTabSaves(title, QStringLiteral("Pawnbuy_no"), QStringLiteral("41")),
              std::nullopt);
}

template <typename Window>
Window* shownWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<Window*>(w)) return found;
    return nullptr;
}

// The wait window of the ordering stays on top of every window; a box asked meanwhile (a repair's
// notice, the damage box) must not lie under it with its buttons covered.
TEST(QtUi, TheWaitWindowsStepAsideWhileABoxIsUpAndComeBackAfter) {
    HotKeys keys;
    os::TestClock clock(QDateTime(QDate(2026, 12, 21), QTime(10, 0)));
    QtUi ui(keys, clock);
    ui.progress(QStringLiteral("Ordering main data files!"));
    ui.percent(40, QStringLiteral("Packing/Reindexing MERCH file!"));
    auto* wait = shownWindow<WaitWindow>();
    auto* percent = shownWindow<PercentWindow>();
    ASSERT_NE(wait, nullptr);
    ASSERT_NE(percent, nullptr);
    ASSERT_TRUE(wait->isVisible());
    ASSERT_TRUE(percent->isVisible());

    struct Seen {
        bool boxUp = false, waitShown = true, percentShown = true;
    };
    // Looks while the box is up, then presses its button.
    const auto lookAndClose = [&](Seen& seen) {
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            seen.boxUp = box != nullptr;
            seen.waitShown = wait->isVisible();
            seen.percentShown = percent->isVisible();
            if (box) box->buttons().front()->click();
        });
    };
    Seen first;
    lookAndClose(first);
    ui.box(QStringLiteral("MERCH: 3 of 3 rows and 2 of 3 memos recovered"),
           QStringLiteral("Notice!"));
    EXPECT_TRUE(first.boxUp);
    EXPECT_FALSE(first.waitShown);
    EXPECT_FALSE(first.percentShown);
    EXPECT_TRUE(wait->isVisible());
    EXPECT_TRUE(percent->isVisible());

    // Closed while the box was up: it stays closed afterwards.
    Seen second;
    QTimer::singleShot(0, [&] { ui.progress({}); });
    lookAndClose(second);
    ui.box(QStringLiteral("Second notice"), QStringLiteral("Notice!"));
    EXPECT_TRUE(second.boxUp);
    EXPECT_FALSE(wait->isVisible());
    EXPECT_TRUE(percent->isVisible());
    ui.closePercent();
}

}  // namespace
}  // namespace kelvora::ui
