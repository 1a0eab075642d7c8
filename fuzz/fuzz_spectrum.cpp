// libFuzzer target: the spectrum readers (9809 files and plain tables) and what is computed from
// a spectrum just read.
#include "data/amute.h"
#include "fuzz/fuzzinput.h"

#include <cmath>

namespace {

// A spectrum read from a file is used at once: edge, curves and every form of the absorbance.
void useSpectrum(const AMutE& s)
{
    const double edge = s.findEdge();
    double min = 1e300;
    double max = -1e300;
    for (int kind = MuRaw; kind <= MuBy2Vics + 1; ++kind) {
        for (int i = -1; i <= s.points.size(); ++i)
            s.value(kind, i);
        for (double e : {s.energyMin - 1.0, edge, s.energyMax + 1.0, 0.0, std::nan("")})
            s.valueAt(kind, e);
        s.valueRange(kind, s.energyMin, s.energyMax, min, max);
    }
    s.edgeJump();
}

void check(const AMutE& s, bool read, const char* reader)
{
    if (read != s.valid || read == s.points.isEmpty())
        fuzzinput::fail(reader, QStringLiteral("result %1, valid %2, %3 points")
                                    .arg(read)
                                    .arg(s.valid)
                                    .arg(s.points.size()));
    if (read)
        useSpectrum(s);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzinput::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzinput::write(data, size);

    AMutE s;
    const bool is9809 = s.is9809File(path);
    check(s, s.readFile(path), "readFile");

    // The reader the format test did not choose, on the same bytes.
    AMutE other;
    if (is9809)
        check(other, other.readColumns(path), "readColumns");
    else
        check(other, other.read9809(path), "read9809");
    return 0;
}
