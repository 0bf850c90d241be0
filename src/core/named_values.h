#pragma once
// Named values kept for the whole run in the cursor Svalues: a name (upper case, cut at 10
// characters), the value as text (cut at 50) and its type, so reading it back gives the type that
// was stored.

#include <QString>

#include "platform/dbf/value.h"

namespace kelvora::core {

class RunState;

// Stores the value under the name, replacing an earlier value of that name.
void SaveVal(RunState& state, const QString& name, const dbf::Value& value);
// The stored value in its type. No cursor yet: a message and true; a name never stored: a message
// and false.
[[nodiscard]] dbf::Value GetVal(RunState& state, const QString& name);

}  // namespace kelvora::core
