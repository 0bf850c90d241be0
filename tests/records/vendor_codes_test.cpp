/*
 * Pins the hair, eye and race choice lists and the lookups that turn a stored code back into its
 * list text. The lists are compared whole and in order, so an added, dropped or moved choice fails
 * here.
 */
#include "records/vendor_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvora::records {
namespace {

// Serves number and letter choices alike, as it reads only text; the bar after each entry keeps
// neighbours apart.
template <class Choice>
std::string listOf(std::span<const Choice> choices) {
    std::string out;
    for (const Choice& c : choices)
        out += std::string(c.text) + "|";
    return out;
}

TEST(VendorCodes, ListsInTheirOfferedOrder) {
    EXPECT_EQ(listOf(hairColourChoices()),
              "0 - Bald|1 - Brown|2 - Black|3 - Blond|4 - White|5 - Gray|6 - Sandy|8 - Unknown|"
              "9 - Red|");
    EXPECT_EQ(listOf(eyeColourChoices()),
              "0 - Hazel|1 - Brown|2 - Black|3 - Maroon|5 - Gray|6 - Other|7 - Green|8 - Blue|"
              "9 - Pink|");
    EXPECT_EQ(listOf(raceChoices()), "Select|White|Black|Indian (american)|Asian|Hispanic|Other|");
    // The race texts don't show their codes, so these are compared separately; Select carries the
    // blank.
    std::string raceCodes;
    for (const LetterChoice& c : raceChoices())
        raceCodes += c.code;
    EXPECT_EQ(raceCodes, " WBIAHO");
}

// One character is enough because the listed codes are single digits.
TEST(VendorCodes, EachListTextCarriesItsCode) {
    for (const NumberChoice& c : hairColourChoices())
        EXPECT_EQ(c.text.substr(0, 1), std::to_string(c.code));
    for (const NumberChoice& c : eyeColourChoices())
        EXPECT_EQ(c.text.substr(0, 1), std::to_string(c.code));
}

// Gaps in the lists (hair 7, eyes 4), the blank of Select and lower case give no text.
TEST(VendorCodes, LookupsOfStoredCodes) {
    EXPECT_EQ(hairColourText(3), "3 - Blond");
    EXPECT_EQ(hairColourText(8), "8 - Unknown");
    EXPECT_FALSE(hairColourText(7).has_value());
    EXPECT_FALSE(hairColourText(10).has_value());
    EXPECT_FALSE(hairColourText(-1).has_value());
    EXPECT_EQ(eyeColourText(7), "7 - Green");
    EXPECT_FALSE(eyeColourText(4).has_value());
    EXPECT_EQ(raceText('I'), "Indian (american)");
    EXPECT_FALSE(raceText(' ').has_value());
    EXPECT_FALSE(raceText('w').has_value());
    EXPECT_FALSE(raceText('X').has_value());
}

}  // namespace
}  // namespace kelvora::records
