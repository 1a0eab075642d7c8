/*
 * Fetches rows through the sandbox's shared memory and converts them into dst before returning,
 * since the next request may overwrite them.
 */
#include "stack/hdf5sandboxframes.h"

#include "stack/hdf5sandbox.h"

bool Hdf5SandboxFrames::read(int k, double* dst, QString& error)
{
    return readRows(k, 0, h, dst, error);
}

bool Hdf5SandboxFrames::readRows(int k, int top, int rows, double* dst, QString& error)
{
    const void* samples = sandbox.readRows(id, k, top, rows, n, error);
    if (samples == nullptr)
        return false;
    convertFlipped(sample, samples, w, rows, dst);
    return true;
}
