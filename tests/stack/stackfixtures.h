#pragma once

// Small image stacks written with the field's own libraries (libtiff, HDF5), in the order
// those files keep their rows: row 0 is the top of the image.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <hdf5.h>
#include <tiffio.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace fixture {

constexpr int Width = 24;
constexpr int Height = 16;
constexpr int Energies = 10;

// The energies of the fixtures' stacks: 7100 … 7145 eV every 5 eV.
inline double energy(int k)
{
    return 7100.0 + 5.0 * k;
}

// A known absorbance for every frame k and pixel (x, y) in the program's orientation (y = 0
// the bottom row); no two pixels of a frame alike, so a flip or a transposition shows.
inline double absorbance(int k, int x, int y)
{
    return 0.05 + 0.02 * k + 0.011 * x + 0.0007 * y * y + 0.00013 * x * y;
}

// Flat and dark of the fixtures, varying over the image as a real beam does.
inline double flat(int x, int y)
{
    return 40000.0 - 300.0 * x - 170.0 * y;
}

inline double dark(int x, int y)
{
    return 100.0 + (x + 2 * y) % 7;
}

// Frames in file order: value(k, column, fileRow), fileRow 0 being the top row.
using FileValue = std::function<double(int k, int column, int fileRow)>;

// The file row of program row y.
inline int fileRow(int y, int height = Height)
{
    return height - 1 - y;
}

enum class Sample { U8, I8, U16, I16, U32, I32, F32, F64 };

inline int bits(Sample s)
{
    switch (s) {
    case Sample::U8:
    case Sample::I8:
        return 8;
    case Sample::U16:
    case Sample::I16:
        return 16;
    case Sample::U32:
    case Sample::I32:
    case Sample::F32:
        return 32;
    case Sample::F64:
        return 64;
    }
    return 8;
}

inline int format(Sample s)
{
    switch (s) {
    case Sample::U8:
    case Sample::U16:
    case Sample::U32:
        return SAMPLEFORMAT_UINT;
    case Sample::I8:
    case Sample::I16:
    case Sample::I32:
        return SAMPLEFORMAT_INT;
    case Sample::F32:
    case Sample::F64:
        return SAMPLEFORMAT_IEEEFP;
    }
    return SAMPLEFORMAT_UINT;
}

// v stored as a sample of kind s, in the machine's byte order.
inline void store(Sample s, double v, unsigned char* p)
{
    const auto put = [p](auto x) {
        std::memcpy(p, &x, sizeof x);
    };
    switch (s) {
    case Sample::U8:
        return put(static_cast<std::uint8_t>(std::lround(v)));
    case Sample::I8:
        return put(static_cast<std::int8_t>(std::lround(v)));
    case Sample::U16:
        return put(static_cast<std::uint16_t>(std::lround(v)));
    case Sample::I16:
        return put(static_cast<std::int16_t>(std::lround(v)));
    case Sample::U32:
        return put(static_cast<std::uint32_t>(std::llround(v)));
    case Sample::I32:
        return put(static_cast<std::int32_t>(std::lround(v)));
    case Sample::F32:
        return put(static_cast<float>(v));
    case Sample::F64:
        return put(v);
    }
}

// How the pages are laid out in the file.
struct TiffLayout
{
    Sample sample = Sample::U16;
    int width = Width;
    int height = Height;
    int rowsPerStrip = 0; // 0: one strip
    int tile = 0;         // tile side (a multiple of 16); 0: strips
    bool bigEndian = false;
    int compression = COMPRESSION_NONE;
    int samplesPerPixel = 1;
    int bitsOverride = 0; // another bits-per-sample tag, for files of a kind not read
    int oddPage = -1;     // this page (from 0) is oddHeight rows high instead
    int oddHeight = 0;
    int photometric = -1; // another photometric tag (palette with a grey colour map); -1: none
};

// A TIFF file of pages pages through libtiff.
inline bool writeTiff(const QString& path, int pages, const FileValue& value,
                      const TiffLayout& layout = {})
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), layout.bigEndian ? "wb" : "wl");
    if (tif == nullptr)
        return false;
    const int b = bits(layout.sample) / 8;
    const int spp = layout.samplesPerPixel;
    bool ok = true;
    for (int k = 0; k < pages && ok; ++k) {
        TiffLayout l = layout;
        if (k == layout.oddPage)
            l.height = layout.oddHeight;
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(l.width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(l.height));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE,
                     uint16_t(l.bitsOverride ? l.bitsOverride : bits(l.sample)));
        TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, uint16_t(format(l.sample)));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(spp));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                     uint16_t(l.photometric >= 0 ? l.photometric
                              : spp == 3        ? PHOTOMETRIC_RGB
                                                : PHOTOMETRIC_MINISBLACK));
        std::vector<uint16_t> grey;
        if (l.photometric == PHOTOMETRIC_PALETTE) {
            grey.resize(size_t(1) << bits(l.sample));
            for (size_t i = 0; i < grey.size(); ++i)
                grey[i] = uint16_t(i * 65535 / (grey.size() - 1));
            TIFFSetField(tif, TIFFTAG_COLORMAP, grey.data(), grey.data(), grey.data());
        }
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
        TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(l.compression));
        if (l.bitsOverride) {
            // A page of another kind: its pixels are not what the tests are about.
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(l.height));
            std::vector<unsigned char> data(size_t(TIFFStripSize(tif)), 0);
            ok = TIFFWriteEncodedStrip(tif, 0, data.data(), tmsize_t(data.size())) >= 0;
        } else if (l.tile > 0) {
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, uint32_t(l.tile));
            TIFFSetField(tif, TIFFTAG_TILELENGTH, uint32_t(l.tile));
            std::vector<unsigned char> data(size_t(l.tile) * l.tile * b * spp, 0);
            for (int ty = 0; ty < l.height && ok; ty += l.tile) {
                for (int tx = 0; tx < l.width && ok; tx += l.tile) {
                    std::fill(data.begin(), data.end(), 0);
                    for (int r = 0; r < l.tile && ty + r < l.height; ++r) {
                        for (int c = 0; c < l.tile && tx + c < l.width; ++c)
                            store(l.sample, value(k, tx + c, ty + r),
                                  data.data() + (size_t(r) * l.tile + c) * b);
                    }
                    ok = TIFFWriteEncodedTile(tif, TIFFComputeTile(tif, tx, ty, 0, 0), data.data(),
                                              tmsize_t(data.size())) >= 0;
                }
            }
        } else {
            const int rows = l.rowsPerStrip > 0 ? l.rowsPerStrip : l.height;
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(rows));
            std::vector<unsigned char> data;
            uint32_t strip = 0;
            for (int top = 0; top < l.height && ok; top += rows, ++strip) {
                const int n = std::min(rows, l.height - top);
                data.assign(size_t(n) * l.width * b * spp, 0);
                for (int r = 0; r < n; ++r) {
                    for (int c = 0; c < l.width; ++c) {
                        for (int s = 0; s < spp; ++s)
                            store(l.sample, value(k, c, top + r),
                                  data.data() + ((size_t(r) * l.width + c) * spp + s) * b);
                    }
                }
                ok = TIFFWriteEncodedStrip(tif, strip, data.data(), tmsize_t(data.size())) >= 0;
            }
        }
        ok = ok && TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return ok;
}

inline bool writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

inline bool writeEnergyList(const QString& path, int count, double scale = 1.0)
{
    QByteArray text("# energies of the stack\n");
    for (int k = 0; k < count; ++k)
        text += QByteArray::number(energy(k) * scale, 'g', 12) + '\n';
    return writeText(path, text);
}

// Keeps a file to a fraction of its length.
inline bool truncate(const QString& path, double fraction)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.resize(qint64(double(f.size()) * fraction));
}

// Overwrites count bytes from offset with garbage.
inline bool spoil(const QString& path, qint64 offset, int count)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.seek(offset) &&
           f.write(QByteArray(count, '\xa5')) == count;
}

// A dataset at path (groups on the way created) of type fileType and the given dimensions,
// its values in row-major order converted by HDF5; an empty values leaves the dataset
// unwritten (chunked, read as the fill value).
inline bool writeDataset(hid_t file, const char* path, hid_t fileType,
                         const std::vector<hsize_t>& dims, const std::vector<double>& values,
                         double fill = 0)
{
    const hid_t lcpl = H5Pcreate(H5P_LINK_CREATE);
    H5Pset_create_intermediate_group(lcpl, 1);
    const hid_t space = H5Screate_simple(int(dims.size()), dims.data(), nullptr);
    const hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
    if (values.empty()) {
        std::vector<hsize_t> chunk(dims.size(), 1);
        for (size_t i = 1; i < dims.size(); ++i)
            chunk[i] = std::min<hsize_t>(dims[i], 256);
        if (dims.size() == 1)
            chunk[0] = std::min<hsize_t>(dims[0], 4096);
        H5Pset_chunk(dcpl, int(chunk.size()), chunk.data());
        H5Pset_fill_value(dcpl, H5T_NATIVE_DOUBLE, &fill);
    }
    const hid_t d = H5Dcreate2(file, path, fileType, space, lcpl, dcpl, H5P_DEFAULT);
    bool ok = d >= 0;
    if (ok && !values.empty())
        ok = H5Dwrite(d, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) >= 0;
    if (d >= 0)
        H5Dclose(d);
    H5Pclose(dcpl);
    H5Sclose(space);
    H5Pclose(lcpl);
    return ok;
}

// n frames of value in row-major order (frame, file row, column).
inline std::vector<double> frames(int n, const FileValue& value, int w = Width, int h = Height)
{
    std::vector<double> v;
    v.reserve(size_t(n) * w * h);
    for (int k = 0; k < n; ++k) {
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c)
                v.push_back(value(k, c, r));
        }
    }
    return v;
}

inline std::vector<double> energyValues(int n, double scale = 1.0)
{
    std::vector<double> e;
    for (int k = 0; k < n; ++k)
        e.push_back(energy(k) * scale);
    return e;
}

inline bool stringAttribute(hid_t object, const char* name, const char* value)
{
    const hid_t type = H5Tcopy(H5T_C_S1);
    H5Tset_size(type, std::strlen(value));
    const hid_t space = H5Screate(H5S_SCALAR);
    const hid_t a = H5Acreate2(object, name, type, space, H5P_DEFAULT, H5P_DEFAULT);
    const bool ok = a >= 0 && H5Awrite(a, type, value) >= 0;
    if (a >= 0)
        H5Aclose(a);
    H5Sclose(space);
    H5Tclose(type);
    return ok;
}

// The intensities that give absorbance a with the fixtures' flat f and dark d.
inline double intensity(double a, double f, double d)
{
    return d + (f - d) * std::exp(-a);
}

// A single-page 32-bit float TIFF read back with libtiff, rows in file order.
inline bool readFloatTiff(const QString& path, int& w, int& h, std::vector<float>& pixels)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "r");
    if (tif == nullptr)
        return false;
    uint32_t tw = 0;
    uint32_t th = 0;
    uint16_t bitsPerSample = 0;
    uint16_t sampleFormat = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &tw);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &th);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetField(tif, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
    bool ok = bitsPerSample == 32 && sampleFormat == SAMPLEFORMAT_IEEEFP &&
              TIFFNumberOfDirectories(tif) == 1;
    w = int(tw);
    h = int(th);
    pixels.assign(size_t(w) * size_t(h), 0.0f);
    for (int r = 0; ok && r < h; ++r)
        ok = TIFFReadScanline(tif, pixels.data() + size_t(r) * size_t(w), uint32_t(r)) == 1;
    TIFFClose(tif);
    return ok;
}

// Dataset path of an HDF5 file read back as floats (row-major), with its dimensions.
inline bool readFloatDataset(const QString& file, const char* path, std::vector<hsize_t>& dims,
                             std::vector<float>& values)
{
    const hid_t f = H5Fopen(QFile::encodeName(file).constData(), H5F_ACC_RDONLY, H5P_DEFAULT);
    if (f < 0)
        return false;
    const hid_t d = H5Dopen2(f, path, H5P_DEFAULT);
    bool ok = d >= 0;
    if (ok) {
        const hid_t space = H5Dget_space(d);
        dims.assign(size_t(H5Sget_simple_extent_ndims(space)), 0);
        H5Sget_simple_extent_dims(space, dims.data(), nullptr);
        values.assign(size_t(H5Sget_simple_extent_npoints(space)), 0.0f);
        ok = H5Dread(d, H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) >= 0;
        H5Sclose(space);
        H5Dclose(d);
    }
    H5Fclose(f);
    return ok;
}

} // namespace fixture
