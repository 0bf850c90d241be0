/*
 * Wraps a table engine status as a program error that keeps its code, and works out from the
 * message text which table it concerns.
 */
#include "core/table_failure.h"

#include <cctype>

namespace kelvora::core {

// The default for where is evaluated at the call, so the error records the place that raised it.
TableFailure::TableFailure(const dbf::Status& status, std::source_location where)
    : os::ProgramError(QString::fromStdString(status.message()), where), code_(status.code()) {}

// Worked out from the message at each call, so it depends on the engine's wording naming a file.
std::string TableFailure::table() const {
    return tableNamedIn(message().toStdString());
}

QString cannotBeWritten(std::string_view table, const std::string& message) {
    return QString::fromStdString(std::string(table)) + QStringLiteral(" cannot be written: ") +
           QString::fromStdString(message);
}

std::string tableNamedIn(std::string_view message) {
    std::string upper(message);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto separates = [](char c) {
        return c == '/' || c == '\\' || c == ' ' || c == '\'' || c == '"';
    };
    // The first file named: the engine's messages name the file they failed on first.
    size_t first = std::string::npos;
    std::string found;
    for (const char* ext : {".DBF", ".CDX", ".FPT"}) {
        for (size_t at = upper.find(ext); at != std::string::npos; at = upper.find(ext, at + 1)) {
            const size_t end = at + 4;
            // "X.DBF.new123" still names X; "X.DBFX" names nothing.
            if (end < upper.size() && std::isalnum(static_cast<unsigned char>(upper[end])))
                continue;
            size_t begin = at;
            while (begin > 0 && !separates(upper[begin - 1]))
                --begin;
            // The extensions are searched in turn, so the earliest position has to win across
            // them. In "users.fpt sales.dbf" the first pass finds SALES at 15, then the .FPT pass
            // finds USERS at 5 and replaces it.
            if (begin < at && at < first) {
                first = at;
                found = upper.substr(begin, at - begin);
            }
            break;
        }
    }
    return found;
}

}  // namespace kelvora::core
