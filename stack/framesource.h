#pragma once

#include <QString>
#include <QtGlobal>

// A sequence of equally sized images read one at a time: the pages of TIFF files or the
// frames of an HDF5 dataset. The stack reader takes the stack, its flat and its dark from
// sources like these, so that every input kind is turned into absorbance the same way.
class FrameSource
{
public:
    // The kinds of samples the readers take.
    enum class Sample { U8, I8, U16, I16, U32, I32, U64, I64, F32, F64 };

    virtual ~FrameSource() = default;

    virtual int count() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // Frame k into dst (width·height doubles), turned as an ImageStack frame: the image's
    // first row becomes the last row of dst. False, with a message, when it can't be read.
    virtual bool read(int k, double* dst, QString& error) = 0;
    // Image rows top … top + rows − 1 of frame k into dst (width·rows doubles), turned as
    // read() turns a whole frame: row top becomes the last row of dst.
    virtual bool readRows(int k, int top, int rows, double* dst, QString& error) = 0;
    // The kind of frame k's samples.
    virtual Sample sampleKind(int k) const = 0;

    static int bytes(Sample s);
    // n samples of kind s from src to dst.
    static void convert(Sample s, const void* src, qint64 n, double* dst);
    // h rows of w samples, the first row of src going to the last row of dst.
    static void convertFlipped(Sample s, const void* src, int w, int h, double* dst);
};
