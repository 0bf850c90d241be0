/*
 * Starts a real script through DesktopShell and judges it by the file it leaves behind, then
 * checks the failure result for a missing program and the text kept by SystemClipboard. The script
 * test relies on /bin/sh.
 */
#include "platform/os/desktop.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

namespace kelvora::os {
namespace {

TEST(DesktopShell, StartsAProgramWithoutWaitingAndWithoutAShell) {
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("custom1"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script writes its first argument, unchanged, into the file named by its second.
    f.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$2\"\n");
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QString out = dir.filePath(QStringLiteral("out.txt"));
    // The blanks, the semicolon and $(...) would be split or expanded if a shell read the command
    // line.
    const QString argument = QStringLiteral("one arg; with $(blanks)");
    DesktopShell shell;
    ASSERT_TRUE(shell.startDetached(script, {argument, out}, dir.path()));

    // The program runs on its own; wait for what it leaves behind.
    QDeadlineTimer deadline(10'000);
    // Waits for a size above zero, not mere existence, because the redirection creates the file
    // before printf fills it.
    while (!QFileInfo(out).size() && !deadline.hasExpired())
        QThread::msleep(20);
    QFile result(out);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(result.readAll()), argument);
}

TEST(DesktopShell, MissingProgramIsReported) {
    DesktopShell shell;
    EXPECT_FALSE(shell.startDetached(QStringLiteral("/nonexistent/kelvora-nothing"), {}));
}

TEST(SystemClipboard, HoldsText) {
    SystemClipboard clipboard;
    clipboard.setText(QStringLiteral("/tmp/C000042.JPG"));
    EXPECT_EQ(clipboard.text(), QStringLiteral("/tmp/C000042.JPG"));
    // Setting a null string must leave no earlier text behind.
    clipboard.setText(QString());
    EXPECT_EQ(clipboard.text(), QString());
}

}  // namespace
}  // namespace kelvora::os
