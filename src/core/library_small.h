#pragma once
// The smallest procedures of the library: the item photo's removal and the help and mouse calls
// the forms make on opening and closing.

#include <QString>
#include <string_view>

#include "core/run_state.h"

namespace kelvora::core {

// Erases the item photo "I" + item number + ".JPG" (any letter case) in the photo folder
// LOCAL.pict_path. True when there was one and it is gone.
bool PhotoIErase(RunState& rs, std::string_view itemNo);

// Forms call these on opening and closing; they do nothing.
inline void HelpTopic(const QString& = {}) {}
inline bool mousesel(const QString& = {}) {
    return true;
}

}  // namespace kelvora::core
