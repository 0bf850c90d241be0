#include <gtest/gtest.h>

#include "platform/dbf/value.h"

namespace kelvora::dbf {
namespace {

TEST(Date, JulianDayRoundTripsAndKnownValues) {
    EXPECT_EQ(Date::fromYmd(2000, 1, 1).jd, 2451545);
    EXPECT_EQ(Date::fromYmd(1970, 1, 1).jd, 2440588);
    // The weekly steps cross 1900 and 2100, which have no 29 February, and 2000, which has one.
    for (int jd = Date::fromYmd(1899, 12, 25).jd; jd < Date::fromYmd(2101, 1, 5).jd; jd += 7) {
        int y = 0, m = 0, d = 0;
        Date{jd}.toYmd(y, m, d);
        EXPECT_EQ(Date::fromYmd(y, m, d).jd, jd);
    }
}

TEST(Date, DtosParsesAndRefusesBadText) {
    EXPECT_EQ(Date::fromDtos("20240305").dtos(), "20240305");
    EXPECT_EQ(Date::fromDtos("20240229").dtos(), "20240229");
    EXPECT_TRUE(Date::fromDtos("20230229").empty());
    EXPECT_TRUE(Date::fromDtos("        ").empty());
    EXPECT_TRUE(Date::fromDtos("2024030").empty());
    EXPECT_EQ(Date{}.dtos(), "        ");
    EXPECT_LT(Date{}, Date::fromYmd(1, 1, 1));
}

}  // namespace
}  // namespace kelvora::dbf
