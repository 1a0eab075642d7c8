// libFuzzer target: the text map reader, checked against the plain reading (text stream,
// QString conversions) whose results its fast path must give bit for bit.
#include "data/a2ddata.h"
#include "data/inputfile.h"
#include "data/xrayenergy.h"
#include "fuzz/fuzzinput.h"
#include "tests/data/textmapreference.h"

#include <cstring>
#include <limits>

namespace {

// A text stream drops the line feed after a broken UTF-8 sequence that straddles its own 16 KiB
// blocks; below that size both readings must agree exactly.
const size_t CompareBelow = 16000;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzinput::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzinput::write(data, size);
    A2DData checked;
    if (checked.readTextMap(path) != checked.readError.isEmpty())
        fuzzinput::fail("readTextMap: result and readError disagree");
    if (checked.readError.isEmpty() &&
        (!checked.hasMap() || checked.pixelCount() < qint64(checked.width) * checked.height))
        fuzzinput::fail("readTextMap: a map accepted without all its pixels");

    A2DData map;
    // The only input files that cannot be read in full have a line too long.
    if (!map.readTextMapLines(path) && size <= size_t(InputFile::MaxLineBytes))
        fuzzinput::fail("readTextMapLines: a readable file refused");
    for (std::int64_t i = -1; i <= map.pixelCount(); ++i)
        map.muT(i);
    if (size >= CompareBelow)
        return 0;

    const TextMapReference expected = referenceRead(path);
    if (map.headerLines != expected.headerLines)
        fuzzinput::fail("readTextMap: header lines differ");
    double energy = std::numeric_limits<double>::quiet_NaN();
    if (!expected.energies.isEmpty())
        XrayEnergy::fromText(expected.energies.last(), energy);
    if (!sameBits(map.headerEnergy, energy))
        fuzzinput::fail("readTextMap: header energy differs");
    if (map.width != expected.width || map.height != expected.height)
        fuzzinput::fail("readTextMap: size differs", QStringLiteral("%1 x %2, expected %3 x %4")
                                                         .arg(map.width)
                                                         .arg(map.height)
                                                         .arg(expected.width)
                                                         .arg(expected.height));
    const QString pixels = comparePixels(pixelsOf(map), expected.points);
    if (!pixels.isEmpty())
        fuzzinput::fail("readTextMap: pixels differ", pixels);
    return 0;
}
