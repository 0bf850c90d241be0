#pragma once
// The benchmark table's recipe: what row i (1-based) holds. Shared by create, verify and compare so
// the three can never disagree, and by any other tool that wants to check a BENCH table.

#include <cstdint>
#include <string>

#include "platform/dbf/value.h"

namespace kelvora::bench {

struct BenchRow {
    std::string itemNo;   // C(7)
    std::string trxNo;    // C(6)
    std::string desc0;    // C(70), unpadded
    int qty = 0;          // N(7,0)
    double amount = 0;    // N(8,2)
    dbf::Date date;       // D
    bool pbvoid = false;  // L
    std::string memo;     // M, empty when none
    bool deleted = false;
};

// n (not negative) in decimal with leading zeros to `width` digits (more when it needs them).
inline std::string zeroPadded(int64_t n, int width) {
    char buf[24];
    int len = 0;
    do {
        buf[sizeof buf - 1 - len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0 && len < 20);
    while (len < width && len < 20)
        buf[sizeof buf - 1 - len++] = '0';
    return std::string(buf + sizeof buf - len, static_cast<size_t>(len));
}

inline std::string benchMemo(int64_t i) {
    if (i % 4 != 0) return {};
    const std::string line = "Memo of item " + std::to_string(i);
    const auto copies = static_cast<size_t>(i % 13 + 1);
    std::string memo;
    memo.reserve(copies * (line.size() + 2));  // built in place: the recipe is not what is timed
    memo = line;
    for (size_t k = 1; k < copies; ++k) {
        memo += "\r\n";
        memo += line;
    }
    return memo;
}

inline BenchRow benchRow(int64_t i) {
    static const int32_t kBase = dbf::Date::fromYmd(2000, 1, 1).jd;
    BenchRow r;
    r.itemNo = zeroPadded(i, 7);
    r.trxNo = zeroPadded((i + 2) / 3, 6);
    r.desc0 = "ITEM " + std::to_string(i);
    r.qty = static_cast<int>(i % 5 + 1);
    r.amount = static_cast<double>(i % 100000) / 100.0;
    r.date = dbf::Date{static_cast<int32_t>(kBase + i % 9000)};
    r.pbvoid = i % 7 == 0;
    r.memo = benchMemo(i);
    r.deleted = i % 10 == 0;
    return r;
}

}  // namespace kelvora::bench
