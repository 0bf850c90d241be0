#pragma once
// A seek with the session's exact switch set for that seek only.

#include "platform/dbf/session.h"

namespace kelvora::core {

// Whether the key was found; the switch is back as it was before the result is checked. A failed
// seek is raised as the program's error.
[[nodiscard]] bool seekExact(dbf::SessionSettings& settings, dbf::WorkArea& area,
                             const dbf::Value& key, bool exact);

}  // namespace kelvora::core
