#pragma once
// One entry of the work-area stack, with the field widths the stack keeps (texts are cut to them).

#include <cstdint>
#include <string>

namespace kelvora::core {

struct WorkAreaEntry {
    static constexpr size_t kAliasWidth = 50;
    static constexpr size_t kOrderWidth = 25;
    static constexpr size_t kFilterWidth = 150;
    static constexpr size_t kProgNameWidth = 60;

    std::string oldalias;   // empty: no work area was selected
    std::string oldorder;   // empty: record order
    std::string oldfilter;  // empty: none
    int64_t oldrecno = 0;   // one past the last record when it stood at the end
    std::string progname;   // the caller's tag, for diagnosis only
};

}  // namespace kelvora::core
