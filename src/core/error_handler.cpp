#include "error_handler.h"

#include <algorithm>

#include "core/record_fields.h"
#include "core/start_close.h"
#include "core/table_failure.h"
#include "platform/os/program_scope.h"

namespace kelvora::core {

void endProgram(RunState& rs, int exitCode) {
    rs.programEnding = true;
    rs.endProgram(exitCode);
}

namespace {

bool isHandlerLevel(const QString& name) {
    return name.startsWith(QStringLiteral("ON KEY"), Qt::CaseInsensitive) ||
           name.compare(QStringLiteral("errhand"), Qt::CaseInsensitive) == 0 ||
           name.compare(QStringLiteral("ErrHandler"), Qt::CaseInsensitive) == 0;
}

std::vector<QString> namesOf(const std::vector<os::ScopeFrame>& stack) {
    std::vector<QString> names;
    for (const os::ScopeFrame& f : stack)
        names.push_back(QString::fromUtf8(f.name.data(), static_cast<qsizetype>(f.name.size())));
    return names;
}

// The report of the exception being handled, as the event loop would build it.
os::FailureReport currentFailure() {
    os::FailureReport report;
    try {
        throw;
    } catch (const os::ProgramError& e) {
        report.message = e.message();
        report.line = static_cast<int>(e.where().line());
        report.stack = e.programStack();
    } catch (const std::exception& e) {
        report.message = QString::fromLocal8Bit(e.what());
        report.stack = os::ProgramScope::takeFailureTrail();
        if (!report.stack.empty()) report.line = static_cast<int>(report.stack.back().where.line());
    } catch (...) {
        report.message = QStringLiteral("Unknown error");
        report.stack = os::ProgramScope::takeFailureTrail();
    }
    if (!report.stack.empty()) report.program = namesOf({report.stack.back()}).front();
    return report;
}

// Start steps running now (a write path inside one reports as the step does).
int startStepDepth = 0;

// For the exception being handled: "<TABLE> cannot be written: …" when it is a table file the
// system refused (IoError), else empty.
QString refusedWriteText() {
    try {
        throw;
    } catch (const TableFailure& failure) {
        const std::string table = failure.table();
        if (failure.code() == dbf::ErrorCode::IoError && !table.empty())
            return cannotBeWritten(table, failure.message().toStdString());
    } catch (...) {
    }
    return {};
}

}  // namespace

QString programChain(const QString& program, const std::vector<QString>& stack) {
    QString chain = program;
    for (size_t depth = 7; depth >= 3; --depth) {
        if (depth > stack.size()) continue;
        const QString& name = stack[depth - 1];
        if (name.isEmpty() || isHandlerLevel(name)) continue;
        if (name.compare(program, Qt::CaseInsensitive) == 0) continue;
        chain += QLatin1Char('/') + name;
    }
    return chain;
}

QString errorText(int line, const QString& chain, const QString& message) {
    return QStringLiteral("Line: ") + QString::number(line) + QLatin1Char('\r') +
           QStringLiteral("Program: ") + chain + QLatin1Char('\r') + QStringLiteral("Message: ") +
           message + QLatin1Char('\r');
}

QString errorText(const os::FailureReport& report) {
    return errorText(report.line, programChain(report.program, namesOf(report.stack)),
                     report.message);
}

void ErrorHandling::arm() {
    os::setErrorHandler([this](const os::FailureReport& r) { handle(r); });
}

void ErrorHandling::handle(const os::FailureReport& report) {
    errhand(report.line, programChain(report.program, namesOf(report.stack)), report.message);
}

void ErrorHandling::errhand(int line, const QString& chain, const QString& message) {
    if (rs_.programEnding) endProgram(rs_, 1);
    const QString text = errorText(line, chain, message);
    rs_.ui().setClipboardText(text);
    const QString shown =
        text + QStringLiteral("(Above message can now be pasted and printed separately.)") +
        QStringLiteral("\r\r") + QStringLiteral("Click [OK] to ignore or [Cancel] to quit.");
    const ui::Button chosen =
        rs_.ui().box(shown, QStringLiteral("Program ERROR:"), ui::box::kOkCancel | ui::box::kStop);
    if (chosen == ui::Button::Cancel) endProgram(rs_, 1);
    // OK: back to the event loop; the failed event stays abandoned.
}

void ErrHandler(RunState&) {
    os::setErrorHandler({});
}

bool errorHandlerArmed() {
    os::ErrorHandler current = os::setErrorHandler({});
    const bool armed = static_cast<bool>(current);
    os::setErrorHandler(std::move(current));
    return armed;
}

namespace {

// The station's own row of the station log stays locked: it is held for the whole run, so that no
// second workstation takes the same station number.
void releaseLocksOf(RunState& rs, dbf::WorkArea& area) {
    const dbf::WorkArea* local = rs.db().area("LOCAL");
    if (!local || area.alias() != "STATLOG") {
        area.unlockAll();
        return;
    }
    const auto own = static_cast<uint32_t>(std::max(0.0, numberOf(*local, "STATION_NO")));
    const auto rows = area.recordCount();
    for (uint32_t r = 1; rows && r <= *rows; ++r)
        if (r != own && area.holdsRecordLock(r)) area.unlockRecord(r);
}

void dropChangesAndLocks(RunState& rs) {
    for (const dbf::AreaInfo& info : rs.db().openAreas()) {
        if (dbf::WorkArea* area = rs.db().area(info.number)) {
            area->revert();
            releaseLocksOf(rs, *area);
        }
    }
}

bool runGuarded(RunState& rs, const std::function<void()>& body, bool toArmedHandler) {
    try {
        body();
        return true;
    } catch (const ProgramEnded&) {
        throw;
    } catch (const StartClosed&) {
        // A close request stops the start at a safe point: what this path began is dropped, as
        // after a failure, but there is nothing to report.
        dropChangesAndLocks(rs);
        throw;
    } catch (...) {
        dropChangesAndLocks(rs);
        if (toArmedHandler && errorHandlerArmed()) throw;
        // At start-up a file the system refuses to write is no fault of the program: said by name.
        if (const QString refused = startStepDepth > 0 ? refusedWriteText() : QString();
            !refused.isEmpty()) {
            rs.ui().box(refused, QStringLiteral("Notice:"));
            return false;
        }
        const QString text = errorText(currentFailure());
        rs.ui().setClipboardText(text);
        rs.ui().box(text, QStringLiteral("Program ERROR:"), ui::box::kOk | ui::box::kStop);
        return false;
    }
}

}  // namespace

bool runWritePath(RunState& rs, const std::function<void()>& body) {
    return runGuarded(rs, body, true);
}

bool runStartStep(RunState& rs, const std::function<void()>& body) {
    struct Depth {
        Depth() { ++startStepDepth; }
        ~Depth() { --startStepDepth; }
    } inStep;
    return runGuarded(rs, body, false);
}

}  // namespace kelvora::core
