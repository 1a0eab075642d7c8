// libFuzzer target: a TIFF stack of one page per file (its energy in its name), read as
// absorbance and as intensities over a flat made of the same file.
#include "fuzz/fuzzinput.h"
#include "stack/stackreader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzinput::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzinput::write(data, size, QStringLiteral("page_7112.5eV.tif"));
    for (StackSignal signal : {StackSignal::Absorbance, StackSignal::Intensity}) {
        StackRequest request;
        request.files = {path};
        request.signal = signal;
        if (signal == StackSignal::Intensity)
            request.flatFiles = {path};
        fuzzinput::readStack(request);
    }
    return 0;
}
