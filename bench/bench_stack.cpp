// Image stacks in and result images out at beamline sizes: a 1024 × 1024 × 64 uint16 stack of
// intensities with one flat and one dark, read into absorbance from a multi-page TIFF and from
// an HDF5 Data Exchange file, and the 13 result maps of a 1024 × 1024 result written as TIFF
// (also as one HDF5 file and as a PNG). The files are written once into a temporary folder;
// the readers then find them in the page cache, as after the first look at a stack.
#include "data/a2ddata.h"
#include "imaging/stackmaps.h"
#include "stack/colortable.h"
#include "stack/hdf5mapwriter.h"
#include "stack/pngmapwriter.h"
#include "stack/stackreader.h"
#include "stack/tiffmapwriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <hdf5.h>
#include <tiffio.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

const int Side = 1024;
const int Frames = 64;
const int ResultValues = 13;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

std::uint16_t flatAt(int x, int y)
{
    return std::uint16_t(40000 - 9 * x - 5 * y);
}

std::uint16_t darkAt(int x, int y)
{
    return std::uint16_t(100 + (x + 3 * y) % 11);
}

// An edge rising through the frames, varying over the image.
std::uint16_t intensityAt(int k, int x, int y)
{
    const double a = 0.2 + 0.6 / (1 + std::exp(-(k - 32) / 4.0)) + 1e-4 * x + 5e-5 * y;
    return std::uint16_t(std::lround(darkAt(x, y) + (flatAt(x, y) - darkAt(x, y)) * std::exp(-a)));
}

std::vector<std::uint16_t> frame(const std::function<std::uint16_t(int, int)>& value)
{
    std::vector<std::uint16_t> f(size_t(Side) * Side);
    for (int y = 0; y < Side; ++y) {
        for (int x = 0; x < Side; ++x)
            f[size_t(y) * Side + x] = value(x, y);
    }
    return f;
}

bool writeTiff(const QString& path, const std::vector<std::vector<std::uint16_t>>& pages)
{
    TIFF* tif = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (tif == nullptr)
        return false;
    bool ok = true;
    for (const std::vector<std::uint16_t>& p : pages) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(Side));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(Side));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(16));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(PHOTOMETRIC_MINISBLACK));
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(64));
        for (uint32_t s = 0; s < Side / 64 && ok; ++s)
            ok = TIFFWriteEncodedStrip(tif, s, const_cast<std::uint16_t*>(p.data()) + s * 64 * Side,
                                       64 * Side * 2) >= 0;
        ok = ok && TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return ok;
}

bool writeDataset(hid_t file, const char* path, hid_t type, std::vector<hsize_t> dims,
                  const void* data, hid_t memoryType)
{
    const hid_t lcpl = H5Pcreate(H5P_LINK_CREATE);
    H5Pset_create_intermediate_group(lcpl, 1);
    const hid_t space = H5Screate_simple(int(dims.size()), dims.data(), nullptr);
    const hid_t d = H5Dcreate2(file, path, type, space, lcpl, H5P_DEFAULT, H5P_DEFAULT);
    const bool ok = d >= 0 && H5Dwrite(d, memoryType, H5S_ALL, H5S_ALL, H5P_DEFAULT, data) >= 0;
    H5Dclose(d);
    H5Sclose(space);
    H5Pclose(lcpl);
    return ok;
}

// The stack as files, written once for all benchmarks.
struct StackFiles
{
    QTemporaryDir dir;
    QString tiff, flat, dark, hdf5;
    bool ok = false;

    StackFiles()
    {
        tiff = dir.filePath("stack.tif");
        flat = dir.filePath("flat.tif");
        dark = dir.filePath("dark.tif");
        hdf5 = dir.filePath("stack.h5");
        std::vector<std::vector<std::uint16_t>> pages;
        std::vector<std::uint16_t> all;
        std::vector<double> energies;
        for (int k = 0; k < Frames; ++k) {
            pages.push_back(frame([k](int x, int y) { return intensityAt(k, x, y); }));
            all.insert(all.end(), pages.back().begin(), pages.back().end());
            energies.push_back(7100 + 0.5 * k);
        }
        const auto f = frame(flatAt);
        const auto d = frame(darkAt);
        // Two dark exposures one count apart: their average is no integer.
        std::vector<std::uint16_t> twoDarks = d;
        for (const std::uint16_t v : d)
            twoDarks.push_back(std::uint16_t(v + 1));
        QFile list(dir.filePath("stack.txt"));
        ok = list.open(QIODevice::WriteOnly);
        for (double e : energies)
            list.write(QByteArray::number(e) + '\n');
        list.close();
        ok = ok && writeTiff(tiff, pages) && writeTiff(flat, {f}) && writeTiff(dark, {d});
        const hid_t h =
            H5Fcreate(QFile::encodeName(hdf5).constData(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
        const hsize_t n = Frames;
        ok = ok && h >= 0 &&
             writeDataset(h, "/exchange/data", H5T_STD_U16LE, {n, Side, Side}, all.data(),
                          H5T_NATIVE_UINT16) &&
             writeDataset(h, "/exchange/data_white", H5T_STD_U16LE, {1, Side, Side}, f.data(),
                          H5T_NATIVE_UINT16) &&
             writeDataset(h, "/exchange/data_dark", H5T_STD_U16LE, {1, Side, Side}, d.data(),
                          H5T_NATIVE_UINT16) &&
             writeDataset(h, "/exchange/energy", H5T_IEEE_F64LE, {n}, energies.data(),
                          H5T_NATIVE_DOUBLE) &&
             writeDataset(h, "/darks", H5T_STD_U16LE, {2, Side, Side}, twoDarks.data(),
                          H5T_NATIVE_UINT16);
        if (h >= 0)
            H5Fclose(h);
    }
};

StackFiles& files()
{
    static StackFiles f;
    return f;
}

// The TIFF stack with its flat and dark.
StackRequest tiffRequest()
{
    StackRequest r;
    r.files = {files().tiff};
    r.flatFiles = {files().flat};
    r.darkFiles = {files().dark};
    return r;
}

void readStack(benchmark::State& state, const StackRequest& request)
{
    qInstallMessageHandler(quiet);
    if (!files().ok) {
        state.SkipWithError("stack files not written");
        return;
    }
    for (auto _ : state) {
        StackResult result;
        QString error;
        if (!StackReader::read(request, result, error) ||
            result.stack.values.size() != size_t(Frames) * Side * Side)
            state.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(result.stack.values.data());
    }
    state.SetBytesProcessed(state.iterations() * qint64(Frames) * Side * Side * 2);
}

void ReadTiffStack(benchmark::State& state)
{
    readStack(state, tiffRequest());
}
BENCHMARK(ReadTiffStack)->Unit(benchmark::kMillisecond)->MinTime(3);

// The same as zela-batch reads it: each frame straight into the map of its point.
void ReadTiffStackIntoMaps(benchmark::State& state)
{
    qInstallMessageHandler(quiet);
    if (!files().ok) {
        state.SkipWithError("stack files not written");
        return;
    }
    const StackRequest r = tiffRequest();
    for (auto _ : state) {
        StackMaps::Frames frames;
        QString error;
        if (!StackMaps::read(r, StackMaps::all(), frames, error) ||
            frames.maps.size() != size_t(Frames))
            state.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(frames.maps.data());
    }
    state.SetBytesProcessed(state.iterations() * qint64(Frames) * Side * Side * 2);
}
BENCHMARK(ReadTiffStackIntoMaps)->Unit(benchmark::kMillisecond)->MinTime(3);

// The bands zela-batch reads a stack in, one after another on one thread: every frame's rows
// of a band, band after band (state.range(0) rows each), from a stack opened once.
void readBands(benchmark::State& state, const StackRequest& request)
{
    qInstallMessageHandler(quiet);
    if (!files().ok) {
        state.SkipWithError("stack files not written");
        return;
    }
    const int rows = int(state.range(0));
    for (auto _ : state) {
        StackReader::Bands bands(request);
        for (int top = 0; top < Side; top += rows) {
            StackMaps::Frames frames;
            QString error;
            if (!StackMaps::read(bands, top, rows, StackMaps::all(), frames, error) ||
                frames.maps.size() != size_t(Frames))
                state.SkipWithError(qPrintable(error));
            benchmark::DoNotOptimize(frames.maps.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * qint64(Frames) * Side * Side * 2);
}

void ReadTiffStackInBands(benchmark::State& state)
{
    readBands(state, tiffRequest());
}
BENCHMARK(ReadTiffStackInBands)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond)->MinTime(2);

void ReadHdf5StackInBands(benchmark::State& state)
{
    StackRequest r;
    r.files = {files().hdf5};
    readBands(state, r);
}
BENCHMARK(ReadHdf5StackInBands)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond)->MinTime(2);

void ReadHdf5Stack(benchmark::State& state)
{
    StackRequest r;
    r.files = {files().hdf5};
    readStack(state, r);
}
BENCHMARK(ReadHdf5Stack)->Unit(benchmark::kMillisecond)->MinTime(3);

// The same with a dark averaged from two: I − D is no integer, so every pixel takes std::log.
void ReadHdf5StackAveragedDark(benchmark::State& state)
{
    StackRequest r;
    r.files = {files().hdf5};
    r.darkDataset = "/darks";
    readStack(state, r);
}
BENCHMARK(ReadHdf5StackAveragedDark)->Unit(benchmark::kMillisecond)->MinTime(3);

// A 1024 × 1024 result: 13 values per pixel, pixel after pixel, as the analysis keeps them.
struct Result
{
    std::vector<double> list;
    QList<MapView> maps;

    Result()
        : list(size_t(Side) * Side * ResultValues)
    {
        for (size_t i = 0; i < list.size(); ++i)
            list[i] = (i % 97 == 0) ? NAN : 0.001 * double(i % 10007);
        const QStringList names{"alpha1", "alpha2",  "alpha3",    "alpha4", "dMut1",
                                "dMut2",  "dMut3",   "dMut4",     "Mut0",   "C1",
                                "C2",     "Valence", "Total-dMut"};
        for (int j = 0; j < ResultValues; ++j)
            maps.append({names[j], Side, Side, list.data() + j, ResultValues, QString()});
    }
};

// Outside the time taken: each run writes new files, as zela-batch does. (ext4 flushes a file
// that is truncated and written again when it is closed, which would be measured instead.)
void removeAll(benchmark::State& state, const QTemporaryDir& dir)
{
    state.PauseTiming();
    for (const QString& f : QDir(dir.path()).entryList(QDir::Files))
        QFile::remove(dir.filePath(f));
    state.ResumeTiming();
}

void WriteTiffMaps(benchmark::State& state)
{
    qInstallMessageHandler(quiet);
    const Result result;
    QTemporaryDir dir;
    for (auto _ : state) {
        QStringList written;
        QString error;
        if (!TiffMapWriter::writeAll(result.maps, dir.filePath("sample"), written, error))
            state.SkipWithError(qPrintable(error));
        removeAll(state, dir);
    }
}
BENCHMARK(WriteTiffMaps)->Unit(benchmark::kMillisecond)->MinTime(2);

void WriteHdf5Maps(benchmark::State& state)
{
    qInstallMessageHandler(quiet);
    const Result result;
    QTemporaryDir dir;
    MapSetInfo info;
    info.method = "non-equivalent";
    for (auto _ : state) {
        QString error;
        if (!Hdf5MapWriter::write(result.maps, info, dir.filePath("sample.h5"), error))
            state.SkipWithError(qPrintable(error));
        removeAll(state, dir);
    }
}
BENCHMARK(WriteHdf5Maps)->Unit(benchmark::kMillisecond)->MinTime(2);

void WritePngMap(benchmark::State& state)
{
    qInstallMessageHandler(quiet);
    const Result result;
    QTemporaryDir dir;
    ColorTable colors;
    colors.zmax = 10;
    for (auto _ : state) {
        QString error;
        if (!PngMapWriter::write(result.maps[11], colors, dir.filePath("v.png"), error))
            state.SkipWithError(qPrintable(error));
        removeAll(state, dir);
    }
}
BENCHMARK(WritePngMap)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

BENCHMARK_MAIN();
