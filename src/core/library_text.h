#pragma once
// Text helpers: the memo sections of item memos ("Ser#" + value + ";"), the label slots of the
// category code strings (10-character label, 20-character value), digits and item numbers, and a
// person's age.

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

// Blanks removed at both ends.
[[nodiscard]] std::string trimBlanks(std::string_view text);
// The same, as a view into `text` (which must outlive it).
[[nodiscard]] std::string_view trimBlanksView(std::string_view text);
// Blanks and NUL bytes removed at both ends (a stored field may be padded with either).
[[nodiscard]] std::string trimPadding(std::string_view text);

}  // namespace kelvora::core
