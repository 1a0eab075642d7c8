// libFuzzer target: an HDF5 stack in whatever layout the file has. The library itself runs in
// a child process; this process must get an answer or a message for every file, never a crash.
#include "fuzz/fuzzinput.h"
#include "stack/stackreader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzinput::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzinput::write(data, size, QStringLiteral("stack.h5"));
    StackRequest request;
    request.files = {path};
    StackResult result;
    QString error;
    const bool read = StackReader::read(request, result, error);
    if (read == !error.isEmpty())
        fuzzinput::fail("StackReader: result and error disagree", error);
    if (read && result.stack.values.size() !=
                    size_t(result.stack.count()) * size_t(result.stack.frameSize()))
        fuzzinput::fail("StackReader: a stack without all its pixels");
    return 0;
}
