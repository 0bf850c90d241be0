/*
 * Turns an exception into a FailureReport and passes it to one process-wide handler, or to Qt's
 * log when none is set. guarded() wraps an action so that what it throws goes to reportFailure().
 * A ProgramError brings the scope stack copied when it was constructed; other exceptions use the
 * trail taken from ProgramScope.
 */
#include "program_error.h"

#include <QDebug>
#include <utility>

namespace kelvora::os {

namespace {
ErrorHandler& installedHandler() {
    // Built on first use, so the handler can be set even while other files' static objects are
    // being initialized.
    static ErrorHandler handler;
    return handler;
}

QString nameOf(const ScopeFrame& frame) {
    return QString::fromUtf8(frame.name.data(), static_cast<qsizetype>(frame.name.size()));
}

FailureReport reportFor(std::exception_ptr failure) {
    FailureReport report;
    std::vector<ScopeFrame> trail = ProgramScope::takeFailureTrail();
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const ProgramError& e) {
        report.message = e.message();
        report.stack = e.programStack();
        report.line = static_cast<int>(e.where().line());
        report.file = QString::fromUtf8(e.where().file_name());
    } catch (const std::exception& e) {
        report.message = QString::fromLocal8Bit(e.what());
        report.stack = std::move(trail);
    } catch (...) {
        report.message = QStringLiteral("Unknown error");
        report.stack = std::move(trail);
    }
    // With no recorded stack, the scopes open at the time of reporting stand in for it.
    if (report.stack.empty()) report.stack = ProgramScope::stack();
    if (!report.stack.empty()) {
        const ScopeFrame& innermost = report.stack.back();
        report.program = nameOf(innermost);
        if (report.line == 0) {
            report.line = static_cast<int>(innermost.where.line());
            report.file = QString::fromUtf8(innermost.where.file_name());
        }
    }
    return report;
}
}  // namespace

ProgramError::ProgramError(const QString& message, std::source_location where)
    : std::runtime_error(message.toStdString()),
      message_(message),
      where_(where),
      stack_(ProgramScope::stack()) {}

ErrorHandler setErrorHandler(ErrorHandler handler) {
    // Returns the replaced handler, so a caller can restore it later.
    return std::exchange(installedHandler(), std::move(handler));
}

void reportFailure(std::exception_ptr failure) {
    const FailureReport report = reportFor(std::move(failure));
    const ErrorHandler& handler = installedHandler();
    if (!handler) {
        qCritical().noquote() << "Unhandled error:" << report.message
                              << "Program:" << report.program << "Line:" << report.line;
        return;
    }
    try {
        // An exception from the handler is logged and stops here; it is not reported again, which
        // could repeat without end.
        handler(report);
    } catch (...) {
        qCritical().noquote() << "The error handler failed while reporting:" << report.message;
    }
}

std::function<void()> guarded(std::function<void()> action) {
    return [action = std::move(action)] {
        try {
            action();
        } catch (...) {
            reportFailure(std::current_exception());
        }
    };
}

}  // namespace kelvora::os
