#include "error_handler.h"

#include <cstdlib>

namespace kelvora::core {

void endProgram(RunState& rs, int exitCode) {
    rs.programEnding = true;
    if (rs.endProgramHook) {
        rs.endProgramHook(exitCode);
        return;
    }
    (void)rs.db().closeAll();
    std::_Exit(exitCode);
}

namespace {

bool isHandlerLevel(const QString& name) {
    return name.startsWith(QStringLiteral("ON KEY"), Qt::CaseInsensitive) ||
           name.compare(QStringLiteral("errhand"), Qt::CaseInsensitive) == 0 ||
           name.compare(QStringLiteral("ErrHandler"), Qt::CaseInsensitive) == 0;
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

void ErrHandler(RunState& rs) {
    rs.errorHandlerArmed = false;
}
void armErrorHandler(RunState& rs) {
    rs.errorHandlerArmed = true;
}

void ErrorHandling::install() {
    previous_ = os::setErrorHandler([this](const os::FailureReport& r) { handle(r); });
    installed_ = true;
}

ErrorHandling::~ErrorHandling() {
    if (installed_) os::setErrorHandler(std::move(previous_));
}

void ErrorHandling::handle(const os::FailureReport& report) {
    if (rs_.programEnding) {
        endProgram(rs_, 1);
        return;
    }
    std::vector<QString> names;
    for (const os::ScopeFrame& f : report.stack)
        names.push_back(QString::fromUtf8(f.name.data(), static_cast<qsizetype>(f.name.size())));
    const QString chain = programChain(report.program, names);
    if (rs_.errorHandlerArmed) {
        errhand(report.line, chain, report.message);
        return;
    }
    const QString text = errorText(report.line, chain, report.message);
    rs_.ui().setClipboardText(text);
    rs_.ui().box(text, QStringLiteral("Program ERROR:"), ui::box::kOk | ui::box::kStop);
}

void ErrorHandling::errhand(int line, const QString& chain, const QString& message) {
    if (rs_.programEnding) {
        endProgram(rs_, 1);
        return;
    }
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

void runWritePath(RunState& rs, const std::function<void()>& body) {
    try {
        body();
    } catch (...) {
        for (const dbf::AreaInfo& info : rs.db().openAreas()) {
            if (dbf::WorkArea* area = rs.db().area(info.number)) {
                area->revert();
                area->unlockAll();
            }
        }
        throw;
    }
}

}  // namespace kelvora::core
