#include "stack/colortable.h"

#include "stack/listedcolortables.h"

#include <algorithm>
#include <cmath>

namespace {
// Colour tables: segments of 256 entries, v = 0 … 255 in each; per channel '0' is 0, 'F' is
// 255, 'v' is v and 'i' is 255 - v. Consecutive segments repeat their common end colour.
const char* const TableTypes[ColorTable::Types][3] = {
    {"v00", "Fv0", "FFv"},     // black, red, yellow, white
    {"0v0", "0Fv", "vFF"},     // black, green, cyan, white
    {"00v", "v0F", "FvF"},     // black, blue, magenta, white
    {"iv0", "0iv", nullptr},   // red, green, blue
    {"i0v", "0vi", nullptr},   // red, blue, green
    {"vi0", "i0v", nullptr},   // green, red, blue
    {"0iv", "v0i", nullptr},   // green, blue, red
    {"v0i", "iv0", nullptr},   // blue, red, green
    {"0vi", "vi0", nullptr},   // blue, green, red
    {"ivv", nullptr, nullptr}, // red, cyan
    {"viv", nullptr, nullptr}, // green, magenta
    {"vvi", nullptr, nullptr}, // blue, yellow
    {nullptr, nullptr, nullptr}, // viridis, listed
    {nullptr, nullptr, nullptr}, // magma, listed
    {"vvv", nullptr, nullptr},   // black, white
    {"vvF", "Fii", nullptr},     // blue, white, red
};

quint8 channel(char form, int v)
{
    switch (form) {
    case 'F':
        return 255;
    case 'v':
        return static_cast<quint8>(v);
    case 'i':
        return static_cast<quint8>(255 - v);
    default:
        return 0;
    }
}
} // namespace

std::vector<Rgb> ColorTable::entriesOf(int type)
{
    if (type < 1 || type >= Types)
        type = 0;
    if (type == Viridis)
        return ListedColorTables::viridis();
    if (type == Magma)
        return ListedColorTables::magma();
    std::vector<Rgb> t;
    for (const char* segment : TableTypes[type]) {
        if (segment == nullptr)
            break;
        for (int v = 0; v < SegmentSize; v++)
            t.push_back({channel(segment[0], v), channel(segment[1], v), channel(segment[2], v)});
    }
    return t;
}

Rgb ColorTable::maskedOf(int type)
{
    return type == Magma || type == Grey || type == BlueWhiteRed ? MaskedGreen : Masked;
}

int ColorTable::indexAt(double z, double zmin, double zmax, double bottomShown, double topShown,
                        int count, bool invert)
{
    const double s = (topShown - bottomShown) / (zmax - zmin) * (z - zmin) + bottomShown;
    // Truncated toward zero, then clamped to the table. An empty value range makes s infinite
    // or NaN; NaN takes the first entry.
    int i = 0;
    if (s >= count)
        i = count - 1;
    else if (s > 0)
        i = static_cast<int>(s);
    if (invert)
        i = count - 1 - i;
    return i;
}

bool ColorTable::stretchTo(int topIndex, int bottomIndex, int upperY, int lowerY, int barHeight,
                           double& topShown, double& bottomShown)
{
    if (upperY == lowerY)
        return false;
    // Entries per pixel; the handle not dragged stays where it is on screen.
    const double l = double(topIndex - bottomIndex) / (upperY - lowerY);
    topShown = bottomIndex - lowerY * l;
    bottomShown = bottomIndex + (barHeight - lowerY) * l;
    return true;
}

ColorTable::ColorTable(int type)
{
    setType(type);
}

void ColorTable::setType(int type)
{
    entries = entriesOf(type);
    masked = maskedOf(type);
    bottomIndex = 0;
    bottomShown = 0;
    topIndex = count();
    topShown = count();
}

void ColorTable::stretch(int upperY, int lowerY, int barHeight)
{
    stretchTo(topIndex, bottomIndex, upperY, lowerY, barHeight, topShown, bottomShown);
}

void ColorTable::unstretch()
{
    bottomShown = bottomIndex;
    topShown = topIndex;
}

Rgb ColorTable::colorAt(double z) const
{
    if (entries.empty())
        return masked;
    return entries[indexAt(z, zmin, zmax, bottomShown, topShown, count(), invert)];
}

Rgb ColorTable::shownColor(double z) const
{
    return std::isnan(z) ? masked : colorAt(z);
}

Rgb ColorTable::barColorAt(double s) const
{
    if (!(s >= bottomIndex)) // NaN too
        return below;
    if (s >= topIndex || entries.empty())
        return above;
    const int i = std::clamp(static_cast<int>(s), 0, count() - 1);
    return entries[invert ? count() - 1 - i : i];
}
