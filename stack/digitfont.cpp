/*
 * Turns text into pixel positions from a table of glyph patterns, one string per row with '#' for
 * ink. has, ink and draw all look characters up through glyphOf, so a glyph added to the table is
 * known to all three, while width goes by the number of characters alone. No image is touched
 * here: draw hands each pixel to the caller's function.
 */
#include "stack/digitfont.h"

namespace {
struct Glyph
{
    char c;
    // Each row must hold GlyphWidth characters, as ink and draw index it without looking at its
    // length.
    const char* rows[DigitFont::GlyphHeight];
};

// clang-format off
const Glyph Glyphs[] = {
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###."}},
    {'n', {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"}},
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####"}},
    {'i', {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."}},
    {'f', {"..##.", ".#..#", ".#...", "###..", ".#...", ".#...", ".#..."}},
};
// clang-format on

const Glyph* glyphOf(QChar c)
{
    for (const Glyph& g : Glyphs) {
        if (c == QLatin1Char(g.c))
            return &g;
    }
    return nullptr;
}
} // namespace

bool DigitFont::has(QChar c)
{
    return glyphOf(c) != nullptr;
}

bool DigitFont::ink(QChar c, int x, int y)
{
    const Glyph* g = glyphOf(c);
    return g != nullptr && x >= 0 && x < GlyphWidth && y >= 0 && y < GlyphHeight &&
           g->rows[y][x] == '#';
}

int DigitFont::width(const QString& text, int scale)
{
    // Two characters at scale 2 take (2 · 6 − 1) · 2 = 22 pixels. Empty text needs its own case,
    // since the formula would give −scale.
    return text.isEmpty() ? 0 : (int(text.size()) * Advance - (Advance - GlyphWidth)) * scale;
}

void DigitFont::draw(const QString& text, int scale, const std::function<void(int x, int y)>& paint)
{
    for (int i = 0; i < int(text.size()); ++i) {
        const Glyph* g = glyphOf(text[i]);
        // An unknown character still uses up its place, because x is computed from i; this keeps
        // draw in step with width.
        if (g == nullptr)
            continue;
        for (int gy = 0; gy < GlyphHeight; ++gy) {
            for (int gx = 0; gx < GlyphWidth; ++gx) {
                if (g->rows[gy][gx] != '#')
                    continue;
                // One dot becomes a block: for i = 1, gx = 2 and scale 3, x runs from (6 + 2) · 3
                // = 24 to 26.
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx)
                        paint((i * Advance + gx) * scale + dx, gy * scale + dy);
                }
            }
        }
    }
}
