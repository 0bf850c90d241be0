#pragma once
// The byte-level rules of xBase text: comparison, case mapping, trimming, STR/VAL and date texts.
// Pure functions over bytes (no NUL handling, no code-page conversion), shared by the operator and
// function nodes of the expression engine.

#include <string>
#include <string_view>

#include "platform/dbf/expression.h"

namespace kelvora::dbf::expr_text {

// Three-way byte-wise (unsigned) comparison under the rules of expression.h. Not exact: the left
// text is cut to the right's length or padded with blanks to it. Exact: the shorter is padded.
[[nodiscard]] int compare(std::string_view left, std::string_view right, bool exact) noexcept;

// True when `needle` occurs in `haystack` (an empty needle never does).
[[nodiscard]] bool contains(std::string_view needle, std::string_view haystack) noexcept;

// Blanks, tabs, CR and LF only (the empty text too).
[[nodiscard]] bool isBlank(std::string_view text) noexcept;

void toUpper(std::string& bytes) noexcept;
void toUpper(char* bytes, size_t count) noexcept;
void toLower(std::string& bytes) noexcept;

// Trimming removes blanks (0x20) only; zero bytes are data.
[[nodiscard]] std::string_view trimRight(std::string_view text) noexcept;
[[nodiscard]] std::string_view trimLeft(std::string_view text) noexcept;

// STR(value, width, decimals) into out: right-aligned, rounded on the decimal value, decimals
// dropped when they do not fit, `width` asterisks when the integer part does not fit. A width
// below 1 gives the empty text.
// A Numeric of either kind; exact values go through dbf::formatStr.
void formatStr(const Value& value, int width, int decimals, std::string& out);

// VAL(): blanks skipped, an optional sign, digits with an optional decimal point; 0 if none.
// The number exactly.
[[nodiscard]] Value parseVal(std::string_view text) noexcept;

// DTOS(): the date as eight digits YYYYMMDD into `out`; the empty date gives eight blanks.
void formatDtos(Date date, char* out) noexcept;

// DTOC(): the date in the settings' order, separator and year width; the empty date keeps the
// separators and blanks the digits ("  /  /    ").
void formatDate(Date date, const EvalSettings& settings, std::string& out);

// CTOD(): three numbers in the settings' order, separated by any non-digits; two-digit years by
// the century rule. Blank or invalid text gives the empty date.
[[nodiscard]] Date parseDate(std::string_view text, const EvalSettings& settings) noexcept;

}  // namespace kelvora::dbf::expr_text
