#pragma once

#include <QChar>
#include <QString>

#include <functional>

// A bitmap font of 5 × 7 pixel glyphs for numbers as QString::number writes them: the digits,
// '.', '-', '+', 'e' and the letters of "nan" and "inf". Other characters are left blank.
// It lets the image writers label a colour bar without a font system (Qt Gui).
class DigitFont
{
public:
    static constexpr int GlyphWidth = 5;
    static constexpr int GlyphHeight = 7;
    static constexpr int Advance = 6; // glyph and the gap after it

    static bool has(QChar c);
    // Whether pixel (x, y) of c's glyph is ink; y = 0 is its top row.
    static bool ink(QChar c, int x, int y);

    // The size of text drawn with every glyph pixel as scale × scale pixels (no gap after the
    // last glyph).
    static int width(const QString& text, int scale);
    static int height(int scale) { return GlyphHeight * scale; }
    // Calls paint(x, y) for each ink pixel of text, (0, 0) being its top left corner.
    static void draw(const QString& text, int scale,
                     const std::function<void(int x, int y)>& paint);
};
