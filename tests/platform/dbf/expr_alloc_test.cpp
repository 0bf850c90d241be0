// Key and filter evaluation must not allocate per row once warmed up: an index build or a filtered
// scan evaluates them millions of times. This binary counts every operator new.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "expr_fake_row.h"
#include "platform/dbf/expression.h"

namespace {
std::atomic<long> g_allocations{0};
}

// The replacement pairs malloc with free on purpose; GCC cannot see that new and delete match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace kelvora::dbf {
namespace {

using namespace kelvora::dbf::testing;

TEST(ExprAllocation, TheCounterSeesAllocations) {
    const long before = g_allocations.load();
    auto* p = new std::string(100, 'x');
    delete p;
    EXPECT_EQ(g_allocations.load() - before, 2);
}

TEST(ExprAllocation, WarmKeysAndFiltersAllocateNothingPerRow) {
    FakeRow row;
    row.add("lname", 'C', 30, 0, C(std::string(30, 'x')))
        .add("fname", 'C', 20, 0, C(std::string(20, 'y')))
        .add("Station_no", 'N', 3, 0, N(5))
        .add("Init_DT", 'T', 8, 0, T(2024, 3, 5, 14, 30, 0))
        .add("due", 'D', 8, 0, D(2024, 3, 5))
        .add("xline", 'C', 110, 0, C(std::string(110, 'z')))
        .add("OrderCode", 'C', 1, 0, C("A"))
        .add("trx_no", 'C', 6, 0, C("000123"))
        .add("trxstn", 'N', 2, 0, N(0))
        .add("set_no", 'N', 1, 0, N(1));
    row.variables["items"] = N(2);
    row.variables["platrx"] = C("000123");
    const char* texts[] = {
        "lname",
        "lname + fname",
        "UPPER(lname)",
        "STR(Station_no,2) + DTOS(TTOD(Init_DT))",
        "STR(set_no, 6) + DTOS(due)",
        "OrderCode + SUBSTR(xline,53,20) + trx_no",
        "set_no*1000 + trxstn*100 + 7",
        "!DELETED() AND trxstn = 0 AND (m.items = 0 OR m.platrx = \"000000\" OR "
        "trx_no = m.platrx)",
    };
    for (const char* text : texts) {
        CompileResult compiled = compile(text, row.binder());
        ASSERT_TRUE(compiled.ok()) << text;
        const Expression& e = compiled.value();
        Value key;
        ASSERT_TRUE(e.evaluate(row, key).ok()) << text;  // warm-up sizes every buffer
        const long before = g_allocations.load();
        for (int i = 0; i < 100; ++i) {
            row.at("Station_no") = N(i % 99);
            row.at("set_no") = N(i % 10);
            row.at("lname").bytes()[0] = static_cast<char>('a' + i % 26);
            if (!e.evaluate(row, key).ok()) FAIL() << text;
            if (e.type() == ValueType::Logical && !e.test(row).ok()) FAIL() << text;
        }
        EXPECT_EQ(g_allocations.load() - before, 0) << text;
    }
}

}  // namespace
}  // namespace kelvora::dbf
