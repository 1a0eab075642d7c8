/*
 * Builds the palette once, in the constructor: the base list goes in three times, giving 45
 * entries, and further passes blend neighbours until minCount is reached. color() then only looks
 * entries up.
 */
#include "plot/ccolors.h"

namespace {
const QColor Base[] = {
    {0, 0, 0},       {255, 0, 0},     {0, 0, 255},     {120, 220, 120}, {200, 200, 0},
    {240, 0, 240},   {0, 240, 240},   {160, 0, 0},     {0, 160, 0},     {0, 0, 160},
    {255, 160, 160}, {160, 160, 160}, {120, 220, 120}, {160, 160, 255}, {240, 160, 0},
};
const int BaseRepeats = 3;

int mixChannel(int a, int b)
{
    // Where b is stronger the channel moves two thirds of the way to it, otherwise a stays: (0,
    // 255) gives 170, (255, 0) gives 255.
    return a < b ? (a + 2 * b) / 3 : a;
}

// A colour between a and b; bright results are darkened so they stay visible on white.
QColor mix(const QColor& a, const QColor& b)
{
    int r = mixChannel(a.red(), b.red());
    int g = mixChannel(a.green(), b.green());
    int bl = mixChannel(a.blue(), b.blue());
    if (r + g + bl > 500) {
        r = static_cast<int>(r * 0.8);
        g = static_cast<int>(g * 0.6);
        bl = static_cast<int>(bl * 0.8);
    }
    return QColor(r, g, bl);
}
} // namespace

CColors::CColors(int minCount, QObject* parent)
    : QObject(parent)
{
    for (int k = 0; k < BaseRepeats; k++) {
        for (const QColor& c : Base)
            palette.append(c);
    }
    while (palette.size() < minCount) {
        // Fixed for the whole pass, so the last entry's neighbour wraps to entry 0; a pass at most
        // doubles the list, 45 to 90.
        const int c = palette.size();
        for (int i = 0; i < c && palette.size() < minCount; i++)
            palette.append(mix(palette.at((i + 1) % c), palette.at(i)));
    }
}

QColor CColors::color(int i) const
{
    return palette.value(i);
}
