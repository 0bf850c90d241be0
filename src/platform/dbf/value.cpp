/*
 * Converts dates between year/month/day, eight-character text and day numbers, and reconciles the
 * two Numeric representations. Text is parsed into parts and then passes the same calendar check
 * as numeric input. Day number 0 marks the empty date throughout, so failed input needs no
 * separate error path.
 */
#include "value.h"

namespace kelvora::dbf {

namespace {

// Fliegel and Van Flandern's conversions between the Gregorian calendar and the Julian day number.
int32_t julianDay(int y, int m, int d) {
    // `a` is 1 for January and February, which count as months 10 and 11 of the previous year,
    // putting the leap day last. For 2000-01-01, yy is 6799 and mm is 10, giving 2451545.
    int a = (14 - m) / 12;
    int yy = y + 4800 - a;
    int mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

Decimal Value::decimal() const {
    // Index 6 is the Decimal and 2 the double; any other type makes std::get throw
    // std::bad_variant_access.
    if (v_.index() == 6) return std::get<6>(v_);
    auto d = Decimal::fromDouble(std::get<2>(v_));
    if (!d) throw DecimalError("Numeric overflow: the number is not a decimal amount");
    return *d;
}

bool operator==(const Value& a, const Value& b) {
    if (a.v_.index() == b.v_.index()) return a.v_ == b.v_;
    if (a.type() != ValueType::Numeric || b.type() != ValueType::Numeric) return false;
    // The indexes differ, so exactly one side is exact. A double that has no Decimal form equals
    // no exact value.
    const Value& exact = a.isExact() ? a : b;
    const Value& binary = a.isExact() ? b : a;
    auto d = Decimal::fromDouble(std::get<2>(binary.v_));
    return d && *d == std::get<6>(exact.v_);
}

Date Date::fromYmd(int year, int month, int day) noexcept {
    // The month test must precede daysInMonth, which indexes its table with it.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > daysInMonth(year, month))
        return Date{};
    return Date{julianDay(year, month, day)};
}

Date Date::fromDtos(std::string_view text) noexcept {
    if (text.size() != 8) return Date{};
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    size_t pos = 0;
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < widths[p]; ++i, ++pos) {
            char c = text[pos];
            if (c < '0' || c > '9') return Date{};
            parts[p] = parts[p] * 10 + (c - '0');
        }
    }
    return fromYmd(parts[0], parts[1], parts[2]);
}

void Date::toYmd(int& year, int& month, int& day) const noexcept {
    if (jd == 0) {
        year = month = day = 0;
        return;
    }
    int64_t l = int64_t{jd} + 68569;
    int64_t n = 4 * l / 146097;
    l = l - (146097 * n + 3) / 4;
    int64_t i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    int64_t j = 80 * l / 2447;
    day = static_cast<int>(l - 2447 * j / 80);
    // `j` counts months from March as 1, so 11 and 12 are January and February and move into the
    // next year.
    l = j / 11;
    month = static_cast<int>(j + 2 - 12 * l);
    year = static_cast<int>(100 * (n - 49) + i + l);
}

std::string Date::dtos() const {
    if (jd == 0) return std::string(8, ' ');
    int y = 0, m = 0, d = 0;
    toYmd(y, m, d);
    std::string out(8, '0');
    // Fills digits from the right, zero-padded: year 987 becomes "0987".
    auto put = [&out](size_t at, int width, int value) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            out[at + static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
    };
    put(0, 4, y);
    put(4, 2, m);
    put(6, 2, d);
    return out;
}

}  // namespace kelvora::dbf
