#pragma once
// Helpers for the table tests: a temporary folder that removes itself, and raw file access.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dbf/status.h"

namespace kelvora::dbf::testing {

inline Status statusOf(const Status& s) {
    return s;
}
template <class T>
Status statusOf(const Result<T>& r) {
    return r.status();
}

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

class TempDir {
  public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kelvora-dbf-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        if (made == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = made;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] std::string operator/(const std::string& name) const {
        return path_ + "/" + name;
    }

  private:
    std::string path_;
};

inline std::string readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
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
