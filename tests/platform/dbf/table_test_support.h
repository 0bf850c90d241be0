/*
 * Lets table tests assert on operations that report failure by value, and read or replace whole
 * files on disk. The assertion macros pass their expression through the statusOf overloads, so a
 * plain Status and a Result<T> are checked the same way and a failure prints its number and
 * message.
 */
#pragma once
// Helpers for the table tests: status checks and raw file access.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dbf/status.h"
#include "support/temp_dir.h"

namespace kelvora::dbf::testing {

inline Status statusOf(const Status& s) {
    return s;
}
template <class T>
Status statusOf(const Result<T>& r) {
    return r.status();
}

// Evaluates expr once. A failure returns from the enclosing function, so this fits only functions
// returning void; elsewhere use EXPECT_OK, which carries on.
#define ASSERT_OK(expr)                                                \
    do {                                                               \
        const auto _st = ::kelvora::dbf::testing::statusOf(expr);      \
        ASSERT_TRUE(_st.ok()) << _st.number() << " " << _st.message(); \
    } while (0)
#define EXPECT_OK(expr)                                                \
    do {                                                               \
        const auto _st = ::kelvora::dbf::testing::statusOf(expr);      \
        EXPECT_TRUE(_st.ok()) << _st.number() << " " << _st.message(); \
    } while (0)

using kelvora::testing::TempDir;

inline std::string readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, the same as an empty file.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool fileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

}  // namespace kelvora::dbf::testing
