/*
 * Writes a set of maps with their energies, references and settings into a new HDF5 file. write
 * creates the file and hands it to writeFile, which fills it group by group through small helpers
 * that return false on failure; the first false ends the work, and write then removes the file and
 * sets the message. The maps are first created as datasets and then filled together, one band of
 * rows at a time through one shared block, with the rows turned so that row 0 is the top.
 */
#include "stack/hdf5mapwriter.h"

#include "stack/hdf5handle.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace {

// Objects without creation times: the same maps give the same bytes, whenever written.
Hdf5Handle untimed(hid_t creationClass)
{
    Hdf5Handle list(H5Pcreate(creationClass));
    H5Pset_obj_track_times(list, false);
    return list;
}

Hdf5Handle utf8Strings()
{
    // With H5T_VARIABLE HDF5 takes each string as a char pointer, so writes pass the address of an
    // array of pointers and not the characters.
    Hdf5Handle type(H5Tcopy(H5T_C_S1));
    H5Tset_size(type, H5T_VARIABLE);
    H5Tset_cset(type, H5T_CSET_UTF8);
    return type;
}

bool stringAttribute(hid_t object, const QString& name, const QString& value)
{
    const Hdf5Handle type = utf8Strings();
    Hdf5Handle space(H5Screate(H5S_SCALAR));
    // Fails when the object already has an attribute of that name, so a setting listed twice makes
    // the whole write fail.
    Hdf5Handle a(
        H5Acreate2(object, name.toUtf8().constData(), type, space, H5P_DEFAULT, H5P_DEFAULT));
    const QByteArray bytes = value.toUtf8();
    const char* text = bytes.constData();
    return a.valid() && H5Awrite(a, type, &text) >= 0;
}

bool numberAttribute(hid_t object, const QString& name, double value)
{
    Hdf5Handle space(H5Screate(H5S_SCALAR));
    Hdf5Handle a(H5Acreate2(object, name.toUtf8().constData(), H5T_IEEE_F64LE, space, H5P_DEFAULT,
                            H5P_DEFAULT));
    return a.valid() && H5Awrite(a, H5T_NATIVE_DOUBLE, &value) >= 0;
}

bool numbers(hid_t group, const char* name, const std::vector<double>& values)
{
    const hsize_t n = values.size();
    Hdf5Handle space(H5Screate_simple(1, &n, nullptr));
    Hdf5Handle d(H5Dcreate2(group, name, H5T_IEEE_F64LE, space, H5P_DEFAULT,
                            untimed(H5P_DATASET_CREATE), H5P_DEFAULT));
    // An empty list still gives a dataset, of length 0, but nothing is written, as data() may then
    // be null.
    return d.valid() && (n == 0 || H5Dwrite(d, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT,
                                            values.data()) >= 0);
}

bool strings(hid_t group, const char* name, const QStringList& values)
{
    const hsize_t n = hsize_t(values.size());
    std::vector<QByteArray> bytes;
    std::vector<const char*> texts;
    for (const QString& v : values)
        bytes.push_back(v.toUtf8());
    // texts points into the arrays in bytes, which must stay as they are until H5Dwrite returns.
    for (const QByteArray& b : bytes)
        texts.push_back(b.constData());
    const Hdf5Handle type = utf8Strings();
    Hdf5Handle space(H5Screate_simple(1, &n, nullptr));
    Hdf5Handle d(H5Dcreate2(group, name, type, space, H5P_DEFAULT, untimed(H5P_DATASET_CREATE),
                            H5P_DEFAULT));
    return d.valid() &&
           (n == 0 || H5Dwrite(d, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, texts.data()) >= 0);
}

// A map's dataset while its rows are written.
struct MapDataset
{
    const MapView* map = nullptr;
    Hdf5Handle dataset;
    Hdf5Handle space;

    bool create(hid_t group)
    {
        // The width check also keeps writeFile, which divides by the width after this call, from
        // dividing by zero.
        if (map->width <= 0 || map->height <= 0 || map->values == nullptr)
            return false;
        QString name = map->name;
        // HDF5 would read a slash as a group path, so Fe/Mn becomes Fe_Mn. Two names that come out
        // equal make the second H5Dcreate2 fail, and with it the whole file.
        name.replace(u'/', u'_');
        const hsize_t dims[2] = {hsize_t(map->height), hsize_t(map->width)};
        space = Hdf5Handle(H5Screate_simple(2, dims, nullptr));
        dataset = Hdf5Handle(H5Dcreate2(group, name.toUtf8().constData(), H5T_IEEE_F32LE, space,
                                        H5P_DEFAULT, untimed(H5P_DATASET_CREATE), H5P_DEFAULT));
        return dataset.valid() &&
               (map->description.isEmpty() ||
                stringAttribute(dataset, QStringLiteral("description"), map->description));
    }

    // Rows top … top + n − 1 of the dataset, row 0 being the map's top row.
    bool write(int top, int n, std::vector<float>& block)
    {
        const int w = map->width;
        // The last band of a map may be short: at height 100, top = 96 with n = 32 leaves 4 rows.
        // A map lower than the tallest ends up with n ≤ 0 and is done.
        n = std::min(n, map->height - top);
        if (n <= 0)
            return true;
        block.resize(size_t(n) * size_t(w));
        for (int r = 0; r < n; ++r) {
            // The map counts y from the bottom: at height 100, dataset row 0 takes y = 99 and row
            // 99 takes y = 0.
            const int y = map->height - 1 - (top + r);
            float* out = block.data() + size_t(r) * size_t(w);
            for (int x = 0; x < w; ++x)
                out[x] = static_cast<float>(map->at(x, y));
        }
        const hsize_t start[2] = {hsize_t(top), 0};
        const hsize_t count[2] = {hsize_t(n), hsize_t(w)};
        Hdf5Handle memory(H5Screate_simple(2, count, nullptr));
        return H5Sselect_hyperslab(space, H5S_SELECT_SET, start, nullptr, count, nullptr) >= 0 &&
               H5Dwrite(dataset, H5T_NATIVE_FLOAT, memory, space, H5P_DEFAULT, block.data()) >= 0;
    }
};

bool writeFile(hid_t file, const QList<MapView>& maps, const MapSetInfo& info)
{
    Hdf5Handle mapGroup(
        H5Gcreate2(file, "maps", H5P_DEFAULT, untimed(H5P_GROUP_CREATE), H5P_DEFAULT));
    if (!mapGroup.valid())
        return false;
    // All maps a block of rows at a time: maps that are entries of one result list are then
    // read together instead of the whole list once for each map.
    std::vector<MapDataset> datasets(size_t(maps.size()));
    int height = 0;
    int rows = 1;
    for (int i = 0; i < maps.size(); ++i) {
        datasets[size_t(i)].map = &maps[i];
        if (!datasets[size_t(i)].create(mapGroup))
            return false;
        height = std::max(height, maps[i].height);
        // A band holds up to 16384 values of the narrowest map: widths 512 and 2048 give 32 and 8,
        // so 32 rows. A map wider than 16384 gives 0, and the start value of 1 keeps the loop
        // below moving.
        rows = std::max(rows, 16384 / maps[i].width);
    }
    std::vector<float> block;
    for (int top = 0; top < height; top += rows) {
        for (MapDataset& d : datasets) {
            if (!d.write(top, rows, block))
                return false;
        }
    }
    std::vector<double> energies(info.energies.begin(), info.energies.end());
    if (!numbers(file, "energies", energies))
        return false;
    {
        // numbers has closed its handle, so the dataset is opened again for its units.
        Hdf5Handle d(H5Dopen2(file, "energies", H5P_DEFAULT));
        if (!stringAttribute(d, QStringLiteral("units"), QStringLiteral("eV")))
            return false;
    }
    Hdf5Handle refs(
        H5Gcreate2(file, "references", H5P_DEFAULT, untimed(H5P_GROUP_CREATE), H5P_DEFAULT));
    QStringList files;
    std::vector<double> valences;
    for (const MapSetInfo::Reference& r : info.references) {
        // The two lists run in step: entry i of files and entry i of valences belong to one
        // reference.
        files.append(r.file);
        valences.push_back(r.valence);
    }
    if (!refs.valid() || !strings(refs, "files", files) || !numbers(refs, "valences", valences))
        return false;
    Hdf5Handle settings(
        H5Gcreate2(file, "settings", H5P_DEFAULT, untimed(H5P_GROUP_CREATE), H5P_DEFAULT));
    if (!settings.valid())
        return false;
    for (const auto& [name, value] : info.textSettings) {
        if (!stringAttribute(settings, name, value))
            return false;
    }
    for (const auto& [name, value] : info.numberSettings) {
        if (!numberAttribute(settings, name, value))
            return false;
    }
    if (!info.provenance.isEmpty()) {
        Hdf5Handle provenance(H5Gcreate2(file, "provenance", H5P_DEFAULT,
                                         untimed(H5P_GROUP_CREATE), H5P_DEFAULT));
        if (!provenance.valid())
            return false;
        for (const auto& [name, value] : info.provenance) {
            if (!stringAttribute(provenance, name, value))
                return false;
        }
    }
    return stringAttribute(file, QStringLiteral("program"), info.program) &&
           stringAttribute(file, QStringLiteral("method"), info.method);
}
} // namespace

bool Hdf5MapWriter::write(const QList<MapView>& maps, const MapSetInfo& info, const QString& path,
                          QString& error)
{
    Hdf5Handle::Quiet quiet;
    const QByteArray name = QFile::encodeName(path);
    bool ok = false;
    {
        // The enclosing block closes the file before a failed one is removed below.
        Hdf5Handle file(
            H5Fcreate(name.constData(), H5F_ACC_TRUNC, untimed(H5P_FILE_CREATE), H5P_DEFAULT));
        ok = file.valid() && writeFile(file, maps, info);
        // Closing happens in the handle's destructor, which drops the result, so the flush is
        // where a write error such as a full disk can be noticed.
        if (file.valid() && H5Fflush(file, H5F_SCOPE_LOCAL) < 0)
            ok = false;
    }
    if (!ok) {
        QFile::remove(path);
        error = QCoreApplication::translate("Hdf5MapWriter", "%1 can't be written.")
                    .arg(QFileInfo(path).fileName());
    }
    return ok;
}
