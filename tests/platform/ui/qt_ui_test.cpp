// The Qt Ui's input box whose title promises that Tab saves: Tab in its text accepts the answer,
// Esc still cancels.
#include "platform/ui/qt_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "platform/os/clock.h"
#include "platform/ui/hot_keys.h"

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

}  // namespace
}  // namespace kelvora::ui
