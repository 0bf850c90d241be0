/*
 * Does fixed-point decimal arithmetic on 128-bit counts of 10^-18 units. Text and fractional
 * doubles enter through one scanner, products and quotients pass through a 256-bit intermediate,
 * and text output goes through one rounding writer. The work is done on unsigned magnitudes, with
 * the sign put back last, which makes rounding half away from zero symmetric. Inner functions
 * report a result out of range as nullopt; the operators and the rounding and dividing members
 * turn that into a DecimalError.
 */
#include "decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace kelvora::dbf {

namespace {

// The __extension__ keyword keeps pedantic builds quiet about the non-standard 128-bit type.
__extension__ typedef unsigned __int128 U128;

// The range is symmetric, about 1.7 x 10^38 units or 1.7 x 10^20 in value. The most negative
// 128-bit number is left out, so negation cannot overflow.
constexpr U128 kMaxMagnitude = (U128{1} << 127) - 1;
constexpr uint64_t kScale64 = 1'000'000'000'000'000'000ULL;  // 10^18
// The largest power of ten that fits in 64 bits; writeRounded splits long whole parts at it.
constexpr uint64_t kTen19 = 10'000'000'000'000'000'000ULL;

// 10^38 is the last power below kMaxMagnitude, so the table ends there and callers must check the
// exponent before indexing.
constexpr std::array<U128, 39> makePowers() {
    std::array<U128, 39> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 10;
    return p;
}
constexpr std::array<U128, 39> kPow10 = makePowers();

// Subtracting in unsigned arithmetic is defined even for the most negative value, where -u would
// overflow.
U128 magnitude(Decimal::Units u) noexcept {
    return u < 0 ? U128(0) - static_cast<U128>(u) : static_cast<U128>(u);
}

// The range check must come before the cast to the signed type.
std::optional<Decimal> fromMagnitude(bool negative, U128 mag) noexcept {
    if (mag > kMaxMagnitude) return std::nullopt;
    const auto units = static_cast<Decimal::Units>(mag);
    return Decimal::fromUnits(negative ? -units : units);
}

// mag x 10^power, nullopt past the range.
std::optional<U128> scaleUp(U128 mag, int power) noexcept {
    // Zero stays zero at any power, so "0e500" is not an overflow.
    if (mag == 0) return U128{0};
    if (power > 38) return std::nullopt;
    const U128 p = kPow10[static_cast<size_t>(power)];
    // Dividing the limit avoids overflowing the product. For power 37 the quotient is 17: a mag of
    // 17 passes and 18 is refused.
    if (mag > kMaxMagnitude / p) return std::nullopt;
    return mag * p;
}

// mag / 10^power rounded half away from zero.
U128 scaleDown(U128 mag, int power) noexcept {
    // Even the largest 128-bit number, about 3.4 x 10^38, is less than half of 10^39, so it rounds
    // to zero.
    if (power > 38) return 0;
    const U128 p = kPow10[static_cast<size_t>(power)];
    const U128 q = mag / p;
    const U128 r = mag % p;
    return r >= p - r ? q + 1 : q;  // r >= p/2 without overflow
}

// Reads [blanks] [sign] digits [. digits] [e [sign] digits]. `strict`: the whole text must be one
// number (blanks around allowed); otherwise a leading number is taken and none at all reads 0.
std::optional<Decimal> scan(std::string_view s, bool strict, bool exponent) noexcept {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    U128 mag = 0;
    int significant = 0;
    int shift = 0;  // the value is mag x 10^shift
    bool dropUp = false, dropped = false, digits = false, dot = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '.' && !dot) {
            dot = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        digits = true;
        // Leading zeros do not count as significant, and stopping at 38 digits keeps mag below
        // 10^38. Each kept digit after the point lowers shift: "0.05" gives mag 5 and shift -2.
        if (significant < 38) {
            mag = mag * 10 + static_cast<unsigned>(c - '0');
            if (mag != 0) ++significant;
            if (dot) --shift;
        } else {
            // Only the first dropped digit matters for rounding half up. A digit dropped before
            // the point still carries weight, so it raises shift instead.
            if (!dropped) dropUp = c >= '5';
            dropped = true;
            if (!dot) ++shift;
        }
    }
    // A lone sign or point counts as no number, as does blank text.
    if (!digits) {
        if (strict) return std::nullopt;
        return Decimal();
    }
    if (exponent && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        bool expNegative = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) expNegative = s[j++] == '-';
        // An "e" without digits after it is not consumed: strict reading then fails on it, while
        // lenient reading ignores it as trailing text.
        if (j < s.size() && s[j] >= '0' && s[j] <= '9') {
            int e = 0;
            // The cap keeps e from overflowing an int; an exponent that large is far outside the
            // range anyway.
            for (; j < s.size() && s[j] >= '0' && s[j] <= '9'; ++j)
                if (e < 10000) e = e * 10 + (s[j] - '0');
            shift += expNegative ? -e : e;
            i = j;
        }
    }
    if (strict) {
        while (i < s.size() && s[i] == ' ')
            ++i;
        if (i != s.size()) return std::nullopt;
    }
    // Converts to units of 10^-18: "0.05" has shift -2, so power is 16 and the result is 5 x 10^16
    // units.
    const int power = shift + Decimal::kPlaces;
    if (power >= 0) {
        if (dropped && dropUp) ++mag;
        // Up to 38 digits in all always fit: no division for the range check.
        if (significant + power <= 38)
            return fromMagnitude(negative, mag * kPow10[static_cast<size_t>(power)]);
        auto up = scaleUp(mag, power);
        if (!up) return std::nullopt;
        return fromMagnitude(negative, *up);
    }
    // Dropped digits need no attention here: the digits kept in mag already tell whether the
    // remainder reaches half.
    return fromMagnitude(negative, scaleDown(mag, -power));
}

// 128 x 128 -> 256 bits, least significant limb first.
std::array<uint64_t, 4> multiplyWide(U128 a, U128 b) noexcept {
    // Each factor is cut into 64-bit halves, so the four partial products fit in 128 bits. The
    // middle and high sums add only a few values below 2^64 and cannot overflow either; their
    // upper halves are the carries.
    const U128 a0 = static_cast<uint64_t>(a), a1 = a >> 64;
    const U128 b0 = static_cast<uint64_t>(b), b1 = b >> 64;
    const U128 p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const U128 mid = (p00 >> 64) + static_cast<uint64_t>(p01) + static_cast<uint64_t>(p10);
    const U128 high = (mid >> 64) + (p01 >> 64) + (p10 >> 64) + static_cast<uint64_t>(p11);
    return {static_cast<uint64_t>(p00), static_cast<uint64_t>(mid), static_cast<uint64_t>(high),
            static_cast<uint64_t>((high >> 64) + (p11 >> 64))};
}

// The 256-bit number divided by `divisor`, rounded half away from zero; nullopt past 128 bits.
std::optional<U128> divideWideRounded(const std::array<uint64_t, 4>& n, U128 divisor) noexcept {
    U128 q = 0, r = 0;
    // The common case of moderate amounts: the dividend fits in 128 bits and one native division
    // is enough.
    if (n[3] == 0 && n[2] == 0) {
        const U128 v = (U128{n[1]} << 64) | n[0];
        q = v / divisor;
        r = v % divisor;
    } else if ((divisor >> 64) == 0) {
        const auto d = static_cast<uint64_t>(divisor);
        std::array<uint64_t, 4> quotient{};
        U128 rem = 0;
        // Long division by 64-bit limbs from the top. The remainder is below d, so each partial
        // quotient fits in one limb.
        for (int i = 3; i >= 0; --i) {
            const U128 cur = (rem << 64) | n[static_cast<size_t>(i)];
            quotient[static_cast<size_t>(i)] = static_cast<uint64_t>(cur / d);
            rem = cur % d;
        }
        if (quotient[3] != 0 || quotient[2] != 0) return std::nullopt;
        q = (U128{quotient[1]} << 64) | quotient[0];
        r = rem;
    } else {
        // A divisor above 64 bits: shift and subtract, one bit at a time (rare: huge divisors).
        for (int bit = 255; bit >= 0; --bit) {
            r = (r << 1) | ((n[static_cast<size_t>(bit / 64)] >> (bit % 64)) & 1);
            // The next shift would push a set top bit out of the quotient.
            if ((q >> 127) != 0) return std::nullopt;
            q <<= 1;
            if (r >= divisor) {
                r -= divisor;
                q |= 1;
            }
        }
    }
    // Written as a subtraction because 2 * r might overflow. For 7 / 2, q is 3 and r is 1, and 1
    // >= 2 - 1 rounds up to 4.
    if (r >= divisor - r) {
        if (q == ~U128{0}) return std::nullopt;
        ++q;
    }
    return q;
}

// A 64-bit table beside the 128-bit one keeps work on the fraction part in cheap native
// arithmetic.
constexpr std::array<uint64_t, 20> makePowers64() {
    std::array<uint64_t, 20> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 10;
    return p;
}
constexpr std::array<uint64_t, 20> kPow10u64 = makePowers64();

// A magnitude as its whole part and its eighteen fraction digits.
struct Parts {
    U128 whole = 0;
    uint64_t fraction = 0;  // below 10^18
};

Parts split(U128 mag) noexcept {
    if ((mag >> 64) == 0) {  // below 18.4...: plain 64-bit arithmetic
        const auto m = static_cast<uint64_t>(mag);
        return {m / kScale64, m % kScale64};
    }
    // Multiplying back gives the remainder without a second 128-bit division.
    const U128 whole = mag / kScale64;
    return {whole, static_cast<uint64_t>(mag - whole * kScale64)};
}

// Writes the value rounded half away from zero to `places` (0..60): sign (none for a result of
// zero), integer digits, point and places, into buf (at least 96 bytes); returns the length.
// Rounding only shows the value, so it cannot leave the range.
size_t writeRounded(Decimal::Units units, int places, char* buf) noexcept {
    Parts p = split(magnitude(units));
    if (places < Decimal::kPlaces) {
        // The weight of the last digit kept, in units. For 1.995 at two places it is 10^16 and the
        // rest is 5 x 10^15, exactly half, so the fraction reaches 10^18 and carries into the
        // whole part: 2.00.
        const uint64_t unit = kPow10u64[static_cast<size_t>(Decimal::kPlaces - places)];
        const uint64_t rest = p.fraction % unit;
        p.fraction -= rest;
        if (rest >= unit - rest) {
            p.fraction += unit;
            if (p.fraction == kScale64) {
                p.fraction = 0;
                ++p.whole;
            }
        }
    }
    char* o = buf;
    // Tested after rounding, so -0.004 at two places prints as 0.00 without a sign.
    if (units < 0 && (p.whole != 0 || p.fraction != 0)) *o++ = '-';
    // to_chars is given 64-bit numbers here, while a whole part can have 21 digits. The lower 19
    // digits are padded with zeros, otherwise 10^19 + 5 would print as 15.
    if (p.whole >= kTen19) {
        o = std::to_chars(o, o + 24, static_cast<uint64_t>(p.whole / kTen19)).ptr;
        char low[24];
        const auto n = static_cast<size_t>(
            std::to_chars(low, low + sizeof low, static_cast<uint64_t>(p.whole % kTen19)).ptr -
            low);
        std::memset(o, '0', 19 - n);
        std::memcpy(o + 19 - n, low, n);
        o += 19;
    } else {
        o = std::to_chars(o, o + 24, static_cast<uint64_t>(p.whole)).ptr;
    }
    if (places > 0) {
        *o++ = '.';
        // The digits are filled from the right, so leading zeros of the fraction are kept. Places
        // beyond the eighteenth are written as zeros.
        char frac[Decimal::kPlaces];
        uint64_t f = p.fraction;
        for (int i = Decimal::kPlaces - 1; i >= 0; --i, f /= 10)
            frac[i] = static_cast<char>('0' + f % 10);
        for (int i = 0; i < places; ++i)
            *o++ = i < Decimal::kPlaces ? frac[i] : '0';
    }
    return static_cast<size_t>(o - buf);
}

// Rounded to 0..kPlaces places without raising; nullopt past the range.
std::optional<Decimal> roundPlaces(const Decimal& d, int places) noexcept {
    if (places >= Decimal::kPlaces) return d;
    const int drop = Decimal::kPlaces - places;
    if (drop > 38) return Decimal();
    const U128 mag = magnitude(d.units());
    const U128 q = scaleDown(mag, drop);
    auto up = scaleUp(q, drop);
    // Rounding up can leave the range: the largest value, 170141183460469231731.687..., has no
    // representable whole number above it.
    if (!up) return std::nullopt;
    return fromMagnitude(d.units() < 0, *up);
}

[[noreturn]] void refuse(const char* what) {
    throw DecimalError(std::string("Numeric overflow in ") + what);
}

}  // namespace

std::optional<Decimal> Decimal::fromField(std::string_view stored) noexcept {
    // A field filled with asterisks is how an overflowed number is stored, so it has no value. A
    // blank field, by contrast, reads as zero.
    if (stored.find('*') != std::string_view::npos) return std::nullopt;
    return scan(stored, false, true);
}

// Typed text is held to a stricter form: empty text, trailing characters and exponents such as
// "1e3" are refused.
std::optional<Decimal> Decimal::parse(std::string_view typed) noexcept {
    return scan(typed, true, false);
}

std::optional<Decimal> Decimal::fromDouble(double value) noexcept {
    if (!std::isfinite(value)) return std::nullopt;
    // Below 9.0e15 whole doubles are under 2^53 and convert to int64_t without loss, which skips
    // the text round trip.
    if (std::fabs(value) < 9.0e15 && value == std::trunc(value))  // a whole number: exact as it is
        return Decimal(static_cast<int64_t>(value));
    char buf[64];
    // The shortest text that reads back as the same double is used, so 0.1 becomes exactly 0.1 and
    // not its long binary expansion. That text may have an exponent, which scan is told to accept.
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    if (res.ec != std::errc{}) return std::nullopt;
    return scan(std::string_view(buf, static_cast<size_t>(res.ptr - buf)), true, true);
}

std::optional<Decimal> Decimal::add(const Decimal& a, const Decimal& b) noexcept {
    Units r = 0;
    // The built-in catches 128-bit overflow; the second test refuses the one remaining sum,
    // -2^127, which the symmetric range excludes.
    if (__builtin_add_overflow(a.units_, b.units_, &r) || magnitude(r) > kMaxMagnitude)
        return std::nullopt;
    return fromUnits(r);
}

std::optional<Decimal> Decimal::subtract(const Decimal& a, const Decimal& b) noexcept {
    Units r = 0;
    if (__builtin_sub_overflow(a.units_, b.units_, &r) || magnitude(r) > kMaxMagnitude)
        return std::nullopt;
    return fromUnits(r);
}

std::optional<Decimal> Decimal::multiply(const Decimal& a, const Decimal& b) noexcept {
    // The product of two unit counts is in 10^-36, so one division by 10^18 restores the scale and
    // is the only rounding. 1.5 x 2 is 3 x 10^36, then 3 x 10^18 units.
    const auto wide = multiplyWide(magnitude(a.units_), magnitude(b.units_));
    auto q = divideWideRounded(wide, kScale64);
    if (!q) return std::nullopt;
    return fromMagnitude((a.units_ < 0) != (b.units_ < 0), *q);
}

std::optional<Decimal> Decimal::divide(const Decimal& a, const Decimal& b, int places) noexcept {
    if (b.units_ == 0) return std::nullopt;
    // Places outside 0 to 18 are clamped, not refused.
    places = places < 0 ? 0 : places > kPlaces ? kPlaces : places;
    // The scales of a and b cancel, so the quotient counts units of 10^-places and is rounded just
    // once. 10 / 3 at two places gives 333, and scaling by 10^16 makes it 3.33.
    const auto wide = multiplyWide(magnitude(a.units_), kPow10[static_cast<size_t>(places)]);
    auto q = divideWideRounded(wide, magnitude(b.units_));
    if (!q) return std::nullopt;
    auto units = scaleUp(*q, kPlaces - places);
    if (!units) return std::nullopt;
    return fromMagnitude((a.units_ < 0) != (b.units_ < 0), *units);
}

Decimal operator+(const Decimal& a, const Decimal& b) {
    auto r = Decimal::add(a, b);
    if (!r) refuse("addition");
    return *r;
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    auto r = Decimal::subtract(a, b);
    if (!r) refuse("subtraction");
    return *r;
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    auto r = Decimal::multiply(a, b);
    if (!r) refuse("multiplication");
    return *r;
}

Decimal Decimal::dividedBy(const Decimal& divisor, int places) const {
    // Checked first so that the error is told apart from an overflow; divide answers nullopt for
    // both.
    if (divisor.isZero()) throw DecimalError("Division by zero");
    auto r = divide(*this, divisor, places);
    if (!r) refuse("division");
    return *r;
}

// The product is formed before the division and must itself fit the range. 200 at a rate of 7.5 is
// 1500 / 100 = 15.
Decimal Decimal::percent(const Decimal& rate, int places) const {
    return (*this * rate).dividedBy(Decimal(100), places);
}

Decimal Decimal::rounded(int places) const {
    if (places >= 0) {
        auto r = roundPlaces(*this, places);
        if (!r) refuse("rounding");
        return *r;
    }
    // Negative places round to the left of the point: 1250 at -2 drops 20 digits of the unit
    // count, 12.5 becomes 13, and the result is 1300.
    const int drop = kPlaces - places;
    if (drop > 38) return Decimal();
    auto up = scaleUp(scaleDown(magnitude(units_), drop), drop);
    if (!up) refuse("rounding");
    auto r = fromMagnitude(units_ < 0, *up);
    if (!r) refuse("rounding");
    return *r;
}

Decimal Decimal::truncated(int places) const noexcept {
    if (places >= kPlaces) return *this;
    const int drop = kPlaces - places;
    if (drop > 38) return Decimal();
    const U128 p = kPow10[static_cast<size_t>(drop)];
    // Signed division cuts toward zero, so -1.29 at one place gives -1.2. The magnitude cannot
    // grow, so no range check is needed.
    return fromUnits(units_ / static_cast<Units>(p) * static_cast<Units>(p));
}

double Decimal::toDouble() const noexcept {
    // Few significant digits (every amount): both parts of m / 10^k are exact doubles, so the one
    // division rounds correctly.
    const Parts p = split(magnitude(units_));
    uint64_t fraction = p.fraction;
    int places = kPlaces;
    if (fraction == 0) places = 0;
    // For 12.5 the fraction 5 x 10^17 shrinks to 50 by the step of 16 and to 5 by the step of 1.
    // That leaves one place, so m is 125 and the result is 125 / 10.
    for (int step : {16, 8, 4, 2, 1})  // trailing zeros off, the most first
        while (places >= step && fraction % kPow10u64[static_cast<size_t>(step)] == 0) {
            fraction /= kPow10u64[static_cast<size_t>(step)];
            places -= step;
        }
    constexpr U128 kExact = U128{1} << 53;
    const U128 m = p.whole * kPow10u64[static_cast<size_t>(places)] + fraction;
    if (p.whole < kExact && m < kExact) {
        const double v = static_cast<double>(static_cast<uint64_t>(m)) /
                         static_cast<double>(kPow10u64[static_cast<size_t>(places)]);
        return units_ < 0 ? -v : v;
    }
    // Too many digits for exact operands: all eighteen places are printed and from_chars finds the
    // nearest double.
    char buf[96];
    const size_t n = writeRounded(units_, kPlaces, buf);
    double out = 0;
    std::from_chars(buf, buf + n, out);
    return out;
}

// A fraction is not rounded away: a value that is not whole gives nullopt, as does one outside 64
// bits.
std::optional<int64_t> Decimal::toInteger() const noexcept {
    if (units_ % kScale != 0) return std::nullopt;
    const Units whole = units_ / kScale;
    if (whole > INT64_MAX || whole < INT64_MIN) return std::nullopt;
    return static_cast<int64_t>(whole);
}

std::string Decimal::text(int places) const {
    // The upper limit keeps the text within buf.
    places = std::clamp(places, 0, 60);
    char buf[96];
    return std::string(buf, writeRounded(units_, places, buf));
}

std::string Decimal::text() const {
    uint64_t fraction = split(magnitude(units_)).fraction;
    int places = kPlaces;
    // Drops trailing zeros, so 2.50 prints as 2.5 and a whole number has no point.
    while (places > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --places;
    }
    return text(places);
}

std::optional<std::string> Decimal::fieldText(int width, int places) const {
    if (width < 1 || width > 64) return std::nullopt;
    std::string out(static_cast<size_t>(width), ' ');
    if (!writeField(width, places, out.data())) return std::nullopt;
    return out;
}

// `out` must have room for width bytes and gets no terminator. The number is right-aligned after
// blanks, and a false result leaves the buffer untouched.
bool Decimal::writeField(int width, int places, char* out) const noexcept {
    if (width < 1 || places < 0 || places > 60) return false;
    char buf[96];
    const size_t n = writeRounded(units_, places, buf);
    if (n > static_cast<size_t>(width)) return false;
    const size_t pad = static_cast<size_t>(width) - n;
    std::memset(out, ' ', pad);
    std::memcpy(out + pad, buf, n);
    return true;
}

void formatStr(const Decimal& value, int width, int places, std::string& out) {
    out.clear();
    if (width < 1) return;
    out.resize(static_cast<size_t>(width));
    // Gives up decimals one by one until the number fits: 123.456 in width 5 with three places
    // becomes 123.5. Only when even the whole number is too wide does the field fill with
    // asterisks.
    for (int d = std::max(places, 0); d >= 0; --d) {
        // A decimal point needs at least one digit before it and one after.
        if (d > 0 && d + 2 > width) continue;
        if (value.writeField(width, d, out.data())) return;
    }
    out.assign(static_cast<size_t>(width), '*');
}

std::optional<std::string> formatDecimal(double value, int decimals) {
    if (!std::isfinite(value)) return std::nullopt;
    if (decimals < 0) decimals = 0;
    if (auto d = Decimal::fromDouble(value)) return d->text(decimals);
    // Beyond a Decimal's range a double has no fraction digits left: its digits as they are.
    std::array<char, 400> buf{};
    auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    if (ec != std::errc{}) return std::nullopt;
    std::string out(buf.data(), end);
    if (decimals > 0) out += '.' + std::string(static_cast<size_t>(decimals), '0');
    return out;
}

std::optional<std::string> formatFixedWidth(double value, int width, int decimals) {
    auto text = formatDecimal(value, decimals);
    // Unlike formatStr, this never lowers the number of decimals; text that is too wide gives
    // nullopt.
    if (!text || width < 0 || text->size() > static_cast<size_t>(width)) return std::nullopt;
    return std::string(static_cast<size_t>(width) - text->size(), ' ') + *text;
}

// Rounds the decimal text of the double, so 1.005 at two places gives 1.01 although its binary
// value lies slightly below. A value that a Decimal cannot hold, before or after rounding, comes
// back unchanged.
double roundDecimal(double value, int decimals) {
    auto d = Decimal::fromDouble(value);
    if (!d) return value;
    try {
        return d->rounded(decimals).toDouble();
    } catch (const DecimalError&) {
        return value;
    }
}

}  // namespace kelvora::dbf
