#pragma once

#include <QList>
#include <QString>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

// The map colours written out independently of the program: the colour tables as the colour
// bar's documentation lists them (one function of v = 0 … 255 per segment of 256 entries) and
// the value → entry lookup as it is described, with std::trunc instead of the program's pixel
// truncation. The colour tests of the bar widget and of the Core colour table both compare
// against these.
namespace ColorReference {

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;

    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

using Segment = std::function<Rgb(int v)>;

inline QList<Segment> segments(int type)
{
    const auto c = [](int r, int g, int b) {
        return Rgb{r, g, b};
    };
    switch (type) {
    case 1:
        return {[=](int v) { return c(0, v, 0); }, [=](int v) { return c(0, 255, v); },
                [=](int v) {
                    return c(v, 255, 255);
                }};
    case 2:
        return {[=](int v) { return c(0, 0, v); }, [=](int v) { return c(v, 0, 255); },
                [=](int v) {
                    return c(255, v, 255);
                }};
    case 3:
        return {[=](int v) { return c(255 - v, v, 0); },
                [=](int v) {
                    return c(0, 255 - v, v);
                }};
    case 4:
        return {[=](int v) { return c(255 - v, 0, v); },
                [=](int v) {
                    return c(0, v, 255 - v);
                }};
    case 5:
        return {[=](int v) { return c(v, 255 - v, 0); },
                [=](int v) {
                    return c(255 - v, 0, v);
                }};
    case 6:
        return {[=](int v) { return c(0, 255 - v, v); },
                [=](int v) {
                    return c(v, 0, 255 - v);
                }};
    case 7:
        return {[=](int v) { return c(v, 0, 255 - v); },
                [=](int v) {
                    return c(255 - v, v, 0);
                }};
    case 8:
        return {[=](int v) { return c(0, v, 255 - v); },
                [=](int v) {
                    return c(v, 255 - v, 0);
                }};
    case 9:
        return {[=](int v) {
            return c(255 - v, v, v);
        }};
    case 10:
        return {[=](int v) {
            return c(v, 255 - v, v);
        }};
    case 11:
        return {[=](int v) {
            return c(v, v, 255 - v);
        }};
    case 14: // grey
        return {[=](int v) {
            return c(v, v, v);
        }};
    case 15: // blue, white, red
        return {[=](int v) { return c(v, v, 255); },
                [=](int v) {
                    return c(255, 255 - v, 255 - v);
                }};
    default: // 0 and every type outside 1 … 15
        return {[=](int v) { return c(v, 0, 0); }, [=](int v) { return c(255, v, 0); },
                [=](int v) {
                    return c(255, 255, v);
                }};
    }
}

// Viridis (12) and magma (13) are lists of published entries, not segments: their tests
// compare entries with the published values, and their lookup is the one of the other tables.
inline bool isListed(int type)
{
    return type == 12 || type == 13;
}

inline std::vector<Rgb> table(int type)
{
    std::vector<Rgb> t;
    for (const Segment& s : segments(type)) {
        for (int v = 0; v < 256; ++v)
            t.push_back(s(v));
    }
    return t;
}

// The state colorAt reads.
struct Lookup
{
    double zmin = 0;
    double zmax = 1;
    double bottomShown = 0;
    double topShown = 768;
    bool invert = false;
};

inline int entryAt(double z, const Lookup& l, int count)
{
    const double s =
        (l.topShown - l.bottomShown) / (l.zmax - l.zmin) * (z - l.zmin) + l.bottomShown;
    int i = 0;
    if (!std::isnan(s)) {
        const double t = std::trunc(s);
        i = t < 0 ? 0 : (t >= count ? count - 1 : static_cast<int>(t));
    }
    return l.invert ? count - 1 - i : i;
}

// Values that cross every entry of a table of count entries under l (four per entry, the exact
// entry boundaries among them), beyond both ends, and the values that are no number.
inline std::vector<double> sweep(const Lookup& l, int count)
{
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> z{std::numeric_limits<double>::quiet_NaN(), inf, -inf, 1e300, -1e300};
    const double span = l.zmax == l.zmin ? 1.0 : l.zmax - l.zmin;
    for (int j = -20; j <= 4 * count + 20; ++j)
        z.push_back(l.zmin + span * j / (4.0 * count));
    return z;
}

// The rows of a lookup test over every one of types tables: table, inversion, value range and
// the stretch as fractions of the table's size (bottomShown, topShown).
inline void addLookupRows(int types)
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("invert");
    QTest::addColumn<double>("zmin");
    QTest::addColumn<double>("zmax");
    QTest::addColumn<double>("bottomShown");
    QTest::addColumn<double>("topShown");

    struct Range
    {
        const char* name;
        double zmin, zmax, bottom, top;
    };
    const Range ranges[] = {
        {"0…1", 0, 1, 0, 1},
        {"-0.5…1.5", -0.5, 1.5, 0, 1},
        {"empty at 2", 2, 2, 0, 1},
        {"upper handle at the middle", 0, 1, 0, 2},
        {"lower handle raised", 0, 1, -0.5, 1},
        {"both handles moved", 3.25, 7.5, 0.13, 0.39},
        {"tiny range", 1, 1 + 1e-13, 0, 1},
    };
    for (int type = 0; type < types; ++type) {
        if (isListed(type))
            continue;
        for (const bool invert : {false, true}) {
            for (const Range& r : ranges)
                QTest::addRow("type %d %s%s", type, r.name, invert ? " inverted" : "")
                    << type << invert << r.zmin << r.zmax << r.bottom << r.top;
        }
    }
}

} // namespace ColorReference
