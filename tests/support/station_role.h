#pragma once
// A test program run a second time as another station (a QProcess of the same binary): the
// station's code registers itself with the environment variable that asks for it, and the test
// main plays it instead of running the tests when that variable is set.

#include <cstdlib>
#include <utility>
#include <vector>

namespace kelvora::testing {

using StationRole = int (*)();

namespace detail {
inline std::vector<std::pair<const char*, StationRole>>& stationRoles() {
    static std::vector<std::pair<const char*, StationRole>> roles;
    return roles;
}
}  // namespace detail

// Registered from a static object of the station's own source file.
struct StationRoleRegistration {
    StationRoleRegistration(const char* variable, StationRole play) {
        detail::stationRoles().emplace_back(variable, play);
    }
};

// The role whose variable is set in the environment, or none.
inline StationRole stationRoleToPlay() {
    for (const auto& [variable, play] : detail::stationRoles()) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return play;
    }
    return nullptr;
}

}  // namespace kelvora::testing
