#include "data/lineitems.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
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

} // namespace

double asciiToDouble(const char* begin, const char* end)
{
    double value = 0.0;
    if (plainDecimal(begin, end, value))
        return value;
    return QString::fromLatin1(begin, end - begin).toDouble();
}
