#pragma once
// The benchmark table's recipe: what row i (1-based) holds. Shared by create, verify and compare so
// the three can never disagree, and by any other tool that wants to check a BENCH table.

#include <charconv>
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

// n (not negative) in decimal with leading zeros to `width` digits (more when it needs them), into
// `out` (its buffer used again).
inline void assignZeroPadded(std::string& out, int64_t n, int width) {
    char buf[24];
    int len = 0;
    do {
        buf[sizeof buf - 1 - len++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0 && len < 20);
    while (len < width && len < 20)
        buf[sizeof buf - 1 - len++] = '0';
    out.assign(buf + sizeof buf - len, static_cast<size_t>(len));
}

inline std::string zeroPadded(int64_t n, int width) {
    std::string out;
    assignZeroPadded(out, n, width);
    return out;
}

inline void assignBenchMemo(std::string& memo, int64_t i) {
    memo.clear();
    if (i % 4 != 0) return;
    char line[40] = "Memo of item ";
    const size_t head = std::char_traits<char>::length(line);
    const size_t len =
        static_cast<size_t>(std::to_chars(line + head, line + sizeof line, i).ptr - line);
    const auto copies = static_cast<size_t>(i % 13 + 1);
    memo.reserve(copies * (len + 2));
    memo.append(line, len);
    for (size_t k = 1; k < copies; ++k) {
        memo += "\r\n";
        memo.append(line, len);
    }
}

inline std::string benchMemo(int64_t i) {
    std::string memo;
    assignBenchMemo(memo, i);
    return memo;
}

// Row i into `r`, whose strings keep their buffers: the loops that time appends build every row
// this way, so the recipe costs both engines as little as it can.
inline void fillBenchRow(int64_t i, BenchRow& r) {
    static const int32_t kBase = dbf::Date::fromYmd(2000, 1, 1).jd;
    assignZeroPadded(r.itemNo, i, 7);
    assignZeroPadded(r.trxNo, (i + 2) / 3, 6);
    char desc[32] = "ITEM ";
    r.desc0.assign(desc,
                   static_cast<size_t>(std::to_chars(desc + 5, desc + sizeof desc, i).ptr - desc));
    r.qty = static_cast<int>(i % 5 + 1);
    r.amount = static_cast<double>(i % 100000) / 100.0;
    r.date = dbf::Date{static_cast<int32_t>(kBase + i % 9000)};
    r.pbvoid = i % 7 == 0;
    assignBenchMemo(r.memo, i);
    r.deleted = i % 10 == 0;
}

inline BenchRow benchRow(int64_t i) {
    BenchRow r;
    fillBenchRow(i, r);
    return r;
}

}  // namespace kelvora::bench
