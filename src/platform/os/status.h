#pragma once
// Outcomes of system-service calls. Expected failures (a file not found, a folder not writable, a
// hook that failed) are values with a code and a message, the engine's status with the system's own
// codes and Qt text; unexpected failures are exceptions (program_error.h).

#include <QString>

#include "platform/dbf/status.h"

namespace kelvora::os {

enum class ErrorCode {
    Ok,
    NotFound,     // no such file, printer, page or hook
    IoError,      // the system refused a read or write
    InvalidData,  // a file or an answer that cannot be read (bad JSON, unknown image format...)
    Failed,       // an outside program or service reported failure
};

using Status = dbf::BasicStatus<ErrorCode, QString>;
template <class T>
using Result = dbf::BasicResult<T, Status>;

}  // namespace kelvora::os
