/*
 * Checks that a help service turns a page name, a registered topic or a page name with an anchor
 * into a page shown in a window. Before each test the fixture writes two small HTML pages into a
 * fresh temporary folder, and each test builds its own service on that folder. The window first
 * exists once a page has been found, and later calls show their page in that same window.
 */
#include "platform/ui/help_window.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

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
    viewer.showTopic(QStringLiteral("InventoryParams.htm"), QStringLiteral("CustParams"));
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

}  // namespace
}  // namespace kelvora::ui
