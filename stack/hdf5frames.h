#pragma once

#include "stack/framesource.h"
#include "stack/hdf5handle.h"

#include <memory>
#include <vector>

// The images of one HDF5 dataset, read a frame at a time through a hyperslab: a stack of
// rank 3 (frame, row, column), or for a flat or dark also a single image of rank 2. Row 0 is
// the top of the image, as in the image files of the field. Integers of 8 to 64 bits and 32
// or 64-bit floats are read, in either byte order, chunked and compressed or not.
class Hdf5Frames : public FrameSource
{
public:
    enum class Role { Stack, Reference };

    // Null, with a message, when the file has no such dataset or it holds no images of
    // numbers, or images larger than a map may be.
    static std::unique_ptr<Hdf5Frames> open(hid_t file, const QString& fileName,
                                            const QString& path, Role role, QString& error);

    // Whether the file has a link at path (absolute, or from the root), each group on the way
    // included. A link to another file counts as none.
    static bool exists(hid_t file, const QString& path);
    // Whether a step of path is a link to another file: the data given is read, never other
    // files it names.
    static bool external(hid_t file, const QString& path);
    static QString otherFileRefused(const QString& path, const QString& fileName);
    // Access properties for opening a dataset that refuse to follow links to other files.
    static Hdf5Handle datasetAccess();

    int count() const override { return n; }
    int width() const override { return w; }
    int height() const override { return h; }
    bool read(int k, double* dst, QString& error) override;
    bool readRows(int k, int top, int rows, double* dst, QString& error) override;
    // Rows top … top + rows − 1 of frame k as the file's samples (width·rows of them, rows as
    // in the file) into dst.
    bool readRowsRaw(int k, int top, int rows, void* dst, QString& error);
    Sample sampleKind(int) const override { return sample; }

private:
    Hdf5Frames() = default;

    Hdf5Handle dataset;
    Hdf5Handle space;
    hid_t memoryType = H5I_INVALID_HID; // one of HDF5's native types, not owned
    Sample sample = Sample::U8;
    int rank = 3;
    int n = 0;
    int w = 0;
    int h = 0;
    QString fileName;
    QString path;
    std::vector<unsigned char> buffer;
};
