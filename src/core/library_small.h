#pragma once
// The smallest procedures of the library: the help and mouse calls the forms make on opening and
// closing (the item photo's removal lives with the photo names).

#include <QString>
#include <string_view>

#include "core/photo_names.h"  // PhotoIErase
#include "core/run_state.h"

namespace kelvora::core {

// Forms call these on opening and closing; they do nothing.
inline void HelpTopic(const QString& = {}) {}
inline bool mousesel(const QString& = {}) {
    return true;
}

}  // namespace kelvora::core
