#pragma once
// The stored codes of VENDORS' hair colour, eye colour and race fields, with the list texts under
// which the customer entry form offers them. Cards and bills print colours with texts of their own
// (two hair codes differ); these are the entry list's.

#include <optional>
#include <span>
#include <string_view>

namespace kelvora::records {

// One list entry: the stored code and its text.
struct NumberChoice {
    int code;
    std::string_view text;
};
struct LetterChoice {
    char code;  // ' ' for the entry that stores no code ("Select")
    std::string_view text;
};

// Offered in this order. Hair colour 7 and eye colour 4 are not offered.
[[nodiscard]] std::span<const NumberChoice> hairColourChoices() noexcept;
[[nodiscard]] std::span<const NumberChoice> eyeColourChoices() noexcept;
// "Select" first (stores a blank), then W B I A H O.
[[nodiscard]] std::span<const LetterChoice> raceChoices() noexcept;

// The list text of a stored code; nullopt for a code the list does not offer.
[[nodiscard]] std::optional<std::string_view> hairColourText(int code) noexcept;
[[nodiscard]] std::optional<std::string_view> eyeColourText(int code) noexcept;
// A blank race has no text here: it shows as the "Select" entry.
[[nodiscard]] std::optional<std::string_view> raceText(char code) noexcept;

}  // namespace kelvora::records
