#include "platform/print/report_file_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/fault_env.h"

namespace kelvora::print {
namespace {

// The marker text keeps a file that cannot be opened apart from an empty one, which reads as an
// empty array.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(ReportFileWriter, WritesCrLfLinesInTheShopsCodePageAndReplacesAnOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OVERDUE.TXT"));
    writeBytes(path, "an older, longer report that must vanish completely\r\n");
    const os::Status s = writeReportFile(
        path, {QStringLiteral("Caf\u00e9 Pawn"), QString(), QStringLiteral("-----")});
    ASSERT_TRUE(s.ok()) << s.message().toStdString();
    // The accented letter is the single byte E9, and the empty second line still gets its own CR
    // LF.
    EXPECT_EQ(contents(path), QByteArray("Caf\xe9 Pawn\r\n\r\n-----\r\n"));
}

TEST(ReportFileWriter, AnEmptyReportIsAnEmptyFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("POLICE.TXT"));
    ASSERT_TRUE(writeReportFile(path, {}).ok());
    EXPECT_EQ(contents(path), QByteArray());
}

TEST(ReportFileWriter, FailuresAreReportedAndTheOldFileStays) {
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath(QStringLiteral("plainfile"));
    writeBytes(notAFolder, "x");
    const QString aFolder = dir.filePath(QStringLiteral("GunLog.TXT"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("GunLog.TXT")));

    // Three ways to fail: the parent is a plain file, the parent folder does not exist, and the
    // target is itself a folder.
    for (const QString& path : {notAFolder + QStringLiteral("/GunLog.TXT"),
                                dir.filePath(QStringLiteral("missing/GunLog.TXT")), aFolder}) {
        const os::Status s = writeReportFile(path, {QStringLiteral("line")});
        EXPECT_EQ(s.code(), os::ErrorCode::IoError) << path.toStdString();
        EXPECT_TRUE(s.message().contains(path)) << s.message().toStdString();
    }
    EXPECT_EQ(contents(notAFolder), QByteArray("x"));
    EXPECT_TRUE(QFileInfo(aFolder).isDir());
}

// Runs as root too: the faults come from the Env, not from the folder's permissions.
TEST(ReportFileWriter, EveryFailedWriteSyncOrRenameIsReportedAndTheOldFileStays) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OVERDUE.TXT"));
    const QStringList lines{QStringLiteral("one"), QStringLiteral("two")};
    kelvora::testing::FaultEnv faults;
    const dbf::ScopedEnv installed(faults);
    faults.watch("OVERDUE.TXT");
    ASSERT_TRUE(writeReportFile(path, lines).ok());
    const int points = faults.points();
    ASSERT_GE(points, 3);
    for (int n = 1; n <= points; ++n) {
        SCOPED_TRACE(n);
        writeBytes(path, "old\r\n");
        faults.failAt(n);
        const os::Status s = writeReportFile(path, lines);
        EXPECT_TRUE(faults.failed());
        EXPECT_EQ(s.code(), os::ErrorCode::IoError);
        EXPECT_TRUE(s.message().contains(QStringLiteral("OVERDUE.TXT")))
            << s.message().toStdString();
        EXPECT_EQ(contents(path), QByteArray("old\r\n"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
                  QStringList{QStringLiteral("OVERDUE.TXT")});
    }
}

TEST(ReportFileWriter, AnAbandonedWriteLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("POLICE.TXT"));
    writeBytes(path, "old\r\n");
    {
        // The inner block destroys the writer before the checks below look at the folder.
        ReportFileWriter writer(path);
        ASSERT_TRUE(writer.open().ok());
        writer.writeLine(QStringLiteral("new line"));
        // no finish(): the caller stopped half-way
    }
    EXPECT_EQ(contents(path), QByteArray("old\r\n"));
    // The listing must hold one name only, so an abandoned write may not leave a working file
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("POLICE.TXT")});
}

TEST(ReportFileWriter, LinesWithoutOpenAreAFailure) {
    QTemporaryDir dir;
    ReportFileWriter writer(dir.filePath(QStringLiteral("x.txt")));
    // The missing open() shows up in the status of finish(), so a caller has to check that one.
    writer.writeLine(QStringLiteral("x"));
    EXPECT_FALSE(writer.finish().ok());
}

}  // namespace
}  // namespace kelvora::print
