#pragma once

// The numbers of the result and histogram files as QString::arg(v, width, 'g', -1) writes them
// (6 significant digits, the shorter of fixed and exponent form, right-aligned in width), made
// without a QString per number: a map writes millions of them.
class NumberText
{
public:
    // Room g6() needs beyond width.
    static constexpr int MaxChars = 16;

    // Writes v at out, padded with blanks on the left to width characters, and returns the
    // end. Not a number is "nan", infinities "inf" and "-inf", negative zero "0".
    static char* g6(char* out, double v, int width);
};
