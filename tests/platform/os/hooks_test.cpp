/*
 * Runs small scripts as hooks through HookRunner and checks the three ways a run can end:
 * succeeded, failed or missing. A hook gets its inputs as a JSON object on standard input and its
 * arguments on the command line, and answers with a JSON object on standard output. Several tests
 * let a script touch a marker file, so that the absence of the marker proves that nothing ran. The
 * rest of the rules concern where a hook may live: in the program folder, and not in the data
 * folder, even by way of a link.
 */
#include "platform/os/hooks.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

namespace kelvora::os {
namespace {

// Gives each test a fresh temporary root with "program" and "data" side by side. The marker path
// lies in the root, outside both folders, and nothing creates it unless a script or a shell runs a
// touch command.
class Hooks : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath(QStringLiteral("program"));
        QDir(root.path()).mkpath(QStringLiteral("data"));
    }
    QString programFolder() const { return root.filePath(QStringLiteral("program")); }
    QString dataFolder() const { return root.filePath(QStringLiteral("data")); }
    QString marker() const { return root.filePath(QStringLiteral("ran.marker")); }

    // Has to return void because ASSERT_TRUE leaves the function with a plain return. Without the
    // execute permission the file is there but cannot be started, which one test needs.
    static void writeScript(const QString& path, const QString& body, bool executable = true) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body.toUtf8());
        f.close();
        if (executable)
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ExeOwner);
    }
    QTemporaryDir root;
};

// Echoes its inputs and arguments, and computes one value from an input.
const char* const kEchoHook = R"(#!/usr/bin/python3
import json, sys
inputs = json.load(sys.stdin)
json.dump({"result": True, "loancharge": inputs["loanvl"] * 0.1, "inputs": inputs,
           "args": sys.argv[1:]}, sys.stdout)
)";

TEST_F(Hooks, PassesInputsAndArgumentsAndReadsOutputs) {
    writeScript(QDir(programFolder()).filePath(QStringLiteral("CustCalc")),
                QString::fromUtf8(kEchoHook));
    const HookRunner runner(programFolder());
    // The file is named CustCalc, while this asks for custcalc and the run below for CUSTCALC: the
    // lookup ignores case.
    ASSERT_TRUE(runner.exists(QStringLiteral("custcalc")));

    const QJsonObject inputs{{QStringLiteral("loanvl"), 250},
                             {QStringLiteral("memo"), QStringLiteral("14K \"gold\"; $(rm -rf /)")}};
    // Shell characters in an argument arrive as they are: there is no shell in between.
    const QString tricky = QStringLiteral("a b; touch ") + marker() + QStringLiteral(" `id` $HOME");
    // The second argument holds a touch command for the marker, so a shell reading it would leave
    // the marker behind.
    const HookResult r =
        runner.run(QStringLiteral("CUSTCALC"), inputs, {QStringLiteral("1"), tricky});

    ASSERT_TRUE(r.succeeded()) << r.error.toStdString();
    EXPECT_TRUE(r.resultTrue());
    // The script multiplies loanvl by 0.1: 250 gives 25.0.
    EXPECT_DOUBLE_EQ(r.outputs.value(u"loancharge").toDouble(), 25.0);
    // The script sends back what it parsed, so equality shows that the quotes and the number
    // survived the trip in both directions.
    EXPECT_EQ(r.outputs.value(u"inputs").toObject(), inputs);
    EXPECT_EQ(r.outputs.value(u"args").toArray(), (QJsonArray{QStringLiteral("1"), tricky}));
    EXPECT_FALSE(QFileInfo::exists(marker()));
}

TEST_F(Hooks, FailuresAreReportedAsFailed) {
    // Each script breaks one rule. "exit3" prints a good answer, yet its exit code must win and
    // the outputs stay empty. "array" is valid JSON but not an object. "silent" reads its input
    // and prints nothing. "crash" kills itself with a signal. "slow" uses exec so that sleep takes
    // the place of the shell, and ending the hook leaves no sleeping child.
    const struct {
        const char* name;
        const char* body;
        const char* why;
    } cases[] = {
        {"exit3", "#!/bin/sh\necho '{\"result\": true}'\nexit 3\n", "exited with code 3"},
        {"notjson", "#!/bin/sh\necho 'result=true'\n", "no JSON object"},
        {"array", "#!/bin/sh\necho '[true]'\n", "no JSON object"},
        {"silent", "#!/bin/sh\ncat >/dev/null\n", "no JSON object"},
        {"crash", "#!/bin/sh\nkill -9 $$\n", "crashed"},
        {"slow", "#!/bin/sh\nexec sleep 30\n", "timed out"},
    };
    for (const auto& c : cases)
        writeScript(QDir(programFolder()).filePath(QString::fromUtf8(c.name)),
                    QString::fromUtf8(c.body));

    const HookRunner runner(programFolder(), dataFolder(), 500);
    for (const auto& c : cases) {
        const HookResult r = runner.run(QString::fromUtf8(c.name), {{QStringLiteral("x"), 1}});
        EXPECT_EQ(r.outcome, HookResult::Outcome::Failed) << c.name;
        EXPECT_FALSE(r.resultTrue()) << c.name;
        EXPECT_TRUE(r.outputs.isEmpty()) << c.name;
        // Only a part of the message is compared, enough to tell the causes apart.
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.why)))
            << c.name << ": " << r.error.toStdString();
    }
}

TEST_F(Hooks, MissingOrNotExecutableIsMissing) {
    writeScript(QDir(programFolder()).filePath(QStringLiteral("mmod")),
                QStringLiteral("#!/bin/sh\necho '{}'\n"), /*executable=*/false);
    const HookRunner runner(programFolder());
    // In turn: no such file, a file without execute permission, an empty name, and a name that
    // climbs out of the program folder.
    for (const char* name : {"nohook", "mmod", "", "../data/polrep"}) {
        const HookResult r = runner.run(QString::fromUtf8(name), {});
        EXPECT_EQ(r.outcome, HookResult::Outcome::Missing) << name;
        EXPECT_FALSE(r.resultTrue()) << name;
    }
}

TEST_F(Hooks, AHookInTheDataFolderIsNeverRun) {
    const QString body = QStringLiteral("#!/bin/sh\ntouch '") + marker() +
                         QStringLiteral("'\necho '{\"result\": true}'\n");
    // The script is executable and would answer true, so only its place can be the reason for
    // refusing it.
    writeScript(QDir(dataFolder()).filePath(QStringLiteral("polrep")), body);

    // This runner is not told about the data folder; it finds nothing because it looks in the
    // program folder.
    const HookRunner runner(programFolder());
    EXPECT_FALSE(runner.exists(QStringLiteral("polrep")));
    const HookResult r = runner.run(QStringLiteral("polrep"), {});
    EXPECT_EQ(r.outcome, HookResult::Outcome::Missing);
    // Not even when the data folder is the working folder.
    const HookResult again = runner.run(QStringLiteral("polrep"), {}, {}, dataFolder());
    EXPECT_EQ(again.outcome, HookResult::Outcome::Missing);
    EXPECT_FALSE(QFileInfo::exists(marker()));
}

TEST_F(Hooks, AProgramFolderThatLeadsToTheDataFolderRunsNothing) {
    writeScript(QDir(dataFolder()).filePath(QStringLiteral("polrep")),
                QStringLiteral("#!/bin/sh\ntouch '") + marker() +
                    QStringLiteral("'\necho '{\"result\": true}'\n"));
    const QString linked = root.filePath(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(dataFolder(), linked));
    // Here the program folder is itself the data folder, once through a symbolic link and once
    // directly. Comparing the paths as text would miss the first case.
    for (const QString& folder : {linked, dataFolder()}) {
        const HookRunner runner(folder, dataFolder());
        EXPECT_EQ(runner.run(QStringLiteral("polrep"), {}).outcome, HookResult::Outcome::Missing);
    }
    EXPECT_FALSE(QFileInfo::exists(marker()));
    // A hook whose file is a link into the data folder is refused too.
    ASSERT_TRUE(QFile::link(QDir(dataFolder()).filePath(QStringLiteral("polrep")),
                            QDir(programFolder()).filePath(QStringLiteral("polrep"))));
    // The program folder is a proper one this time, and only the hook file leads into the data
    // folder, so the check has to follow the file's link as well as the folder's.
    const HookRunner runner(programFolder(), dataFolder());
    EXPECT_FALSE(runner.exists(QStringLiteral("polrep")));
    EXPECT_FALSE(QFileInfo::exists(marker()));
}

TEST_F(Hooks, RunsInTheProgramFolderUnlessTold) {
    // The script reports its working folder, and the run below passes none.
    writeScript(QDir(programFolder()).filePath(QStringLiteral("UPDATE40")),
                QStringLiteral("#!/bin/sh\nprintf '{\"cwd\": \"%s\"}' \"$(pwd)\"\n"));
    const HookRunner runner(programFolder());
    const HookResult r = runner.run(QStringLiteral("update40"), {});
    ASSERT_TRUE(r.succeeded()) << r.error.toStdString();
    // Both sides are made canonical, since the temporary folder may itself be reached through a
    // link and pwd may then print another spelling.
    EXPECT_EQ(QFileInfo(r.outputs.value(u"cwd").toString()).canonicalFilePath(),
              QFileInfo(programFolder()).canonicalFilePath());
    EXPECT_FALSE(r.resultTrue());  // no "result": counts as false
}

}  // namespace
}  // namespace kelvora::os
