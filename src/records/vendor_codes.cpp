/*
 * Keeps the offered hair, eye and race entries in constant tables and finds a text by scanning for
 * its stored code. The spans and texts handed out refer to static data, so callers may keep them
 * without copying.
 */
#include "records/vendor_codes.h"

namespace kelvora::records {

namespace {

// Codes are not positions: 8 sits at index 7 because 7 is left out, so look entries up by code.
constexpr NumberChoice kHair[] = {
    {0, "0 - Bald"}, {1, "1 - Brown"}, {2, "2 - Black"},   {3, "3 - Blond"}, {4, "4 - White"},
    {5, "5 - Gray"}, {6, "6 - Sandy"}, {8, "8 - Unknown"}, {9, "9 - Red"},
};

constexpr NumberChoice kEye[] = {
    {0, "0 - Hazel"}, {1, "1 - Brown"}, {2, "2 - Black"}, {3, "3 - Maroon"}, {5, "5 - Gray"},
    {6, "6 - Other"}, {7, "7 - Green"}, {8, "8 - Blue"},  {9, "9 - Pink"},
};

constexpr LetterChoice kRace[] = {
    {' ', "Select"}, {'W', "White"},    {'B', "Black"}, {'I', "Indian (american)"},
    {'A', "Asian"},  {'H', "Hispanic"}, {'O', "Other"},
};

std::optional<std::string_view> textOf(std::span<const NumberChoice> list, int code) noexcept {
    for (const NumberChoice& c : list)
        if (c.code == code) return c.text;
    return std::nullopt;
}

}  // namespace

std::span<const NumberChoice> hairColourChoices() noexcept {
    return kHair;
}

std::span<const NumberChoice> eyeColourChoices() noexcept {
    return kEye;
}

std::span<const LetterChoice> raceChoices() noexcept {
    return kRace;
}

std::optional<std::string_view> hairColourText(int code) noexcept {
    return textOf(kHair, code);
}

std::optional<std::string_view> eyeColourText(int code) noexcept {
    return textOf(kEye, code);
}

std::optional<std::string_view> raceText(char code) noexcept {
    // Without this check the scan would find the first entry and return "Select" as a race.
    if (code == ' ') return std::nullopt;
    for (const LetterChoice& c : kRace)
        if (c.code == code) return c.text;
    return std::nullopt;
}

}  // namespace kelvora::records
