/*
 * Finds an outside program in the program folder, runs it and turns its answer into a HookResult.
 * run() first asks find() for the path, then sends the inputs as JSON, waits, and checks in turn
 * for a time-out, a crash, a non-zero exit code and unreadable output. Only a run that passes all
 * of these carries outputs.
 */
#include "hooks.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QProcess>

#include "paths.h"

namespace kelvora::os {

namespace {
HookResult failed(QString why, int exitCode = 0, QByteArray standardError = {}) {
    HookResult r;
    r.outcome = HookResult::Outcome::Failed;
    r.error = std::move(why);
    r.exitCode = exitCode;
    r.standardError = std::move(standardError);
    return r;
}
}  // namespace

HookRunner::HookRunner(QString programFolder, QString dataFolder, int timeoutMs)
    : programFolder_(std::move(programFolder)),
      dataFolder_(std::move(dataFolder)),
      timeoutMs_(timeoutMs) {}

std::optional<QString> HookRunner::find(const QString& name) const {
    QStringList candidates{name};
#ifdef Q_OS_WIN
    candidates << name + QStringLiteral(".exe");
#endif
    for (const QString& candidate : candidates) {
        const auto path = findFileCI(programFolder_, candidate);
        if (!path) continue;
        const QFileInfo info(*path);
        if (!info.isExecutable()) continue;
        if (!dataFolder_.isEmpty()) {
            // Links are resolved on both sides before comparing, so a link in the program folder
            // that leads to a file in the data folder is refused. A data folder that does not
            // exist resolves to an empty path, and then the candidate is refused too, since
            // nothing could be compared.
            const QString dataFolder = QFileInfo(dataFolder_).canonicalFilePath();
            const QString hookFolder = QFileInfo(info.canonicalFilePath()).absolutePath();
            if (dataFolder.isEmpty() || hookFolder == dataFolder) continue;
        }
        return path;
    }
    return std::nullopt;
}

HookResult HookRunner::run(const QString& name, const QJsonObject& inputs,
                           const QStringList& arguments, const QString& workingFolder) const {
    const auto path = find(name);
    if (!path) {
        // The outcome keeps its default, Missing, so callers can tell an absent hook from a failed
        // one.
        HookResult r;
        r.error = QStringLiteral("No hook ") + name + QStringLiteral(" in ") + programFolder_;
        return r;
    }

    QProcess process;
    process.setProgram(*path);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder.isEmpty() ? programFolder_ : workingFolder);
    process.start(QIODevice::ReadWrite);
    // The time-out applies to each wait separately: with 60'000 ms, starting and running may
    // together take up to about 120 seconds.
    if (!process.waitForStarted(timeoutMs_))
        return failed(name + QStringLiteral(" did not start: ") + process.errorString());

    process.write(QJsonDocument(inputs).toJson(QJsonDocument::Compact));
    // Closing the channel gives the hook its end of input; one that reads to the end would
    // otherwise wait until the time-out.
    process.closeWriteChannel();

    if (!process.waitForFinished(timeoutMs_)) {
        process.kill();
        process.waitForFinished(5'000);
        return failed(name + QStringLiteral(" timed out"), -1, process.readAllStandardError());
    }
    const QByteArray standardError = process.readAllStandardError();
    // Checked before the exit code, which means nothing after a crash.
    if (process.exitStatus() != QProcess::NormalExit)
        return failed(name + QStringLiteral(" crashed"), -1, standardError);
    if (process.exitCode() != 0)
        return failed(
            name + QStringLiteral(" exited with code ") + QString::number(process.exitCode()),
            process.exitCode(), standardError);

    QJsonParseError parseError{};
    const QJsonDocument answer =
        QJsonDocument::fromJson(process.readAllStandardOutput(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !answer.isObject())
        return failed(name + QStringLiteral(" gave no JSON object on its output"), 0,
                      standardError);

    HookResult r;
    r.outcome = HookResult::Outcome::Succeeded;
    r.outputs = answer.object();
    r.standardError = standardError;
    return r;
}

}  // namespace kelvora::os
