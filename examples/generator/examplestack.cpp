/*
 * Computes detector counts from the example model and writes them twice, as TIFF files with an
 * energy list and as one HDF5 file. Each page is the open beam weakened by the model's absorbance
 * plus noise, on top of the dark counts; the flat and dark images come from the same functions, so
 * a reader can undo the step. Pages are built once and shared by both formats. The first failure
 * ends the run with its path in error, and files finished before it stay on disk and in written.
 */
#include "examplestack.h"

#include "examplemodel.h"
#include "prng.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <hdf5.h>
#include <tiffio.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Denser across the edge, on the grid of the reference spectra.
constexpr std::array<double, 24> StackEnergies{8300, 8310, 8320, 8330, 8335, 8340, 8342, 8344,
                                               8346, 8348, 8350, 8352, 8354, 8356, 8358, 8360,
                                               8365, 8370, 8380, 8390, 8405, 8420, 8450, 8475};

// Counts of the open beam: brightest in the middle, 20 % less at the corners.
double flatAt(int x, int y)
{
    // The centre lies between pixels, at 31.5. At pixel (0, 0) r2 is 1, which gives 24000 counts.
    const double c = (example::MapSize - 1) / 2.0;
    const double r2 = ((x - c) * (x - c) + (y - c) * (y - c)) / (2 * c * c);
    return 30000.0 * (1 - 0.2 * r2);
}

// Whole numbers from 100 to 104 in a fixed pattern, so the dark image holds exactly the offset put
// into each page: pixel (1, 2) has 7 % 5 = 2, thus 102.
double darkAt(int x, int y)
{
    return 100.0 + (x + 3 * y) % 5;
}

using Image = std::vector<std::uint16_t>;

// Pixel (x, y) of the model at file row MapSize − 1 − y, column x.
Image image(const std::function<double(int, int)>& value)
{
    const int n = example::MapSize;
    Image pixels(size_t(n) * n);
    // The noise is drawn inside value, so the order of these loops decides which pixel gets which
    // number; swapping them changes the output.
    for (int y = 0; y < n; ++y) {
        // With 64 rows, pixel (0, 0) lands at index 63 · 64 = 4032 and pixel (0, 63) at 0.
        // Clamping comes before the cast, which would otherwise wrap counts outside 16 bits.
        for (int x = 0; x < n; ++x)
            pixels[size_t(n - 1 - y) * n + x] =
                std::uint16_t(std::clamp(std::lround(value(x, y)), 0L, 65535L));
    }
    return pixels;
}

bool writeTiff(const QString& path, const std::vector<Image>& pages)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (tif == nullptr)
        return false;
    const int n = example::MapSize;
    bool ok = true;
    // TIFFWriteDirectory ends a page and starts an empty one, so the tags are set again for each
    // page.
    for (const Image& page : pages) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(n));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(n));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(16));
        TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, uint16_t(SAMPLEFORMAT_UINT));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISBLACK));
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
        // The whole page is one strip, which is why a single write to strip 0 stores all 64 · 64 ·
        // 2 = 8192 bytes.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(n));
        ok = ok &&
             TIFFWriteEncodedStrip(tif, 0, const_cast<std::uint16_t*>(page.data()),
                                   tmsize_t(page.size() * sizeof(std::uint16_t))) >= 0 &&
             TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return ok;
}

// One uint16 dataset (pages, rows, columns) at path, groups on the way created.
bool writeDataset(hid_t file, const char* path, const std::vector<Image>& pages)
{
    const int n = example::MapSize;
    const hsize_t dims[3] = {hsize_t(pages.size()), hsize_t(n), hsize_t(n)};
    // H5S_ALL takes the buffer as one block with the page index slowest, so the pages are joined
    // end to end first.
    std::vector<std::uint16_t> all;
    for (const Image& page : pages)
        all.insert(all.end(), page.begin(), page.end());
    // This property list lets the first dataset create the missing /exchange group.
    const hid_t lcpl = H5Pcreate(H5P_LINK_CREATE);
    H5Pset_create_intermediate_group(lcpl, 1);
    const hid_t space = H5Screate_simple(3, dims, nullptr);
    // Stored as little-endian on every machine; HDF5 converts from the native type given to
    // H5Dwrite.
    const hid_t d = H5Dcreate2(file, path, H5T_STD_U16LE, space, lcpl, H5P_DEFAULT, H5P_DEFAULT);
    const bool ok =
        d >= 0 && H5Dwrite(d, H5T_NATIVE_UINT16, H5S_ALL, H5S_ALL, H5P_DEFAULT, all.data()) >= 0;
    if (d >= 0)
        H5Dclose(d);
    H5Sclose(space);
    H5Pclose(lcpl);
    return ok;
}

// The same stack as a Data Exchange file: counts, white (flat), dark and the energies in keV.
bool writeHdf5(const QString& path, const std::vector<Image>& pages, const Image& flat,
               const Image& dark)
{
    const hid_t file =
        H5Fcreate(QFile::encodeName(path).constData(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    if (file < 0)
        return false;
    std::vector<double> keV;
    for (const double e : StackEnergies)
        keV.push_back(e / 1000.0);
    bool ok = writeDataset(file, "/exchange/data", pages) &&
              writeDataset(file, "/exchange/data_white", {flat}) &&
              writeDataset(file, "/exchange/data_dark", {dark});
    const hsize_t count = keV.size();
    const hid_t space = H5Screate_simple(1, &count, nullptr);
    // Created with default link properties, so it relies on the group the datasets above have
    // made.
    const hid_t energy = ok ? H5Dcreate2(file, "/exchange/energy", H5T_IEEE_F64LE, space,
                                         H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT)
                            : -1;
    ok = ok && energy >= 0 &&
         H5Dwrite(energy, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, keV.data()) >= 0;
    if (energy >= 0)
        H5Dclose(energy);
    H5Sclose(space);
    // H5Fclose stands first so that the file is closed even when ok is already false.
    return H5Fclose(file) >= 0 && ok;
}

} // namespace

bool writeExampleStack(const QString& dir, QStringList& written, QString& error)
{
    const QDir d(dir);
    std::vector<Image> pages;
    // Another seed than the maps': the stack is a measurement of its own.
    Prng prng(0x73746B);
    // One generator runs on through all pages, so the noise differs from page to page and depends
    // on the order of the energies.
    for (const double e : StackEnergies) {
        pages.push_back(image([&](int x, int y) {
            // With mu 1, dark 100 and flat 30000 the count is 100 + 29900 · 0.3679, about 11100;
            // −ln(11000 / 29900) gives the 1 back, apart from rounding to whole counts.
            const double mu = example::pixelMuT(x, y, e) + example::MapNoise * prng.normal();
            const double dark = darkAt(x, y);
            return dark + (flatAt(x, y) - dark) * std::exp(-mu);
        }));
    }
    const Image flat = image(flatAt);
    const Image dark = image(darkAt);
    const struct
    {
        const char* name;
        std::vector<Image> pages;
    } files[] = {{"sample.tif", pages}, {"sample_flat.tif", {flat}}, {"sample_dark.tif", {dark}}};
    for (const auto& f : files) {
        const QString name = QString::fromLatin1(f.name);
        if (!writeTiff(d.filePath(name), f.pages)) {
            error = d.filePath(name);
            return false;
        }
        written.append(name);
    }

    const QString list = QStringLiteral("sample.txt");
    QFile out(d.filePath(list));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) {
        error = out.fileName();
        return false;
    }
    QTextStream text(&out);
    text << "# energies of sample.tif in keV, one per page\n";
    // Four decimals of a keV are steps of 0.1 eV, enough for these whole energies: 8342 is written
    // as 8.3420.
    for (const double e : StackEnergies)
        text << QString::number(e / 1000.0, 'f', 4) << '\n';
    // Text waits in the stream and then in the file's buffer, so a write error may show only once
    // both are flushed.
    text.flush();
    if (text.status() != QTextStream::Ok || !out.flush()) {
        error = out.fileName();
        return false;
    }
    written.append(list);

    const QString h5 = QStringLiteral("sample.h5");
    // Reuses the finished pages: computing them again would draw new noise and the two formats
    // would differ.
    if (!writeHdf5(d.filePath(h5), pages, flat, dark)) {
        error = d.filePath(h5);
        return false;
    }
    written.append(h5);
    return true;
}
