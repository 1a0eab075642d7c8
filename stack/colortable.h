#pragma once

#include <QtGlobal>

#include <vector>

// One opaque colour, 8 bits a channel.
struct Rgb
{
    quint8 r = 0;
    quint8 g = 0;
    quint8 b = 0;

    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

// The colours of a map: a colour table, the value range zmin … zmax mapped onto it and the
// stretch of the bar's handles, without any widget. The colour bar of the map panels (cBar)
// builds its tables and looks its colours up through the static functions here, so a map
// written as an image has exactly the colours the panel shows.
//
// Table index grows with the value: zmin maps to table position bottomShown, zmax to
// topShown (the bar's two edges); unstretched these are 0 and the table's size. Positions
// below the first entry or beyond the last take the end entries; invert reads the table
// backwards.
class ColorTable
{
public:
    // Number of table types; types outside 1 … 15 build type 0.
    static constexpr int Types = 16;
    // The named tables after the twelve of segments.
    static constexpr int Viridis = 12;
    static constexpr int Magma = 13;
    static constexpr int Grey = 14;
    static constexpr int BlueWhiteRed = 15;
    static constexpr int SegmentSize = 256;
    // Cells without a value (NaN): a neutral grey that is no entry of any table, about as far
    // from the nearest entry of every table as a grey can be.
    static constexpr Rgb Masked{187, 187, 187};
    // The same for the tables that hold or come near that grey (magma, grey, blue-white-red).
    static constexpr Rgb MaskedGreen{0, 160, 0};
    static constexpr Rgb DefaultAbove{255, 255, 255};
    static constexpr Rgb DefaultBelow{0, 0, 0};

    // The entries of table type type (see the list in colortable.cpp).
    static std::vector<Rgb> entriesOf(int type);
    // The colour of cells without a value in a map drawn with table type type.
    static Rgb maskedOf(int type);
    // The entry for value z of a table of count entries.
    static int indexAt(double z, double zmin, double zmax, double bottomShown, double topShown,
                       int count, bool invert);

    // The table positions at the bar's edges after a drag of the handles: the upper handle
    // (table index topIndex) drawn at bar pixel row upperY, the lower one (bottomIndex) at
    // lowerY, on a bar barHeight pixels high whose row 0 is its top. False when the two rows
    // are equal (nothing changes then).
    static bool stretchTo(int topIndex, int bottomIndex, int upperY, int lowerY, int barHeight,
                          double& topShown, double& bottomShown);

    explicit ColorTable(int type = 0);

    // Rebuilds the table and undoes any stretch.
    void setType(int type);
    // The drag of the handles (see stretchTo) and its undoing.
    void stretch(int upperY, int lowerY, int barHeight);
    void unstretch();

    int count() const { return static_cast<int>(entries.size()); }
    // The entry for value z; NaN takes the first (inverted: the last) entry, as the bar's
    // lookup gives it.
    Rgb colorAt(double z) const;
    // As a map is drawn, in the map panels and for export: masked for NaN, otherwise
    // colorAt(z).
    Rgb shownColor(double z) const;
    // The bar as the panel paints it at table position s (between bottomShown and topShown):
    // below below the lower handle, above from the upper handle on, the entry there between.
    Rgb barColorAt(double s) const;

    std::vector<Rgb> entries;
    int topIndex = 0;    // table index at the upper handle
    int bottomIndex = 0; // table index at the lower handle
    double zmin = 0.0;
    double zmax = 1.0;
    double topShown = 0;    // table position at the bar's top edge
    double bottomShown = 0; // table position at the bar's bottom edge
    bool invert = false;
    Rgb above = DefaultAbove; // the bar above the upper handle
    Rgb below = DefaultBelow; // the bar below the lower handle
    Rgb masked = Masked;      // cells without a value
};
