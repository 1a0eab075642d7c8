#include "calc/numbertext.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Powers of ten 10^(k − PowerBias) for the scaling below.
constexpr int PowerBias = 340;

const double* powersOfTen()
{
    static const auto table = [] {
        static double p[2 * PowerBias + 1];
        for (int k = 0; k <= 2 * PowerBias; ++k)
            p[k] = std::pow(10.0, k - PowerBias);
        return p;
    }();
    return table;
}

// A cheap test that every tie passes: |v| scaled to six digits before the point has a fraction
// of 0.5 (to within what the scaling rounds), which about one number in a million also does.
bool mayBeTie(double v)
{
    const double a = std::fabs(v);
    int e = int(std::floor(std::log10(a)));
    const double* p = powersOfTen();
    if (e < -PowerBias + 6 || e > PowerBias - 6)
        return true; // the far ends of the range: leave them to the exact check
    double w = a * p[5 - e + PowerBias];
    // log10 can be off by one next to a power of ten.
    if (w >= 1e6)
        w = a * p[4 - e + PowerBias];
    else if (w < 1e5)
        w = a * p[6 - e + PowerBias];
    const double fraction = w - std::floor(w);
    return std::fabs(fraction - 0.5) < 1e-6;
}

// Whether v lies exactly halfway between two numbers of 6 significant digits. QString rounds
// such a tie away from zero, std::to_chars to the even digit; ties are rare (an exact binary
// value such as 123456.5), so the exact check runs only when the shortest form of v ends in a
// 5 at the seventh digit, which every tie's does.
bool tieAtSixDigits(double v)
{
    if (!mayBeTie(v))
        return false;
    char buf[32];
    const std::to_chars_result shortest = std::to_chars(buf, buf + sizeof buf, v);
    // Significant digits: from the first to the last that is not 0 (the shortest form of
    // 10029850 is "10029850").
    int digits = 0;
    int significant = 0;
    char last = 0;
    for (const char* p = buf; p < shortest.ptr && *p != 'e'; ++p) {
        if (*p < '0' || *p > '9' || (digits == 0 && *p == '0'))
            continue;
        ++digits;
        if (*p != '0') {
            significant = digits;
            last = *p;
        }
    }
    if (significant != 7 || last != '5')
        return false;
    // The exact decimal expansion of v: a 5 at the seventh digit and nothing after it.
    char exact[800];
    const std::to_chars_result all =
        std::to_chars(exact, exact + sizeof exact, v, std::chars_format::scientific, 760);
    const char* d = exact + (exact[0] == '-' ? 1 : 0);
    if (d[7] != '5')
        return false;
    for (const char* p = d + 8; p < all.ptr && *p != 'e'; ++p) {
        if (*p != '0')
            return false;
    }
    return true;
}

// The six digits and the decimal exponent of |v| (v normal and not too near the ends of the
// range), rounded as the exact decimal expansion of v rounds: false when v lies too close to a
// rounding boundary for a scaled product to tell, which the exact way then decides.
bool sixDigits(double v, int& digits, int& exponent)
{
    const double a = std::fabs(v);
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const int e2 = int(bits >> 52) - 1023;
    if (e2 < -960 || e2 > 960)
        return false;
    // floor(e2 · log10 2), to within one.
    int e = (e2 * 78913) >> 18;
    const double* p = powersOfTen();
    double m = a * p[5 - e + PowerBias];
    if (m >= 1e6) {
        ++e;
        m = a * p[5 - e + PowerBias];
    } else if (m < 1e5) {
        --e;
        m = a * p[5 - e + PowerBias];
    }
    if (m < 1e5 || m >= 1e6)
        return false;
    const double whole = std::floor(m);
    const double fraction = m - whole;
    // The product is off from the exact scaled value by a few units of its last place at
    // most: well inside this margin around the halfway point, rounding it is rounding v.
    if (std::fabs(fraction - 0.5) < 1e-7)
        return false;
    int r = int(whole) + (fraction > 0.5 ? 1 : 0);
    if (r == 1000000) {
        r = 100000;
        ++e;
    }
    digits = r;
    exponent = e;
    return true;
}

// The %g text of six digits d (100000 … 999999) times 10^(exponent − 5).
char* printSix(char* out, bool negative, int d, int exponent)
{
    char digit[6];
    for (int k = 5; k >= 0; --k) {
        digit[k] = char('0' + d % 10);
        d /= 10;
    }
    int last = 5; // the last digit that is not a trailing zero
    while (last > 0 && digit[last] == '0')
        --last;
    if (negative)
        *out++ = '-';
    if (exponent < -4 || exponent >= 6) {
        *out++ = digit[0];
        if (last > 0) {
            *out++ = '.';
            for (int k = 1; k <= last; ++k)
                *out++ = digit[k];
        }
        *out++ = 'e';
        int x = exponent;
        *out++ = x < 0 ? '-' : '+';
        if (x < 0)
            x = -x;
        if (x >= 100)
            *out++ = char('0' + x / 100);
        *out++ = char('0' + x / 10 % 10);
        *out++ = char('0' + x % 10);
    } else if (exponent >= 0) {
        for (int k = 0; k <= exponent; ++k)
            *out++ = digit[k];
        if (last > exponent) {
            *out++ = '.';
            for (int k = exponent + 1; k <= last; ++k)
                *out++ = digit[k];
        }
    } else {
        *out++ = '0';
        *out++ = '.';
        for (int k = 1; k < -exponent; ++k)
            *out++ = '0';
        for (int k = 0; k <= last; ++k)
            *out++ = digit[k];
    }
    return out;
}

} // namespace

char* NumberText::g6(char* out, double v, int width)
{
    char text[MaxChars];
    char* end = text;
    int digits = 0;
    int exponent = 0;
    if (v != 0 && std::isfinite(v) && sixDigits(v, digits, exponent)) {
        end = printSix(text, v < 0, digits, exponent);
    } else if (std::isnan(v)) {
        std::memcpy(end, "nan", 3);
        end += 3;
    } else if (std::isinf(v)) {
        if (v < 0)
            *end++ = '-';
        std::memcpy(end, "inf", 3);
        end += 3;
    } else {
        if (v == 0)
            v = 0; // no sign for negative zero
        else if (tieAtSixDigits(v))
            v = std::nextafter(v, v > 0 ? std::numeric_limits<double>::infinity()
                                        : -std::numeric_limits<double>::infinity());
        end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 6).ptr;
    }
    const int n = int(end - text);
    for (int i = n; i < width; ++i)
        *out++ = ' ';
    std::memcpy(out, text, std::size_t(n));
    return out + n;
}
