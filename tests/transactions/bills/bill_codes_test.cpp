// The placeholder filling as a golden table: text, group and slots in, text out.

#include "transactions/bills/bill_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvora::transactions {
namespace {

struct CodeCase {
    const char* name;
    std::string group;
    std::vector<std::string> slots;
    std::string text;
    std::string expected;
};

std::vector<std::string> slotsWith(size_t count,
                                   std::initializer_list<std::pair<int, const char*>> set) {
    std::vector<std::string> slots(count, " ");
    for (const auto& [slot, value] : set)
        slots[static_cast<size_t>(slot - 1)] = value;
    return slots;
}

const std::string total = "  123.45";

std::vector<CodeCase> cases() {
    const auto sc5 = slotsWith(15, {{5, "  123.45"}});
    const auto fees = slotsWith(
        10, {{1, "    1.00"}, {2, "    2.50"}, {3, "    3.25"}, {9, "   10.00"}, {10, "   16.75"}});
    return {
        {"code before a CR: the line grows", "SC", sc5, "Total: _SC05_\rnext",
         "Total:   123.45\rnext"},
        {"mid-line: overwrites the two characters after the code", "SC", sc5, "T _SC05_ab rest",
         "T   123.45 rest"},
        {"CR just inside the value's length", "SC", sc5, "_SC05_1\rX", "  123.45\rX"},
        {"CR just past the value's length: overwrite", "SC", sc5, "_SC05_12\rX", "  123.45\rX"},
        {"a code at the text's end", "SC", sc5, "Total _SC05_", "Total   123.45"},
        {"every occurrence", "SC", sc5, "_SC05_ and _SC05_\r_SC05_",
         "  123.45nd   123.45\r  123.45"},
        {"small letters", "SC", sc5, "_sc05_\r", "  123.45\r"},
        {"a short value is padded to the code's length", "", slotsWith(30, {{2, "7"}}), "No._02_|",
         "No.7   |"},
        {"a value holding its own code ends", "", slotsWith(30, {{3, "_03_x"}}), "_03_\r_03_",
         "_03_x\r_03_x"},
        {"another group's code is left as typed", "SC", sc5, "_SD05_ _FM01_", "_SD05_ _FM01_"},
        {"slot beyond strcount left", "SC", slotsWith(15, {{15, "x"}}), "_SC16_", "_SC16_"},
        {"_FM01-03_ sums fees 1 to 3", "FM", fees, "Fees _FM01-03_ end", "Fees      6.75 end"},
        {"_FM01-10_ adds the fee total to fees 1 to 9", "FM", fees, "_FM01-10_", "    33.50"},
        {"single fee codes before the ranges", "FM", fees, "_FM02_\r_FM01-02_",
         "    2.50\r     3.50"},
        {"a small-letter range is left", "FM", fees, "_fm01-03_", "_fm01-03_"},
        {"an incomplete range ends the ranges", "FM", fees, "_FM01-0_ _FM01-03_",
         "_FM01-0_ _FM01-03_"},
        {"FC ranges", "FC", fees, "_FC09-10_", "    26.75"},
    };
}

TEST(Bcode2Val, GoldenTable) {
    for (const CodeCase& c : cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Bcode2Val(c.group, c.slots, c.text, static_cast<int>(c.slots.size())),
                  c.expected);
    }
}

TEST(Bcode2Val, LinesOfACodeLeftOut) {
    struct Case {
        const char* name;
        std::string text, expected;
    };
    const Case cases[] = {
        {"a middle line", "Prior: _SC06_\r\nTax: _SC09_\r\nTotal: _SC05_",
         "Prior: _SC06_\r\nTotal: _SC05_"},
        {"the last line takes the line end before it", "Total: _SC05_\r\nTax: _sc09_",
         "Total: _SC05_"},
        {"the first line, CR only", "Tax: _SC09_\rTotal: _SC05_", "Total: _SC05_"},
        {"LF only, every line", "A\n_SC09_\nB\n_SC09_\n", "A\nB\n"},
        {"another slot stays", "Tax: _SC19_\r\n_SD09_", "Tax: _SC19_\r\n_SD09_"},
        {"no code: the text as it is", "Subtotal\r\n\r\nEnd", "Subtotal\r\n\r\nEnd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withoutLinesOfCode(c.text, "SC", 9), c.expected);
    }
}

TEST(Bcode2Val, AtMostFifteenRangesAreFilled) {
    const auto fees = slotsWith(10, {{1, "    1.00"}});
    std::string text;
    for (int i = 0; i < 16; ++i)
        text += "_FM01-01_";
    const std::string filled = Bcode2Val("FM", fees, text, 10);
    std::string expected;
    for (int i = 0; i < 15; ++i)
        expected += "     1.00";
    expected += "_FM01-01_";
    EXPECT_EQ(filled, expected);
}

TEST(Bcode2Val, SlotMoneyIsEightCharactersWithTwoDecimals) {
    EXPECT_EQ(slotMoney(dbf::Decimal::parse("5").value()), "    5.00");
    EXPECT_EQ(slotMoney(dbf::Decimal::parse("-12.345").value()), "  -12.35");
}

}  // namespace
}  // namespace kelvora::transactions
