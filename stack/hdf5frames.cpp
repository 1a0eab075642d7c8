#include "stack/hdf5frames.h"

#include "stack/imagestack.h"

#include <QCoreApplication>

#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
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

// Chunks are decompressed once when the cache holds every chunk a frame crosses; HDF5's
// default of 1 MiB would decompress a chunk of several frames once per frame.
Hdf5Handle accessFor(hid_t file, const QByteArray& path, int rank, const hsize_t* dims)
{
    Hdf5Handle access(H5Pcreate(H5P_DATASET_ACCESS));
    Hdf5Handle probe(H5Dopen2(file, path.constData(), H5P_DEFAULT));
    if (!probe.valid())
        return access;
    Hdf5Handle create(H5Dget_create_plist(probe));
    if (H5Pget_layout(create) != H5D_CHUNKED)
        return access;
    hsize_t chunk[3] = {1, 1, 1};
    if (H5Pget_chunk(create, rank, chunk) != rank)
        return access;
    Hdf5Handle type(H5Dget_type(probe));
    const double chunkBytes =
        double(H5Tget_size(type)) * chunk[0] * chunk[1] * (rank == 3 ? chunk[2] : 1);
    const double perFrame = std::ceil(double(dims[rank - 2]) / chunk[rank - 2]) *
                            std::ceil(double(dims[rank - 1]) / chunk[rank - 1]);
    const double maxBytes = 512.0 * 1024 * 1024;
    const size_t bytes = size_t(std::min(maxBytes, chunkBytes * (perFrame + 1)));
    H5Pset_chunk_cache(access, 10007, std::max<size_t>(bytes, 1 << 20), 1.0);
    return access;
}
} // namespace

bool Hdf5Frames::exists(hid_t file, const QString& path)
{
    Hdf5Handle::Quiet quiet;
    const QStringList steps = path.split(u'/', Qt::SkipEmptyParts);
    QByteArray at;
    for (const QString& step : steps) {
        // Each step must be there before HDF5 may be asked about the next.
        at += '/' + step.toUtf8();
        if (H5Lexists(file, at.constData(), H5P_DEFAULT) <= 0)
            return false;
    }
    return !steps.isEmpty();
}

std::unique_ptr<Hdf5Frames> Hdf5Frames::open(hid_t file, const QString& fileName,
                                             const QString& path, Role role, QString& error)
{
    Hdf5Handle::Quiet quiet;
    std::unique_ptr<Hdf5Frames> f(new Hdf5Frames);
    f->fileName = fileName;
    f->path = path;
    const QByteArray p = path.toUtf8();
    if (exists(file, path))
        f->dataset = Hdf5Handle(H5Dopen2(file, p.constData(), H5P_DEFAULT));
    if (!f->dataset.valid()) {
        error =
            QCoreApplication::translate("Hdf5Frames", "%1 has no dataset %2.").arg(fileName, path);
        return nullptr;
    }
    f->space = Hdf5Handle(H5Dget_space(f->dataset));
    f->rank = H5Sget_simple_extent_ndims(f->space);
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
    f->n = int(dims[0]);
    f->h = int(dims[1]);
    f->w = int(dims[2]);
    if (f->rank == 3) {
        Hdf5Handle access = accessFor(file, p, 3, dims);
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
    Hdf5Handle::Quiet quiet;
    const hsize_t band = hsize_t(w) * hsize_t(rows);
    buffer.resize(size_t(band) * size_t(bytes(sample)));
    Hdf5Handle memory(H5Screate_simple(1, &band, nullptr));
    // A frame's rows: the frame index leads in a stack, a single image has none.
    const hsize_t start[3] = {hsize_t(k), hsize_t(top), 0};
    const hsize_t size[3] = {1, hsize_t(rows), hsize_t(w)};
    const int skip = rank == 3 ? 0 : 1;
    herr_t status =
        H5Sselect_hyperslab(space, H5S_SELECT_SET, start + skip, nullptr, size + skip, nullptr);
    if (status >= 0)
        status = H5Dread(dataset, memoryType, memory, space, H5P_DEFAULT, buffer.data());
    if (status < 0) {
        error =
            QCoreApplication::translate("Hdf5Frames", "%1 is truncated or damaged (dataset %2).")
                .arg(fileName, path);
        return false;
    }
    convertFlipped(sample, buffer.data(), w, rows, dst);
    return true;
}
