#include "stack/hdf5mapwriter.h"

#include "stack/hdf5handle.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace {
Hdf5Handle utf8Strings()
{
    Hdf5Handle type(H5Tcopy(H5T_C_S1));
    H5Tset_size(type, H5T_VARIABLE);
    H5Tset_cset(type, H5T_CSET_UTF8);
    return type;
}

bool stringAttribute(hid_t object, const QString& name, const QString& value)
{
    const Hdf5Handle type = utf8Strings();
    Hdf5Handle space(H5Screate(H5S_SCALAR));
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
    Hdf5Handle d(
        H5Dcreate2(group, name, H5T_IEEE_F64LE, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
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
    for (const QByteArray& b : bytes)
        texts.push_back(b.constData());
    const Hdf5Handle type = utf8Strings();
    Hdf5Handle space(H5Screate_simple(1, &n, nullptr));
    Hdf5Handle d(H5Dcreate2(group, name, type, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    return d.valid() &&
           (n == 0 || H5Dwrite(d, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, texts.data()) >= 0);
}

bool map(hid_t group, const MapView& m)
{
    if (m.width <= 0 || m.height <= 0 || m.values == nullptr)
        return false;
    QString name = m.name;
    name.replace(u'/', u'_');
    const hsize_t dims[2] = {hsize_t(m.height), hsize_t(m.width)};
    Hdf5Handle space(H5Screate_simple(2, dims, nullptr));
    Hdf5Handle d(H5Dcreate2(group, name.toUtf8().constData(), H5T_IEEE_F32LE, space, H5P_DEFAULT,
                            H5P_DEFAULT, H5P_DEFAULT));
    if (!d.valid())
        return false;
    // Row by row, top row first.
    std::vector<float> row(size_t(m.width));
    const hsize_t one[2] = {1, hsize_t(m.width)};
    Hdf5Handle memory(H5Screate_simple(2, one, nullptr));
    for (int r = 0; r < m.height; ++r) {
        const int y = m.height - 1 - r;
        for (int x = 0; x < m.width; ++x)
            row[size_t(x)] = static_cast<float>(m.at(x, y));
        const hsize_t start[2] = {hsize_t(r), 0};
        if (H5Sselect_hyperslab(space, H5S_SELECT_SET, start, nullptr, one, nullptr) < 0 ||
            H5Dwrite(d, H5T_NATIVE_FLOAT, memory, space, H5P_DEFAULT, row.data()) < 0)
            return false;
    }
    return true;
}

bool writeFile(hid_t file, const QList<MapView>& maps, const MapSetInfo& info)
{
    Hdf5Handle mapGroup(H5Gcreate2(file, "maps", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    if (!mapGroup.valid())
        return false;
    for (const MapView& m : maps) {
        if (!map(mapGroup, m))
            return false;
    }
    std::vector<double> energies(info.energies.begin(), info.energies.end());
    if (!numbers(file, "energies", energies))
        return false;
    {
        Hdf5Handle d(H5Dopen2(file, "energies", H5P_DEFAULT));
        if (!stringAttribute(d, QStringLiteral("units"), QStringLiteral("eV")))
            return false;
    }
    Hdf5Handle refs(H5Gcreate2(file, "references", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    QStringList files;
    std::vector<double> valences;
    for (const MapSetInfo::Reference& r : info.references) {
        files.append(r.file);
        valences.push_back(r.valence);
    }
    if (!refs.valid() || !strings(refs, "files", files) || !numbers(refs, "valences", valences))
        return false;
    Hdf5Handle settings(H5Gcreate2(file, "settings", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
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
        Hdf5Handle file(H5Fcreate(name.constData(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT));
        ok = file.valid() && writeFile(file, maps, info);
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
