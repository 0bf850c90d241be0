#pragma once
// Text helpers: trimming and letter case, the memo sections of item memos ("Ser#" + value + ";"),
// the label slots of the category code strings (10-character label, 20-character value), digits and
// item numbers, and a person's age.
//
// Trimming is named trim<Ends><What>: Right or Both ends; blanks (' ') alone unless Space (any
// white space) or Padding (blanks and NUL bytes). View returns a view into the argument.
//   trimRight        blanks off the right end
//   trimRightView    the same, as a view
//   trimRightPadding blanks and NULs off the right end
//   trimBoth         blanks off both ends
//   trimBothView     the same, as a view
//   trimBothPadding  blanks and NULs off both ends
//   trimBothSpace    any white space (tab, line feed, ...) off both ends
// Letter case changes every byte through one rule:
//   upperAscii       a to z only; every other byte stays
//   upperLocale      std::toupper of the running locale (the C library's)

#include <QDate>
#include <string>
#include <string_view>

namespace kelvora::core {

// Sets a memo section. The section is the first `start` (letter case counting) through the first
// `end` at or after it. A value replaces the section, or is appended after a blank (a carriage
// return when `onNewLine`) when there is no section; an empty value removes the section. The
// result is trimmed, then loses one leading carriage return and one leading line feed.
[[nodiscard]] std::string StrReplace(std::string_view text, std::string_view start,
                                     std::string_view end, std::string_view value,
                                     bool onNewLine = false);

// The text between the first `start` and the first `end` after it; empty when either is missing.
[[nodiscard]] std::string strextract(std::string_view text, std::string_view start,
                                     std::string_view end);

// The 20 characters after the 10-character slot of `label` (found in any case), trimmed; empty
// when the label is missing.
[[nodiscard]] std::string CodeGet(std::string_view label, std::string_view codes);

// The digits of the text in order.
[[nodiscard]] std::string GetNumeric(std::string_view text);

// True when every character of the trimmed text is a digit or an upper-case letter A to Z.
[[nodiscard]] bool ChkItemNo(std::string_view text);

// The age in whole years on `today`, right-aligned in two characters; "**" when it does not fit.
[[nodiscard]] std::string PersAge(const QDate& birth, const QDate& today);

[[nodiscard]] std::string trimRight(std::string_view text);
// A view into `text`, which must outlive it.
[[nodiscard]] std::string_view trimRightView(std::string_view text) noexcept;
// A stored field may be padded with either blanks or NULs.
[[nodiscard]] std::string trimRightPadding(std::string_view text);
[[nodiscard]] std::string trimBoth(std::string_view text);
// A view into `text`, which must outlive it.
[[nodiscard]] std::string_view trimBothView(std::string_view text) noexcept;
[[nodiscard]] std::string trimBothPadding(std::string_view text);
[[nodiscard]] std::string trimBothSpace(std::string_view text);

[[nodiscard]] std::string upperAscii(std::string_view text);
[[nodiscard]] std::string upperLocale(std::string_view text);

}  // namespace kelvora::core
