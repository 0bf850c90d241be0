/*
 * Runs one table of numbers through the three customer number functions and checks that the kind,
 * the house-account test and the activity test agree.
 */
#include "records/customer_numbers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvora::records {
namespace {

struct NumberCase {
    double number;
    CustomerKind kind;
    bool house;
    bool activity;
};

// Values sit at the range edges: 2 to 99 are house accounts, 100 upward persons, 0 nobody.
// Negatives, 1, fractions and NAN are invalid.
const NumberCase kCases[] = {
    {0, CustomerKind::Nobody, false, false},       {1, CustomerKind::Invalid, false, false},
    {2, CustomerKind::HouseAccount, true, false},  {50, CustomerKind::HouseAccount, true, false},
    {99, CustomerKind::HouseAccount, true, false}, {100, CustomerKind::Person, false, true},
    {999999, CustomerKind::Person, false, true},   {-5, CustomerKind::Invalid, false, false},
    {99.5, CustomerKind::Invalid, false, false},   {NAN, CustomerKind::Invalid, false, false},
};

TEST(CustomerNumbers, Ranges) {
    for (const NumberCase& c : kCases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(classifyCustomerNo(c.number), c.kind);
        EXPECT_EQ(isHouseAccount(c.number), c.house);
        EXPECT_EQ(keepsActivity(c.number), c.activity);
    }
}

}  // namespace
}  // namespace kelvora::records
