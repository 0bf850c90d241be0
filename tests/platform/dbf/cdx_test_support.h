#pragma once
// Helpers shared by the compound index tests: temporary folders and tag walks.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/dbf/cdx_index.h"
#include "support/temp_dir.h"

namespace kelvora::dbf::testing {

using Entry = std::pair<Bytes, uint32_t>;

using kelvora::testing::TempDir;

// Every entry of a tag in the tag's own order, walked forward.
inline std::vector<Entry> walkForward(CdxIndex& index, CdxTagId tag) {
    std::vector<Entry> out;
    CdxCursor c = index.cursor(tag);
    auto on = c.first();
    EXPECT_TRUE(on.ok()) << on.status().message();
    while (on.ok() && *on) {
        out.emplace_back(c.key(), c.recno());
        on = c.next();
        EXPECT_TRUE(on.ok()) << on.status().message();
    }
    return out;
}

// Every entry walked backward from the last, returned in forward order.
inline std::vector<Entry> walkBackward(CdxIndex& index, CdxTagId tag) {
    std::vector<Entry> out;
    CdxCursor c = index.cursor(tag);
    auto on = c.last();
    EXPECT_TRUE(on.ok()) << on.status().message();
    while (on.ok() && *on) {
        out.emplace_back(c.key(), c.recno());
        on = c.prev();
        EXPECT_TRUE(on.ok()) << on.status().message();
    }
    return {out.rbegin(), out.rend()};
}

inline std::vector<Entry> entriesOf(const CdxKeyList& keys) {
    std::vector<Entry> out;
    for (size_t i = 0; i < keys.size(); ++i)
        out.emplace_back(Bytes(keys.key(i)), keys.recno(i));
    return out;
}

inline std::string hex(std::string_view bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace kelvora::dbf::testing
