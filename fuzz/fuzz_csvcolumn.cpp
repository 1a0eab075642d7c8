// libFuzzer target: a column of a table (the cluster and region spectra zela writes as CSV)
// read as a reference spectrum.
#include "data/amute.h"
#include "fuzz/fuzzinput.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzinput::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzinput::write(data, size);
    for (int column = 1; column <= 3; ++column) {
        AMutE spectrum;
        const bool read = spectrum.readTableColumn(path, column);
        if (read && spectrum.valid && !std::isfinite(spectrum.findEdge()))
            fuzzinput::fail("readTableColumn: a valid spectrum without an edge");
    }
    return 0;
}
