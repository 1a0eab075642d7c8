#include "data/lineitems.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

QStringList lineItems(const QString& line)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return line.simplified().split(blanks);
}

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Matches -?D+(.D+)?([eE][+-]?D{1,3})? and converts it; false for anything else, and for
// results where QString::toDouble has its own rules (overflow, underflow, subnormals).
bool plainDecimal(const char* begin, const char* end, double& value)
{
    // Long texts go the slow way: no digit counting needed to stay exact.
    if (end - begin > 40)
        return false;
    const char* p = begin;
    if (p < end && *p == '-')
        ++p;
    const char* digits = p;
    bool nonZero = false;
    while (p < end && isDigit(*p))
        nonZero |= *p++ != '0';
    if (p == digits)
        return false;
    if (p < end && *p == '.') {
        const char* frac = ++p;
        while (p < end && isDigit(*p))
            nonZero |= *p++ != '0';
        if (p == frac)
            return false;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        const char* exp = p;
        while (p < end && isDigit(*p))
            ++p;
        if (p == exp || p - exp > 3)
            return false;
    }
    if (p != end)
        return false;

    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end)
        return false;
    if (value == 0.0)
        return !nonZero;
    return std::isfinite(value) && std::fabs(value) >= std::numeric_limits<double>::min();
}

// Exact powers of ten: every one up to 10^22 is a double.
constexpr double ExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common case of plainDecimal's numbers, done without a general conversion: at most 15
// digits (an exact integer M) and a power of ten of at most 22, so that M · 10^k or M / 10^k is
// one exact operand and one correctly rounded operation, the very number a correctly rounding
// conversion gives. False for anything else.
bool shortDecimal(const char* begin, const char* end, double& value)
{
    const char* p = begin;
    const bool negative = p < end && *p == '-';
    if (negative)
        ++p;
    std::uint64_t m = 0;
    int digits = 0;
    int scale = 0; // digits after the point
    const char* start = p;
    while (p < end && isDigit(*p)) {
        m = m * 10 + std::uint64_t(*p++ - '0');
        if (m != 0)
            ++digits;
    }
    if (p == start)
        return false;
    if (p < end && *p == '.') {
        const char* frac = ++p;
        while (p < end && isDigit(*p)) {
            m = m * 10 + std::uint64_t(*p++ - '0');
            if (m != 0)
                ++digits;
            ++scale;
        }
        if (p == frac)
            return false;
    }
    int exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p < end && (*p == '+' || *p == '-'))
            negativeExponent = *p++ == '-';
        const char* exp = p;
        // Longer exponents go to the slow path; stop before the int overflows.
        while (p < end && isDigit(*p) && p - exp < 4)
            exponent = exponent * 10 + (*p++ - '0');
        if (p == exp || p - exp > 3)
            return false;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (p != end || digits > 15)
        return false;
    const int k = exponent - scale;
    if (k < -22 || k > 22)
        return false;
    double v = double(m);
    v = k < 0 ? v / ExactPowers[-k] : v * ExactPowers[k];
    value = negative ? -v : v;
    return true;
}

} // namespace

double asciiToDouble(const char* begin, const char* end)
{
    double value = 0.0;
    if (shortDecimal(begin, end, value) || plainDecimal(begin, end, value))
        return value;
    return QString::fromLatin1(begin, end - begin).toDouble();
}
