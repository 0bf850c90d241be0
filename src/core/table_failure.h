#pragma once
// A failure of the table engine raised as the program's error, keeping the engine's error code, so
// that callers which can do better than the error box (the repair of a damaged table, the notice
// that a file cannot be written) can tell what went wrong.

#include <QString>
#include <string>
#include <string_view>

#include "platform/dbf/status.h"
#include "platform/os/program_error.h"

namespace kelvora::core {

class TableFailure : public os::ProgramError {
  public:
    TableFailure(const dbf::Status& status,
                 std::source_location where = std::source_location::current());
    [[nodiscard]] dbf::ErrorCode code() const noexcept { return code_; }
    // The table whose file the message names ("USERS" for ".../users.cdx"); empty when none.
    [[nodiscard]] std::string table() const;

  private:
    dbf::ErrorCode code_;
};

// "<TABLE> cannot be written: <the system's message naming the file>": how a file the system
// refuses to write (permissions, a lost share) is reported, rather than as damage.
[[nodiscard]] QString cannotBeWritten(std::string_view table, const std::string& message);

// The table the first record, memo or index file named in an engine message belongs to, upper
// case; empty when the message names none.
[[nodiscard]] std::string tableNamedIn(std::string_view message);

}  // namespace kelvora::core
