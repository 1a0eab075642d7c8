/*
 * Presents the frames the child process holds under id as a FrameSource, sending each read on to
 * the sandbox together with the frame count n.
 */
#pragma once

#include "stack/framesource.h"

class Hdf5Sandbox;

// The frames of one dataset of an HDF5 file that a child process reads (Hdf5Sandbox).
class Hdf5SandboxFrames : public FrameSource
{
public:
    Hdf5SandboxFrames(Hdf5Sandbox& sandbox, int id, Sample sample, int n, int w, int h)
        : sandbox(sandbox)
        , id(id)
        , sample(sample)
        , n(n)
        , w(w)
        , h(h)
    {
    }

    int count() const override { return n; }
    int width() const override { return w; }
    int height() const override { return h; }
    bool read(int k, double* dst, QString& error) override;
    bool readRows(int k, int top, int rows, double* dst, QString& error) override;
    Sample sampleKind(int) const override { return sample; }

private:
    // Held by reference, not owned: the sandbox must outlive this object, and its next request
    // ends the life of the samples read before.
    Hdf5Sandbox& sandbox;
    int id;
    Sample sample;
    int n;
    int w;
    int h;
};
