#include "decimal.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace kelvora::dbf {

namespace {

// Shortest round-trip fixed notation, split into sign, integer digits and fraction digits.
struct DecimalText {
    bool negative = false;
    std::string intDigits;
    std::string fracDigits;
};

std::optional<DecimalText> shortestDecimal(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    std::array<char, 400> buf{};
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    if (ec != std::errc{}) return std::nullopt;
    std::string_view text(buf.data(), static_cast<size_t>(end - buf.data()));
    DecimalText d;
    if (!text.empty() && text.front() == '-') {
        d.negative = true;
        text.remove_prefix(1);
    }
    auto dot = text.find('.');
    d.intDigits = std::string(text.substr(0, dot));
    if (dot != std::string_view::npos) d.fracDigits = std::string(text.substr(dot + 1));
    return d;
}

// Adds one unit in the last place of a digit string; returns false on carry out of the top digit.
bool incrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return true;
        }
        *it = '0';
    }
    return false;
}

}  // namespace

std::optional<std::string> formatDecimal(double value, int decimals) {
    if (decimals < 0) decimals = 0;
    auto parsed = shortestDecimal(value);
    if (!parsed) return std::nullopt;
    DecimalText d = std::move(*parsed);
    const auto places = static_cast<size_t>(decimals);
    bool roundUp = d.fracDigits.size() > places && d.fracDigits[places] >= '5';
    d.fracDigits.resize(places, '0');
    if (roundUp) {
        std::string all = d.intDigits + d.fracDigits;
        if (!incrementDigits(all)) all = '1' + all;
        d.intDigits = all.substr(0, all.size() - places);
        d.fracDigits = all.substr(all.size() - places);
    }
    if (d.intDigits.empty()) d.intDigits.push_back('0');
    bool isZero = d.intDigits.find_first_not_of('0') == std::string::npos &&
                  d.fracDigits.find_first_not_of('0') == std::string::npos;
    std::string out;
    if (d.negative && !isZero) out.push_back('-');
    out += d.intDigits;
    if (places > 0) {
        out.push_back('.');
        out += d.fracDigits;
    }
    return out;
}

std::optional<std::string> formatFixedWidth(double value, int width, int decimals) {
    auto text = formatDecimal(value, decimals);
    if (!text || width < 0 || text->size() > static_cast<size_t>(width)) return std::nullopt;
    return std::string(static_cast<size_t>(width) - text->size(), ' ') + *text;
}

double roundDecimal(double value, int decimals) {
    auto text = formatDecimal(value, decimals);
    if (!text) return value;
    double out = 0;
    std::from_chars(text->data(), text->data() + text->size(), out);
    return out;
}

}  // namespace kelvora::dbf
