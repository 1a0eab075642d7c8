#include "stack/hdf5sandboxframes.h"

#include "stack/hdf5sandbox.h"

bool Hdf5SandboxFrames::read(int k, double* dst, QString& error)
{
    const void* samples = sandbox.readFrame(id, k, n, error);
    if (samples == nullptr)
        return false;
    convertFlipped(sample, samples, w, h, dst);
    return true;
}
