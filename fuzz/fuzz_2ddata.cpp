// libFuzzer target: the 2dData reader, as an energy point loads a map through it.
#include "data/a2ddata.h"
#include "data/tddata0.h"
#include "fuzz/fuzzinput.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzinput::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzinput::write(data, size);

    TDData0::Header header;
    const bool headerRead = TDData0::readHeader(path, header);
    if (headerRead != TDData0::is2dDataFile(path) || headerRead != header.ok)
        fuzzinput::fail("readHeader and is2dDataFile disagree");

    A2DData map;
    if (map.read2dData(path)) {
        // Every pixel of the declared size, row by row.
        if (map.width < 0 || map.height < 0 || map.pixelCount() != qint64(map.width) * map.height)
            fuzzinput::fail("read2dData: points do not match the size",
                            QStringLiteral("%1 x %2, %3 points")
                                .arg(map.width)
                                .arg(map.height)
                                .arg(map.pixelCount()));
        // The first and last pixels only: a whole map of the largest size would take most of
        // the time of an input in this instrumented build.
        if (!map.x.empty() || !map.y.empty())
            fuzzinput::fail("read2dData: coordinates stored for a grid");
        const std::int64_t n = map.pixelCount();
        for (std::int64_t i = 0; i < n; i = i == 999 && n > 2000 ? n - 1000 : i + 1) {
            if (map.xAt(i) != double(i % map.width) || map.yAt(i) != double(i / map.width))
                fuzzinput::fail("read2dData: pixel out of place", QString::number(i));
            map.muT(i);
        }
    } else if (map.pixelCount() != 0 || map.width != 0 || map.height != 0) {
        fuzzinput::fail("read2dData: a refused file left data behind");
    }
    return 0;
}
