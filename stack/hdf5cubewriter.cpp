/*
 * Writes a cube of float values and its energies as two datasets of a new HDF5 file. Each step
 * runs only if the file could be created, and the outcomes are gathered in ok, which decides at
 * the end between success and removing the file.
 */
#include "stack/hdf5cubewriter.h"

#include "stack/hdf5handle.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

// Without creation times, so that the same values give the same bytes.
Hdf5Handle untimed(hid_t creationClass)
{
    Hdf5Handle list(H5Pcreate(creationClass));
    H5Pset_obj_track_times(list, false);
    return list;
}

} // namespace

bool Hdf5CubeWriter::write(const QString& path, const std::vector<double>& energies, int width,
                           int height, const std::vector<float>& values, QString& error)
{
    Hdf5Handle::Quiet quiet;
    const QByteArray name = QFile::encodeName(path);
    // The energy varies slowest: pixel (row r, column c) of energy k is values[(k · height + r) ·
    // width + c].
    const hsize_t dims[3] = {hsize_t(energies.size()), hsize_t(height), hsize_t(width)};
    // H5Dwrite reads as many values as the dataspace has, so a shorter vector would be read past
    // its end.
    bool ok = values.size() == dims[0] * dims[1] * dims[2] && !energies.empty();
    if (ok) {
        Hdf5Handle file(
            H5Fcreate(name.constData(), H5F_ACC_TRUNC, untimed(H5P_FILE_CREATE), H5P_DEFAULT));
        ok = file.valid();
        if (ok) {
            Hdf5Handle space(H5Screate_simple(3, dims, nullptr));
            Hdf5Handle d(H5Dcreate2(file, "normalised", H5T_IEEE_F32LE, space, H5P_DEFAULT,
                                    untimed(H5P_DATASET_CREATE), H5P_DEFAULT));
            ok = d.valid() &&
                 H5Dwrite(d, H5T_NATIVE_FLOAT, H5S_ALL, H5S_ALL, H5P_DEFAULT, values.data()) >= 0;
            // With rank 1 only dims[0], the number of energies, is used.
            Hdf5Handle eSpace(H5Screate_simple(1, dims, nullptr));
            Hdf5Handle e(H5Dcreate2(file, "energies", H5T_IEEE_F64LE, eSpace, H5P_DEFAULT,
                                    untimed(H5P_DATASET_CREATE), H5P_DEFAULT));
            ok = ok && e.valid() &&
                 H5Dwrite(e, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, energies.data()) >=
                     0;
        }
        // HDF5 may hold data back in its buffers; flushing here lets a failure to write it out
        // show in ok.
        if (file.valid() && H5Fflush(file, H5F_SCOPE_LOCAL) < 0)
            ok = false;
    }
    if (!ok) {
        // The handles have gone out of scope by now, and no half-written file is left under path.
        QFile::remove(path);
        error = QCoreApplication::translate("Hdf5MapWriter", "%1 can't be written.")
                    .arg(QFileInfo(path).fileName());
    }
    return ok;
}
