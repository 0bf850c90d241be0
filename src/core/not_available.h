#pragma once
// What a command whose part is not built in yet tells the clerk in place of doing nothing.

#include <QString>

namespace kelvora::core {

[[nodiscard]] inline QString notAvailableText(const QString& command) {
    return QStringLiteral("\"%1\" is not available in this version of Kelvora.").arg(command);
}

}  // namespace kelvora::core
