#pragma once
// Outside programs ("hooks") that a shop may add beside the program to change or extend a step.
// One protocol for all of them:
// - the hook is an executable file in the PROGRAM folder, found by name ignoring letter case.
// Nothing
//   in the shared data folder is ever run: anyone who can write there could run code on every
//   workstation;
// - it is started directly with an argument list, never through a shell, so names and memo texts
//   passed to it cannot turn into commands;
// - its named inputs arrive as one JSON object on standard input, its named outputs leave as one
// JSON
//   object on standard output;
// - a non-zero exit, a crash, a time-out or output that is not a JSON object means the hook failed;
//   the caller then goes on as if the hook had answered false.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace kelvora::os {

struct HookResult {
    enum class Outcome {
        Succeeded,  // ran, exit code 0, outputs read
        Missing,    // no such hook in the program folder
        Failed,     // ran but failed (see `error`)
    };

    Outcome outcome = Outcome::Missing;
    QJsonObject outputs;  // only when Succeeded
    QString error;        // why it failed, for the log
    int exitCode = 0;
    QByteArray standardError;

    [[nodiscard]] bool succeeded() const noexcept { return outcome == Outcome::Succeeded; }
    // The hook's "result" output as a truth value; false when the hook is missing or failed.
    [[nodiscard]] bool resultTrue() const {
        return succeeded() && outputs.value(u"result").toBool();
    }
};

class HookRunner {
  public:
    static constexpr int kDefaultTimeoutMs = 60'000;

    // `dataFolder`, when given, is refused even if the program folder leads there (a link, or a
    // program folder set to the shared folder by mistake).
    explicit HookRunner(QString programFolder, QString dataFolder = {},
                        int timeoutMs = kDefaultTimeoutMs);

    // The full path of the hook's executable, when the program folder holds one.
    [[nodiscard]] std::optional<QString> find(const QString& name) const;
    [[nodiscard]] bool exists(const QString& name) const { return find(name).has_value(); }

    // Runs the hook and waits for it (up to the time-out). `workingFolder` empty: the program
    // folder.
    [[nodiscard]] HookResult run(const QString& name, const QJsonObject& inputs,
                                 const QStringList& arguments = {},
                                 const QString& workingFolder = {}) const;

    [[nodiscard]] const QString& programFolder() const noexcept { return programFolder_; }

  private:
    QString programFolder_;
    QString dataFolder_;
    int timeoutMs_;
};

}  // namespace kelvora::os
