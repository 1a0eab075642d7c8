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
    StackRequest request;
    request.files = {fuzzinput::write(data, size, QStringLiteral("stack.h5"))};
    fuzzinput::readStack(request);
    return 0;
}
