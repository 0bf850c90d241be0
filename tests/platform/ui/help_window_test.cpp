#include "platform/ui/help_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/os/clock.h"
#include "platform/ui/form.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/qt_ui.h"

namespace kelvora::ui {
namespace {

class Help : public ::testing::Test {
  protected:
    void SetUp() override {
        page("index.htm", "<h1>Contents</h1>");
        page("InventoryParams.htm", "<h1>Parameters</h1><a name=\"CustParams\">Customer</a>");
    }
    // The text is flushed when the local QFile is destroyed on return, so a page is complete
    // before any service reads it.
    void page(const char* name, const char* html) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html);
    }
    QTemporaryDir dir;
};

TEST_F(Help, IsTheViewerTheUiHandsF1To) {
    HelpService help(dir.path());
    HelpViewer& viewer = help;
    EXPECT_TRUE(
        viewer.showTopic(QStringLiteral("InventoryParams.htm"), QStringLiteral("CustParams")).ok());
    ASSERT_NE(help.window(), nullptr);
    EXPECT_EQ(help.window()->source().fileName(), QStringLiteral("InventoryParams.htm"));
}

TEST_F(Help, OpensAPageAtItsAnchorInOneModelessWindow) {
    HelpService help(dir.path());
    // The name is asked for in lower case, yet the source must carry the file's own spelling,
    // InventoryParams.htm.
    ASSERT_TRUE(
        help.show(QStringLiteral("inventoryparams.htm"), QStringLiteral("CustParams")).ok());
    HelpWindow* window = help.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->source().fileName(), QStringLiteral("InventoryParams.htm"));
    EXPECT_EQ(window->source().fragment(), QStringLiteral("CustParams"));
    EXPECT_TRUE(window->toPlainText().contains(QStringLiteral("Parameters")));

    ASSERT_TRUE(help.show(QString()).ok());  // the contents, in the same window
    EXPECT_EQ(help.window(), window);
    EXPECT_EQ(window->source().fileName(), QStringLiteral("index.htm"));
}

TEST_F(Help, TopicsAndPageAnchorsResolve) {
    HelpService help(dir.path());
    help.addTopic(QStringLiteral("Inventory Parameters"), QStringLiteral("InventoryParams.htm"));
    ASSERT_TRUE(help.show(QStringLiteral("Inventory Parameters")).ok());
    EXPECT_EQ(help.window()->source().fileName(), QStringLiteral("InventoryParams.htm"));

    ASSERT_TRUE(help.show(QStringLiteral("InventoryParams.htm#CustParams")).ok());
    EXPECT_EQ(help.window()->source().fragment(), QStringLiteral("CustParams"));
}

TEST_F(Help, MissingPageIsNotFound) {
    HelpService help(dir.path());
    EXPECT_EQ(help.show(QStringLiteral("GunLog.htm")).code(), os::ErrorCode::NotFound);
    // A failed first lookup must not leave an empty window behind.
    EXPECT_EQ(help.window(), nullptr);
}

TEST_F(Help, TheProgramsOwnNameIsTheContents) {
    HelpService help(dir.path());
    ASSERT_TRUE(help.show(QStringLiteral("Kelvora")).ok());
    EXPECT_EQ(help.window()->source().fileName(), QStringLiteral("index.htm"));
}

TEST_F(Help, AMissingPageIsToldInANotice) {
    HotKeys keys;
    os::TestClock clock(QDateTime(QDate(2027, 1, 5), QTime(10, 0)));
    QtUi ui(keys, clock);
    HelpService help(dir.path());
    ui.setHelpViewer(&help);
    QString text, title;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        title = box->windowTitle();
        box->buttons().front()->click();
    });
    ui.showHelp(QStringLiteral("GunLog.htm"));
    EXPECT_EQ(text, QStringLiteral("No help page GunLog.htm is installed."));
    EXPECT_EQ(title, QStringLiteral("Notice!"));
    EXPECT_EQ(help.window(), nullptr);
}

class TopicForm final : public Form {
  public:
    TopicForm(const QString& topic, HotKeyPolicy policy) {
        setHelpTopic(topic);
        setHotKeyPolicy(policy);
    }
};

// F1 as a clerk presses it: the program's F1 opens the contents, a form with a topic opens its page
// at the anchor while it is open and gives F1 back at closing.
TEST_F(Help, F1OpensTheFormsPageAndAnchor) {
    page("Password.htm", "<h1>Password</h1>");
    page("UsersSetup.htm", "<h1>Users</h1>");
    page("mainview.htm", "<h1>Main</h1><h2 id=\"pawntab\">Pawns</h2>");
    HotKeys keys;
    os::TestClock clock(QDateTime(QDate(2027, 1, 5), QTime(10, 0)));
    QtUi ui(keys, clock);
    HelpService help(dir.path());
    ui.setHelpViewer(&help);
    keys.bind(
        QKeyCombination(Qt::Key_F1), [&ui] { ui.showHelp(QStringLiteral("Kelvora")); },
        QStringLiteral("Help"));
    const auto pressF1 = [&keys] {
        ASSERT_TRUE(keys.trigger(QKeyCombination(Qt::Key_F1)));
        QCoreApplication::processEvents();
    };
    pressF1();
    ASSERT_NE(help.window(), nullptr);
    EXPECT_EQ(help.window()->source().fileName(), QStringLiteral("index.htm"));

    struct Case {
        const char* topic;
        HotKeyPolicy policy;
        const char* page;
        const char* anchor;
    };
    const Case cases[] = {
        {"Password.htm", HotKeyPolicy::SaveAndFreeEsc, "Password.htm", ""},
        {"UsersSetup.htm", HotKeyPolicy::SaveAndClearAll, "UsersSetup.htm", ""},
        {"mainview.htm#pawntab", HotKeyPolicy::SaveWithoutClearing, "mainview.htm", "pawntab"},
    };
    for (const Case& c : cases) {
        TopicForm form(QString::fromLatin1(c.topic), c.policy);
        ui.showModeless(form);
        pressF1();
        EXPECT_EQ(help.window()->source().fileName(), QString::fromLatin1(c.page)) << c.topic;
        EXPECT_EQ(help.window()->source().fragment(), QString::fromLatin1(c.anchor)) << c.topic;
        form.done(0);
        QCoreApplication::processEvents();
        pressF1();
        EXPECT_EQ(help.window()->source().fileName(), QStringLiteral("index.htm")) << c.topic;
    }
}

}  // namespace
}  // namespace kelvora::ui
