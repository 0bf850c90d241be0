#include "core/library_text.h"

#include <gtest/gtest.h>

#include "core/bit_flags.h"
#include "core/code_lists.h"
#include "core/messages.h"
#include "platform/ui/hot_keys.h"
#include "platform/ui/scripted_ui.h"

namespace kelvora::core {
namespace {

TEST(TextTrim, EachHelperTrimsItsEndsOfItsCharacters) {
    using namespace std::string_literals;
    struct Case {
        std::string in;
        std::string right, rightPadding, both, bothPadding, bothSpace;
    };
    const Case cases[] = {
        {"", "", "", "", "", ""},
        {"   ", "", "", "", "", ""},
        {"  a b  ", "  a b", "  a b", "a b", "a b", "a b"},
        {"\ta\t ", "\ta\t", "\ta\t", "\ta\t", "\ta\t", "a"},
        {" \r\na\n", " \r\na\n", " \r\na\n", "\r\na\n", "\r\na\n", "a"},
        {"\0 a \0 "s, "\0 a \0"s, "\0 a"s, "\0 a \0"s, "a", "\0 a \0"s},
        {"a\0"s, "a\0"s, "a", "a\0"s, "a", "a\0"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.in));
        EXPECT_EQ(trimRight(c.in), c.right);
        EXPECT_EQ(trimRightView(c.in), c.right);
        EXPECT_EQ(trimRightPadding(c.in), c.rightPadding);
        EXPECT_EQ(trimBoth(c.in), c.both);
        EXPECT_EQ(trimBothView(c.in), c.both);
        EXPECT_EQ(trimBothPadding(c.in), c.bothPadding);
        EXPECT_EQ(trimBothSpace(c.in), c.bothSpace);
    }
}

TEST(TextCase, AsciiChangesOnlyAToZ) {
    EXPECT_EQ(upperAscii("abz Az09_-"), "ABZ AZ09_-");
    EXPECT_EQ(upperLocale("abz Az09_-"), "ABZ AZ09_-");
    EXPECT_EQ(upperAscii("\xe9t\xe9"), "\xe9T\xe9");  // Latin-1 letters stay as stored
    EXPECT_EQ(upperAscii(""), "");
}

// A pair's position is the code, with hair first and eyes second. The two lists have their gaps at
// different codes: 4 is White for hair but Other for eyes. Codes outside 0 to 9 also give Other.
TEST(CodeLists, HairAndEyeColoursByCodeAndOtherForTheRest) {
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Bald", "Hazel"},  {"Brown", "Brown"}, {"Black", "Black"}, {"Blonde", "Maroon"},
        {"White", "Other"}, {"Gray", "Gray"},   {"Sandy", "Other"}, {"Other", "Green"},
        {"Other", "Blue"},  {"Red", "Pink"}};
    for (int code = 0; code < 10; ++code) {
        EXPECT_EQ(Hcode(code), expected[code].first) << code;
        EXPECT_EQ(Ecode(code), expected[code].second) << code;
    }
    for (int code : {-1, 10, 99}) {
        EXPECT_EQ(Hcode(code), "Other");
        EXPECT_EQ(Ecode(code), "Other");
    }
}

TEST(Hex, BytesAsDigitsFilledOrCutToTheLength) {
    EXPECT_EQ(hex256(0), "00");
    EXPECT_EQ(hex256(255), "FF");
    EXPECT_EQ(hex256(171), "AB");
    // The length counts bytes, not digits: two bytes filled to 8 give 16 digits, and three bytes
    // cut to 2 give 4.
    EXPECT_EQ(string2hex(std::string("\x01\x02", 2), 8), "0102000000000000");
    EXPECT_EQ(string2hex(std::string("\x01\x02\x03", 3), 2), "0102");
    EXPECT_EQ(string2hex("AB"), "4142");
    EXPECT_EQ(string2hex(""), "");
    // Text of nothing but blanks counts as empty, even when a length is given, so no filling takes
    // place.
    EXPECT_EQ(string2hex("   ", 8), "");
    // A byte above 127 must be read as unsigned; where char is signed, 0xff would otherwise turn
    // into -1.
    EXPECT_EQ(string2hex(std::string("\xff", 1)), "FF");
}

// The bit number comes first and counts from 0. Setting bit 6 in 1 adds 64 and gives 65, and
// clearing bit 0 of 65 leaves 64. Clearing a bit that is already off changes nothing.
TEST(Bits, NumberBitsFromTheLowest) {
    EXPECT_TRUE(Bit(0, 1));
    EXPECT_FALSE(Bit(1, 1));
    EXPECT_TRUE(Bit(6, 65));  // Sunday and Saturday closed
    EXPECT_EQ(SetBit(6, 1, true), 65);
    EXPECT_EQ(SetBit(0, 65, false), 64);
    EXPECT_EQ(SetBit(3, 0, false), 0);
}

// Each character holds eight bits, lowest first. Bit 9 is therefore bit 1 of the second character,
// the value 2. A negative number or one past the end reads as off instead of failing.
TEST(Bits, CharacterBitStringAcrossCharacters) {
    const std::string flags("\x01\x02", 2);  // bit 0 and bit 9
    struct Case {
        int bit;
        bool on;
    };
    for (const Case c : {Case{0, true}, Case{1, false}, Case{7, false}, Case{8, false},
                         Case{9, true}, Case{15, false}, Case{16, false}, Case{-1, false}})
        EXPECT_EQ(CBit(c.bit, flags), c.on) << c.bit;
    EXPECT_FALSE(CBit(8, "A"));  // a one-character text has no second character
    EXPECT_FALSE(CBit(0, ""));
    EXPECT_TRUE(CBit(7, std::string("\x80", 1)));
}

TEST(Bits, SetCBitChangesOneBitAndRefusesOutOfRange) {
    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 1, 1), QTime(0, 0))};
    ui::ScriptedUi ui(keys, clock);
    // Turns a mismatch between the script and the boxes actually shown into a test failure with
    // its message.
    ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    std::string flags(2, '\0');
    flags = SetCBit(ui, 9, flags, true);
    // The length is given because the first character is zero; without it the literal would end
    // there and the string would be empty.
    EXPECT_EQ(flags, std::string("\x00\x02", 2));
    flags = SetCBit(ui, 7, flags, true);
    EXPECT_EQ(flags, std::string("\x80\x02", 2));
    EXPECT_TRUE(CBit(7, flags) && CBit(9, flags) && !CBit(8, flags));
    flags = SetCBit(ui, 9, flags, false);
    EXPECT_EQ(flags, std::string("\x80\x00", 2));

    const QString refusal = QStringLiteral("SetCBit error. Str len = 0 or BitNo is beyond string.");
    ui.expectBox(refusal, QStringLiteral("Notice"));
    // Two characters hold bits 0 to 15, so 16 is the first one refused. The text comes back
    // unchanged after the notice and is not made longer.
    EXPECT_EQ(SetCBit(ui, 16, flags, true), flags);
    ui.expectBox(refusal, QStringLiteral("Notice"));
    EXPECT_EQ(SetCBit(ui, 0, "", true), "");
    EXPECT_TRUE(ui.verifyDone());
}

// A section runs from its start marker through the next end marker. A complete one has its value
// replaced in place; otherwise a new section is added after the trimmed text, following a blank
// or, with newLine, a carriage return. An empty value removes the section with both markers, but
// the blanks around it stay: "A Ser#1; B" becomes "A  B".
TEST(MemoSection, StrReplaceCases) {
    struct Case {
        const char* name;
        std::string text, start, end, value;
        bool newLine;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"replaces the section", "Gold ring Ser#123; 14k", "Ser#", ";", "999", false,
         "Gold ring Ser#999; 14k"},
        {"appends after a blank", "Gold ring  ", "Ser#", ";", "999", false, "Gold ring Ser#999;"},
        {"appends on a new line", "Gold ring", "Model:", ";", "X1", true, "Gold ring\rModel:X1;"},
        {"removes the section", "A Ser#1; B", "Ser#", ";", "", false, "A  B"},
        {"no section, no value: only trimmed", "  A B  ", "Ser#", ";", "", false, "A B"},
        {"marker without end appends", "A Ser#123", "Ser#", ";", "9", false, "A Ser#123 Ser#9;"},
        {"letter case counts", "A ser#1;", "Ser#", ";", "9", false, "A ser#1; Ser#9;"},
        {"empty text: leading separator dropped", "", "Mfg:", ";", "Acme", true, "Mfg:Acme;"},
        {"first occurrence only", "Ser#1; Ser#2;", "Ser#", ";", "3", false, "Ser#3; Ser#2;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrReplace(c.text, c.start, c.end, c.value, c.newLine), c.expected) << c.name;
}

TEST(MemoSection, ExtractAndCodeSlots) {
    // Both markers have to be present: a missing end marker gives an empty result, not the rest of
    // the text.
    EXPECT_EQ(strextract("x Ser#123; y", "Ser#", ";"), "123");
    EXPECT_EQ(strextract("x Ser#123 y", "Ser#", ";"), "");
    EXPECT_EQ(strextract("x 123; y", "Ser#", ";"), "");
    // Codes are stored in fixed-width slots, a name padded to ten characters followed by a padded
    // value, so the blanks here are part of the layout. Names match in any letter case and values
    // come back trimmed.
    const std::string codes = std::string("Karat     ") + "14k                 " +
                              std::string("Weight    ") + "3.5 g               ";
    EXPECT_EQ(CodeGet("weight", codes), "3.5 g");
    EXPECT_EQ(CodeGet("KARAT", codes), "14k");
    EXPECT_EQ(CodeGet("Color", codes), "");
}

TEST(TextHelpers, DigitsItemNumbersAndAge) {
    EXPECT_EQ(GetNumeric("(555) 123-4567"), "5551234567");
    EXPECT_EQ(GetNumeric("abc"), "");
    // Digits and capital letters pass, blanks around them are ignored and an empty number is
    // accepted. Small letters and a hyphen are refused.
    EXPECT_TRUE(ChkItemNo(" 0001234 "));
    EXPECT_TRUE(ChkItemNo("AB12"));
    EXPECT_TRUE(ChkItemNo(""));
    EXPECT_FALSE(ChkItemNo("ab12"));
    EXPECT_FALSE(ChkItemNo("12-3"));
    const QDate today(2026, 12, 21);
    // The year counts from the birthday itself: born on 21 December 1990 gives 36 today, one day
    // later still 35. The result is two characters wide, so 6 gets a leading blank and 100 shows
    // as "**".
    EXPECT_EQ(PersAge(QDate(1990, 12, 21), today), "36");
    EXPECT_EQ(PersAge(QDate(1990, 12, 22), today), "35");
    EXPECT_EQ(PersAge(QDate(2020, 1, 1), today), " 6");
    EXPECT_EQ(PersAge(QDate(1926, 12, 21), today), "**");
}

TEST(Messages, MBoxAndCheckboxTitlesButtonsAndResults) {
    ui::HotKeys keys;
    os::TestClock clock{QDateTime(QDate(2026, 1, 1), QTime(0, 0))};
    ui::ScriptedUi ui(keys, clock);
    ui.setFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    ui.expectBox(QStringLiteral("Saved"), QStringLiteral("Notice:"), ui::Button::Ok, ui::box::kOk);
    // The result is the number of the button pressed, 1 for Ok and 7 for No, not a yes-or-no
    // value.
    EXPECT_EQ(MBox(ui, QStringLiteral("Saved")), 1);
    ui.expectBox(QStringLiteral("Saved"), QStringLiteral("Mine"), ui::Button::Ok, ui::box::kOk);
    EXPECT_EQ(MBox(ui, QStringLiteral("Saved"), QStringLiteral("Mine")), 1);
    ui.expectBox(QStringLiteral("Go?"), QStringLiteral("Mine"), ui::Button::No, ui::box::kYesNo);
    EXPECT_EQ(MBox(ui, QStringLiteral("Go?"), QStringLiteral("Mine"), ui::box::kYesNo), 7);

    ui.expectBox(QStringLiteral("Delete?"), QStringLiteral("Notice:"), ui::Button::Yes,
                 ui::box::kYesNo + ui::box::kDefaultSecond);
    // The letters choose the buttons in either case, "yn" for Yes/No and "OC" for Ok/Cancel. The
    // last argument is the default button: 2 and 3 add a style flag, 1 adds none. Yes and Ok give
    // true, No and Cancel give false.
    EXPECT_TRUE(CHECKBOX(ui, QStringLiteral("Delete?"), QStringLiteral("yn"), 2));
    ui.expectBox(QStringLiteral("Delete?"), QStringLiteral("Notice:"), ui::Button::No,
                 ui::box::kYesNo);
    EXPECT_FALSE(CHECKBOX(ui, QStringLiteral("Delete?"), QStringLiteral("YN"), 1));
    ui.expectBox(QStringLiteral("Print?"), QStringLiteral("Notice:"), ui::Button::Ok,
                 ui::box::kOkCancel + ui::box::kDefaultThird);
    EXPECT_TRUE(CHECKBOX(ui, QStringLiteral("Print?"), QStringLiteral("OC"), 3));
    ui.expectBox(QStringLiteral("Print?"), QStringLiteral("Notice:"), ui::Button::Cancel,
                 ui::box::kOkCancel);
    EXPECT_FALSE(CHECKBOX(ui, QStringLiteral("Print?"), QStringLiteral(""), 1));
    EXPECT_TRUE(ui.verifyDone());
}

}  // namespace
}  // namespace kelvora::core
