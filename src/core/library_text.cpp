#include "library_text.h"

#include <algorithm>
#include <cctype>

namespace kelvora::core {

std::string trimRight(std::string_view text) {
    return std::string(trimRightView(text));
}

std::string_view trimRightView(std::string_view text) noexcept {
    const size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string trimRightPadding(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0'))
        text.remove_suffix(1);
    return std::string(text);
}

std::string trimBoth(std::string_view text) {
    return std::string(trimBothView(text));
}

std::string_view trimBothView(std::string_view text) noexcept {
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return text;
}

std::string trimBothPadding(std::string_view text) {
    size_t from = 0;
    size_t to = text.size();
    while (from < to && (text[from] == ' ' || text[from] == '\0'))
        ++from;
    while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\0'))
        --to;
    return std::string(text.substr(from, to - from));
}

std::string trimBothSpace(std::string_view text) {
    size_t from = 0;
    size_t to = text.size();
    while (from < to && std::isspace(static_cast<unsigned char>(text[from])))
        ++from;
    while (to > from && std::isspace(static_cast<unsigned char>(text[to - 1])))
        --to;
    return std::string(text.substr(from, to - from));
}

std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string upperLocale(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string StrReplace(std::string_view text, std::string_view start, std::string_view end,
                       std::string_view value, bool onNewLine) {
    std::string result;
    const size_t from = start.empty() ? std::string_view::npos : text.find(start);
    const size_t to = from == std::string_view::npos || end.empty() ? std::string_view::npos
                                                                    : text.find(end, from);
    const bool found = to != std::string_view::npos;
    if (found) {
        const std::string_view before = text.substr(0, from);
        const std::string_view after = text.substr(to + end.size());
        result = std::string(before);
        if (!value.empty()) result.append(start).append(value).append(end);
        result.append(after);
    } else if (!value.empty()) {
        result = trimBoth(text);
        result += onNewLine ? '\r' : ' ';
        result.append(start).append(value).append(end);
    } else {
        result = std::string(text);
    }
    result = trimBoth(result);
    if (!result.empty() && result.front() == '\r') result.erase(0, 1);
    if (!result.empty() && result.front() == '\n') result.erase(0, 1);
    return result;
}

std::string strextract(std::string_view text, std::string_view start, std::string_view end) {
    const size_t from = text.find(start);
    if (from == std::string_view::npos) return {};
    const size_t valueAt = from + start.size();
    const size_t to = text.find(end, valueAt);
    if (to == std::string_view::npos) return {};
    return std::string(text.substr(valueAt, to - valueAt));
}

std::string CodeGet(std::string_view label, std::string_view codes) {
    const std::string wanted = upperLocale(trimBoth(label));
    if (wanted.empty()) return {};
    const size_t at = upperLocale(codes).find(wanted);
    if (at == std::string::npos || at + 10 > codes.size()) return {};
    return trimBoth(codes.substr(at + 10, 20));
}

std::string GetNumeric(std::string_view text) {
    std::string digits;
    for (const char c : text)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

bool ChkItemNo(std::string_view text) {
    const std::string trimmed = trimBoth(text);
    return std::all_of(trimmed.begin(), trimmed.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); });
}

std::string PersAge(const QDate& birth, const QDate& today) {
    int age = today.year() - birth.year();
    // Before this year's birthday one year comes off: born 15 June 2000, the age on 14 June 2024
    // is 23.
    if (today.month() < birth.month() ||
        (today.month() == birth.month() && today.day() < birth.day()))
        --age;
    std::string text = std::to_string(age);
    // Also keeps the subtraction below from wrapping around.
    if (text.size() > 2) return "**";
    return std::string(2 - text.size(), ' ') + text;
}

}  // namespace kelvora::core
