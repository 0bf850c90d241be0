// The texts of the firearm entry and the Form 4473: details from the category code string and the
// memo, party names, the 4473 list line and heading, the buyer's address and the ID guess.

#include "records/firearm_texts.h"

#include <gtest/gtest.h>

#include "firearm_fixture.h"

namespace kelvora::records {
namespace {

using test::codeString;

// The expected values stand in the order brand, model, serial, type, caliber, importer. Labels are
// found by position in the code string: after the 10-character code, the first label starts at
// offset 10, its value at 20 and the next label at 40.
TEST(FirearmTexts, DetailsComeFromTheCodeStringAndTheMemo) {
    struct Case {
        const char* name;
        std::string codes;
        std::string memo;
        FirearmDetails expected;
    };
    // Five characters more than the 30 that serial and model are expected to keep.
    const std::string thirtyFive(35, 'S');
    const std::vector<Case> cases = {
        {"brand level, model, type, caliber in another case, importer",
         codeString({{"TYPE", "HANDGUN"},
                     {"BRAND", "COLT"},
                     {"MODEL", "PYTHON"},
                     {"CALIBER", ".357 MAGNUM"},
                     {"IMPORTER", "ACME ARMS"}}),
         "Ser#K123;",
         {"COLT", "PYTHON", "K123", "HANDGUN", ".357 MAGNUM", "ACME ARMS"}},
        {"labels found in any case",
         codeString({{"Type", "RIFLE"}, {"caliber", "9MM"}, {"importer", "X"}}),
         "",
         {"", "", "", "RIFLE", "9MM", "X"}},
        {"the category's model wins over the memo's",
         codeString({{"MODEL", "CATMODEL"}}),
         "Model:MEMOMODEL; Ser#S1;",
         {"", "CATMODEL", "S1", "", "", ""}},
        {"the memo's model when the category has none; no Ser# leaves the serial blank",
         codeString({{"TYPE", "SHOTGUN"}}),
         "Nice gun Model:870 EXPRESS;",
         {"", "870 EXPRESS", "", "SHOTGUN", "", ""}},
        {"a fragment longer than its field is cut",
         codeString({}),
         "Ser#" + thirtyFive + ";Model:" + thirtyFive + ";",
         {"", std::string(30, 'S'), std::string(30, 'S'), "", "", ""}},
        {"no code string at all", "", "Ser#A1;", {"", "", "A1", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FirearmDetails d = firearmDetails(c.codes, c.memo);
        EXPECT_EQ(d.manufact, c.expected.manufact);
        EXPECT_EQ(d.model, c.expected.model);
        EXPECT_EQ(d.serial, c.expected.serial);
        EXPECT_EQ(d.typeActn, c.expected.typeActn);
        EXPECT_EQ(d.calibre, c.expected.calibre);
        EXPECT_EQ(d.importer, c.expected.importer);
    }
}

// A first name makes it a person, even with a company present. Without one the company is used,
// and with neither the last name keeps its comma and space.
TEST(FirearmTexts, PartyNames) {
    EXPECT_EQ(firearmPartyName("SMITH   ", " JOHN ", "ACME"), "SMITH, JOHN");
    EXPECT_EQ(firearmPartyName("SMITH", "", " ACME ARMS "), "ACME ARMS");
    EXPECT_EQ(firearmPartyName("SMITH", "", ""), "SMITH, ");
    // The longest case: 30 for the last name, 2 for the comma and space and 20 for the first name
    // make 52.
    const std::string full = firearmPartyName(std::string(30, 'L'), std::string(20, 'F'), "");
    EXPECT_EQ(full.size(), 52u);  // fits the name fields whole
}

// The line has fixed columns of 26, 12, 30 and 14 characters, then the trimmed caliber without
// padding. MODEL 686 PLUS X is cut to MODEL 686 PL and runs straight into the serial number.
TEST(FirearmTexts, ListLineHeadingAndAddressGolden) {
    EXPECT_EQ(form4473Line("SMITH & WESSON", "MODEL 686 PLUS X", "BK12345", "REVOLVER DA/SA",
                           " .357 MAG  "),
              "SMITH & WESSON            MODEL 686 PLBK12345                       "
              "REVOLVER DA/SA.357 MAG");
    // 26 + 12 + 30 + 14 = 82, and a blank caliber adds nothing.
    EXPECT_EQ(form4473Line("", "", "", "", ""), std::string(82, ' '));
    EXPECT_EQ(std::string(kForm4473Heading),
              "Mfg/Brand                 Model       Serial No.                    Type       "
              "Cal.");
    // Each part is trimmed, and a blank second address line must not leave a comma behind.
    EXPECT_EQ(buyerAddress(" 1 Main St ", "", "Springfield ", "IL ", "62701 "),
              "1 Main St\nSpringfield, IL 62701");
    EXPECT_EQ(buyerAddress("1 Main St", " Apt 4 ", "Springfield", "IL", "62701"),
              "1 Main St, Apt 4\nSpringfield, IL 62701");
}

// The guess upper-cases the ID, needs DL as a word of its own, cuts from the last " X:" and takes
// the last word left. So "dl a1234567 tx x:12/31/2026" becomes "DL A1234567 TX" and gives TX. The
// second ID counts only when the first has no DL.
TEST(FirearmTexts, IdentificationGuess) {
    struct Case {
        const char* id1;
        const char* id2;
        bool dl;
        const char* number;
    };
    const std::vector<Case> cases = {
        {"dl a1234567 tx x:12/31/2026", "", true, "TX"},  // the expiry cut, the last word
        {"DL A1234567", "DL B7", true, "A1234567"},       // the first ID first
        {"PASSPORT 123", "STATE DL 998877 ", true, "998877"},
        {"TX DL 55 X:1/1/30 X:2/2/31", "", true, "X:1/1/30"},  // cut before the last " X:"
        {"PASSPORT 123", "DL C42", true, "C42"},               // "DL " only in the second
        {"DLX 1", "IDL 2", false, ""},                         // no DL word
        {"", "", false, ""},
        {"MILITARY ID 7", "DL", false, ""},  // "DL" alone is no "DL " once trimmed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id1) + " | " + c.id2);
        const IdentificationGuess g = guessIdentification(c.id1, c.id2);
        EXPECT_EQ(g.driversLicense, c.dl);
        EXPECT_EQ(g.number, c.number);
        // The label follows from the flag, so the table has no column for it.
        EXPECT_EQ(g.typeText, c.dl ? "Driver's License: " : "");
    }
}

}  // namespace
}  // namespace kelvora::records
