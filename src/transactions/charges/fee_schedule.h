#pragma once
// One fee set as the charge engine reads it: the not-deleted FEES rows of the set in key order
// (markup periods by number, then other fees by number, each with its parts).

#include <array>
#include <string>
#include <vector>

#include "platform/dbf/decimal.h"

namespace kelvora::core {
class RunState;
}

namespace kelvora::transactions {

struct FeeEntry {
    int set = 0;
    int type = 0;  // 1 markup period, 2 other fee
    int number = 0;
    int part = 0;
    int when = 0;
    int after = 0;
    int period = 0;  // 0: once, unprorated
    int timeUnit = 0;
    int prorate = 0;
    std::array<dbf::Decimal, 4> perc{};
    std::array<dbf::Decimal, 3> amt{};
    dbf::Decimal minAmt;
    dbf::Decimal maxAmt;
    dbf::Decimal prorAfter;
    bool prorMin = false;
    bool prorMax = false;
    bool noSkip = false;
    bool cumulative = false;
    bool catSpcfc = false;
    bool perUnit = false;
    std::string name;     // fee_name as stored
    std::string itemCat;  // eight bytes
    // The set-wide periods (the same in every row of a set).
    int defMonths = 0, defDays = 0, matMonths = 0, matDays = 0, renMonths = 0, renDays = 0;
};

// The set's entries from the shop's FEES table (borrowed and given back).
[[nodiscard]] std::vector<FeeEntry> loadFeeSet(core::RunState& rs, int set);

// "Error: Incorrect or missing Charge/fee SetNo!(n)", titled "Notice!".
void missingSetNotice(core::RunState& rs, int set);

}  // namespace kelvora::transactions
