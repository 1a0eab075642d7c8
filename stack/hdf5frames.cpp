/*
 * Opens a dataset in an already open file and reads its images as blocks of rows. open checks
 * links, rank, element type, sizes and filters first, so a dataset it can't serve is refused with
 * a fitting message before any sample is read; what it finds stays in the object. read goes
 * through readRows and that through readRowsRaw, which selects the rows in the dataspace kept from
 * open. That selection and the sample buffer are shared by the calls, so two reads on one object
 * must not overlap.
 */
#include "stack/hdf5frames.h"

#include "stack/imagestack.h"

#include <QCoreApplication>

#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
// Matches the file's type by class, size and sign alone, so byte order plays no part: a big-endian
// unsigned 16-bit integer gives U16 and H5T_NATIVE_UINT16, and H5Dread swaps the bytes on the way
// to memory. s and memoryType are set only when true is returned, as a pair of the same width.
bool sampleOf(hid_t type, FrameSource::Sample& s, hid_t& memoryType)
{
    using S = FrameSource::Sample;
    const H5T_class_t c = H5Tget_class(type);
    const size_t size = H5Tget_size(type);
    if (c == H5T_INTEGER) {
        const bool u = H5Tget_sign(type) == H5T_SGN_NONE;
        switch (size) {
        case 1:
            s = u ? S::U8 : S::I8;
            memoryType = u ? H5T_NATIVE_UINT8 : H5T_NATIVE_INT8;
            return true;
        case 2:
            s = u ? S::U16 : S::I16;
            memoryType = u ? H5T_NATIVE_UINT16 : H5T_NATIVE_INT16;
            return true;
        case 4:
            s = u ? S::U32 : S::I32;
            memoryType = u ? H5T_NATIVE_UINT32 : H5T_NATIVE_INT32;
            return true;
        case 8:
            s = u ? S::U64 : S::I64;
            memoryType = u ? H5T_NATIVE_UINT64 : H5T_NATIVE_INT64;
            return true;
        default:
            return false;
        }
    }
    if (c == H5T_FLOAT && (size == 4 || size == 8)) {
        s = size == 4 ? S::F32 : S::F64;
        memoryType = size == 4 ? H5T_NATIVE_FLOAT : H5T_NATIVE_DOUBLE;
        return true;
    }
    return false;
}

// Whether the library has every filter the dataset's chunks went through; the one it lacks is
// named (lzf, bitshuffle, … come as plugins that may be missing).
bool filtersThere(hid_t dataset, const QString& path, const QString& fileName, QString& error)
{
    Hdf5Handle create(H5Dget_create_plist(dataset));
    const int count = create.valid() ? H5Pget_nfilters(create) : 0;
    for (int i = 0; i < count; ++i) {
        unsigned flags = 0;
        size_t values = 0;
        char name[256] = {};
        const H5Z_filter_t id =
            H5Pget_filter2(create, unsigned(i), &flags, &values, nullptr, sizeof name, name,
                           nullptr);
        // A filter marked optional may have been passed over when a chunk was written, so its
        // absence refuses nothing here; a mandatory one without its plugin would make reads of its
        // chunks fail.
        if (id >= 0 && (flags & H5Z_FLAG_OPTIONAL) == 0 && H5Zfilter_avail(id) <= 0) {
            error = QCoreApplication::translate(
                        "Hdf5Frames",
                        "Dataset %1 of %2 is compressed with the HDF5 filter %3 (%4), which is "
                        "not installed.")
                        .arg(path, fileName)
                        .arg(id)
                        .arg(QString::fromLatin1(name).trimmed().isEmpty()
                                 ? QStringLiteral("?")
                                 : QString::fromLatin1(name));
            return false;
        }
    }
    return true;
}

// HDF5 calls this before it follows an external link; a negative result makes the traversal fail,
// and with it the H5Dopen2 that led there.
herr_t refuseOtherFiles(const char*, const char*, const char*, const char*, unsigned*, hid_t,
                        void*)
{
    return -1;
}

// The most memory the chunks a frame crosses may take in the cache.
const double ChunkCacheBytes = 512.0 * 1024 * 1024;

// Chunks are decompressed once when the cache holds every chunk a frame crosses; HDF5's
// default of 1 MiB would decompress a chunk of several frames once per frame. A compressed
// chunk larger than the cache can hold would be decompressed again for every frame: refused.
bool accessFor(hid_t file, const QByteArray& path, int rank, const hsize_t* dims,
               Hdf5Handle& access, QString& error, const QString& fileName)
{
    access = Hdf5Frames::datasetAccess();
    Hdf5Handle probe(H5Dopen2(file, path.constData(), access));
    // Trouble with the probe, an unchunked layout or an unreadable chunk shape is no refusal: the
    // list is handed back as it is, without a cache size.
    if (!probe.valid())
        return true;
    Hdf5Handle create(H5Dget_create_plist(probe));
    if (H5Pget_layout(create) != H5D_CHUNKED)
        return true;
    hsize_t chunk[3] = {1, 1, 1};
    if (H5Pget_chunk(create, rank, chunk) != rank)
        return true;
    Hdf5Handle type(H5Dget_type(probe));
    // The size of one chunk after decompression, which is how the cache holds it: 10 × 512 × 512
    // samples of 2 bytes are 5,242,880 bytes, 5 MB in the message's unit.
    const double chunkBytes =
        double(H5Tget_size(type)) * chunk[0] * chunk[1] * (rank == 3 ? chunk[2] : 1);
    if (H5Pget_nfilters(create) > 0 && chunkBytes > ChunkCacheBytes) {
        error = QCoreApplication::translate(
                    "Hdf5Frames",
                    "Dataset %1 of %2 is stored in compressed chunks of %3 MB, more than the "
                    "%4 MB it can be read through; store it in smaller chunks.")
                    .arg(QString::fromUtf8(path), fileName)
                    .arg(std::ceil(chunkBytes / (1 << 20)))
                    .arg(ChunkCacheBytes / (1 << 20));
        return false;
    }
    // The chunks one frame touches, those cut by an edge counted whole: 2048 × 2000 pixels in
    // chunks of 512 × 512 need 4 × 4 = 16. The frame axis adds nothing, as a frame lies in one
    // layer of chunks. With one to spare, chunks of 5 MB ask for 17 × 5 = 85 MB.
    const double perFrame = std::ceil(double(dims[rank - 2]) / chunk[rank - 2]) *
                            std::ceil(double(dims[rank - 1]) / chunk[rank - 1]);
    const size_t bytes = size_t(std::min(ChunkCacheBytes, chunkBytes * (perFrame + 1)));
    // The size never goes below 1 MiB, however small the dataset. The weight 1.0 lets chunks that
    // have been read completely leave the cache first, which suits frames read in order.
    H5Pset_chunk_cache(access, 10007, std::max<size_t>(bytes, 1 << 20), 1.0);
    return true;
}
} // namespace

Hdf5Handle Hdf5Frames::datasetAccess()
{
    Hdf5Handle access(H5Pcreate(H5P_DATASET_ACCESS));
    H5Pset_elink_cb(access, refuseOtherFiles, nullptr);
    return access;
}

namespace {
enum class Step { Missing, Here, OtherFile };

// Walks path a link at a time: each step must be there, and in this file, before HDF5 may be
// asked about the next.
Step walk(hid_t file, const QString& path)
{
    Hdf5Handle::Quiet quiet;
    const QStringList steps = path.split(u'/', Qt::SkipEmptyParts);
    QByteArray at;
    for (const QString& step : steps) {
        at += '/' + step.toUtf8();
        if (H5Lexists(file, at.constData(), H5P_DEFAULT) <= 0)
            return Step::Missing;
        H5L_info_t info;
        if (H5Lget_info(file, at.constData(), &info, H5P_DEFAULT) < 0)
            return Step::Missing;
        // A soft link at the end of a path passes by its own presence, whether or not its target
        // is there; a dangling one comes to light when the dataset is opened.
        if (info.type != H5L_TYPE_HARD && info.type != H5L_TYPE_SOFT)
            return Step::OtherFile;
    }
    // An empty path or a bare / names the root, which is no dataset, and counts as missing.
    return steps.isEmpty() ? Step::Missing : Step::Here;
}
} // namespace

QString Hdf5Frames::otherFileRefused(const QString& path, const QString& fileName)
{
    return QCoreApplication::translate(
               "Hdf5Frames",
               "Dataset %1 of %2 is a link to another file; only the file's own datasets are read.")
        .arg(path, fileName);
}

bool Hdf5Frames::exists(hid_t file, const QString& path)
{
    return walk(file, path) == Step::Here;
}

bool Hdf5Frames::external(hid_t file, const QString& path)
{
    return walk(file, path) == Step::OtherFile;
}

std::unique_ptr<Hdf5Frames> Hdf5Frames::open(hid_t file, const QString& fileName,
                                             const QString& path, Role role, QString& error)
{
    Hdf5Handle::Quiet quiet;
    std::unique_ptr<Hdf5Frames> f(new Hdf5Frames);
    f->fileName = fileName;
    f->path = path;
    const QByteArray p = path.toUtf8();
    // Asked before exists, which is false for such a link too, so that the message names the link
    // instead of a missing dataset.
    if (external(file, path)) {
        error = otherFileRefused(path, fileName);
        return nullptr;
    }
    if (exists(file, path))
        f->dataset = Hdf5Handle(H5Dopen2(file, p.constData(), datasetAccess()));
    if (!f->dataset.valid()) {
        error =
            QCoreApplication::translate("Hdf5Frames", "%1 has no dataset %2.").arg(fileName, path);
        return nullptr;
    }
    f->space = Hdf5Handle(H5Dget_space(f->dataset));
    f->rank = H5Sget_simple_extent_ndims(f->space);
    if (f->rank < 0) {
        error =
            QCoreApplication::translate("Hdf5Frames", "%1 is truncated or damaged (dataset %2).")
                .arg(fileName, path);
        return nullptr;
    }
    const bool rankOk = f->rank == 3 || (role == Role::Reference && f->rank == 2);
    if (!rankOk) {
        error = role == Role::Stack
                    ? QCoreApplication::translate(
                          "Hdf5Frames",
                          "Dataset %1 of %2 has rank %3; a stack needs rank 3 (energy, row, "
                          "column).")
                          .arg(path, fileName)
                          .arg(f->rank)
                    : QCoreApplication::translate(
                          "Hdf5Frames",
                          "Dataset %1 of %2 has rank %3; a flat or dark needs rank 2 (one "
                          "image) or 3 (images, row, column).")
                          .arg(path, fileName)
                          .arg(f->rank);
        return nullptr;
    }
    hsize_t dims[3] = {1, 1, 1};
    // A single image fills only the last two places and keeps dims[0] at 1: 1024 rows × 2048
    // columns become {1, 1024, 2048}, so the checks below need no case for rank 2.
    H5Sget_simple_extent_dims(f->space, f->rank == 3 ? dims : dims + 1, nullptr);
    Hdf5Handle type(H5Dget_type(f->dataset));
    if (!sampleOf(type, f->sample, f->memoryType)) {
        error = QCoreApplication::translate("Hdf5Frames",
                                            "Dataset %1 of %2 holds no numbers that can be read.")
                    .arg(path, fileName);
        return nullptr;
    }
    if (dims[0] == 0 || dims[1] == 0 || dims[2] == 0) {
        error = QCoreApplication::translate("Hdf5Frames", "Dataset %1 of %2 holds no images.")
                    .arg(path, fileName);
        return nullptr;
    }
    // Multiplied as doubles, since the product of two sizes from the file could overflow 64 bits
    // and pass as small.
    if (double(dims[1]) * double(dims[2]) > double(ImageStack::MaxPixels)) {
        error = QCoreApplication::translate(
                    "Hdf5Frames",
                    "Dataset %1 of %2 holds images of %3 x %4 pixels, more than the %5 pixels a "
                    "map may have.")
                    .arg(path, fileName)
                    .arg(dims[2])
                    .arg(dims[1])
                    .arg(ImageStack::MaxPixels);
        return nullptr;
    }
    if (dims[0] > hsize_t(INT_MAX)) {
        error = QCoreApplication::translate("Hdf5Frames",
                                            "Dataset %1 of %2 holds more images than can be read.")
                    .arg(path, fileName);
        return nullptr;
    }
    // Checked here so that the filter is named; a later H5Dread would fail with only the message
    // about a damaged file.
    if (!filtersThere(f->dataset, path, fileName, error))
        return nullptr;
    f->n = int(dims[0]);
    f->h = int(dims[1]);
    f->w = int(dims[2]);
    if (f->rank == 3) {
        Hdf5Handle access;
        if (!accessFor(file, p, 3, dims, access, error, fileName))
            return nullptr;
        Hdf5Handle cached(H5Dopen2(file, p.constData(), access));
        if (cached.valid())
            f->dataset = std::move(cached);
    }
    return f;
}

bool Hdf5Frames::read(int k, double* dst, QString& error)
{
    return readRows(k, 0, h, dst, error);
}

bool Hdf5Frames::readRows(int k, int top, int rows, double* dst, QString& error)
{
    buffer.resize(size_t(w) * size_t(rows) * size_t(bytes(sample)));
    if (!readRowsRaw(k, top, rows, buffer.data(), error))
        return false;
    convertFlipped(sample, buffer.data(), w, rows, dst);
    return true;
}

// k, top and rows are not checked here: a selection beyond the dataset's extent makes H5Dread fail
// and ends in the message about a damaged file. For rank 2, k is left out altogether. dst needs
// room for width × rows samples of the file's sample size.
bool Hdf5Frames::readRowsRaw(int k, int top, int rows, void* dst, QString& error)
{
    Hdf5Handle::Quiet quiet;
    const hsize_t band = hsize_t(w) * hsize_t(rows);
    // Memory may be one flat run because HDF5 pairs the selected elements in row-major order and
    // asks only that the counts agree.
    Hdf5Handle memory(H5Screate_simple(1, &band, nullptr));
    // A frame's rows: the frame index leads in a stack, a single image has none.
    const hsize_t start[3] = {hsize_t(k), hsize_t(top), 0};
    const hsize_t size[3] = {1, hsize_t(rows), hsize_t(w)};
    // Rank 2 drops the leading entry: start {k, top, 0} is passed as {top, 0} and size {1, rows,
    // w} as {rows, w}.
    const int skip = rank == 3 ? 0 : 1;
    herr_t status =
        H5Sselect_hyperslab(space, H5S_SELECT_SET, start + skip, nullptr, size + skip, nullptr);
    if (status >= 0)
        status = H5Dread(dataset, memoryType, memory, space, H5P_DEFAULT, dst);
    if (status < 0) {
        error =
            QCoreApplication::translate("Hdf5Frames", "%1 is truncated or damaged (dataset %2).")
                .arg(fileName, path);
        return false;
    }
    return true;
}
