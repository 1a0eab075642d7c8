/*
 * Finds where an HDF5 file keeps its stack, energies, flat and dark, and reads the energies. A
 * successful open comes first: it sets the file and the paths that the reading methods use. It
 * tries the fixed paths of two layouts before it walks the file's links for an NXdata group, and
 * then lays the caller's paths over the result. Frames are left to Hdf5Frames, which gets the open
 * file.
 */
#include "stack/hdf5stackfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <vector>

namespace {
// The value of a string attribute (fixed or variable length), empty when it is not one.
QString stringAttribute(hid_t object, const char* name)
{
    if (H5Aexists(object, name) <= 0)
        return {};
    Hdf5Handle attribute(H5Aopen(object, name, H5P_DEFAULT));
    Hdf5Handle type(H5Aget_type(attribute));
    Hdf5Handle space(H5Aget_space(attribute));
    if (!type.valid() || H5Tget_class(type) != H5T_STRING ||
        H5Sget_simple_extent_npoints(space) != 1)
        return {};
    // For a variable-length string the library allocates the text and hands back a pointer, so it
    // must be released with H5free_memory once copied.
    if (H5Tis_variable_str(type) > 0) {
        Hdf5Handle memory(H5Tcopy(H5T_C_S1));
        H5Tset_size(memory, H5T_VARIABLE);
        H5Tset_cset(memory, H5Tget_cset(type));
        char* text = nullptr;
        if (H5Aread(attribute, memory, &text) < 0 || text == nullptr)
            return {};
        const QString s = QString::fromUtf8(text);
        H5free_memory(text);
        return s;
    }
    // A fixed-length string may fill its whole size without a terminator. The extra byte makes
    // room for one: "NXdata" stored in 6 bytes is read into 7, and no letter is cut off.
    const size_t size = H5Tget_size(type);
    std::vector<char> text(size + 1, '\0');
    Hdf5Handle memory(H5Tcopy(H5T_C_S1));
    H5Tset_size(memory, size + 1);
    H5Tset_strpad(memory, H5T_STR_NULLTERM);
    if (H5Aread(attribute, memory, text.data()) < 0)
        return {};
    return QString::fromUtf8(text.data());
}

struct NXdataSearch
{
    QString found;
};

// H5Lvisit calls this for the links below the root, with name relative to the root, such as
// "entry/data". Returning 0 moves on to the next link, so an object that can't be opened doesn't
// end the search; returning 1 ends the walk and keeps the first match.
herr_t visitLink(hid_t group, const char* name, const H5L_info_t* info, void* data)
{
    // Soft and external links are passed over: their targets may be missing or lie in another
    // file.
    if (info->type != H5L_TYPE_HARD)
        return 0;
    Hdf5Handle object(H5Oopen(group, name, H5P_DEFAULT));
    if (!object.valid() || H5Iget_type(object) != H5I_GROUP)
        return 0;
    if (stringAttribute(object, "NX_class") != QLatin1String("NXdata"))
        return 0;
    if (H5Lexists(object, "data", H5P_DEFAULT) <= 0 ||
        H5Lexists(object, "energy", H5P_DEFAULT) <= 0)
        return 0;
    static_cast<NXdataSearch*>(data)->found = QStringLiteral("/") + QString::fromUtf8(name);
    return 1; // found: stop
}
} // namespace

bool Hdf5StackFile::isHdf5(const QString& path)
{
    Hdf5Handle::Quiet quiet;
    return H5Fis_hdf5(QFile::encodeName(path).constData()) > 0;
}

bool Hdf5StackFile::open(const QString& path, const Paths& given, QString& error)
{
    Hdf5Handle::Quiet quiet;
    fileName = QFileInfo(path).fileName();
    file = Hdf5Handle(H5Fopen(QFile::encodeName(path).constData(), H5F_ACC_RDONLY, H5P_DEFAULT));
    if (!file.valid()) {
        error = QCoreApplication::translate("Hdf5StackFile", "%1 is truncated or damaged.")
                    .arg(fileName);
        return false;
    }
    where = {};
    // The lambdas read the member file, so they are of use only after it has been opened above.
    const auto has = [this](const char* p) {
        return Hdf5Frames::exists(file, QLatin1String(p));
    };
    const auto ifThere = [&has](const char* p) {
        return has(p) ? QString::fromLatin1(p) : QString();
    };
    // A given stack path settles the layout; where is still empty then, so energy, flat and dark
    // stay empty unless they are given too. Otherwise the first layout that matches wins, even if
    // the file would also fit a later one.
    if (!given.stack.isEmpty()) {
        found = Layout::Paths;
    } else if (has("/exchange/data") && has("/exchange/energy")) {
        found = Layout::DataExchange;
        where = {QStringLiteral("/exchange/data"), QStringLiteral("/exchange/energy"),
                 ifThere("/exchange/data_white"), ifThere("/exchange/data_dark")};
    } else if (has("/img_xanes") && has("/X_eng")) {
        found = Layout::ImgXanes;
        where = {QStringLiteral("/img_xanes"), QStringLiteral("/X_eng"), ifThere("/img_bkg"),
                 ifThere("/img_dark")};
    } else if (const QString group = findNXdata(); !group.isEmpty()) {
        found = Layout::NeXus;
        where = {group + QStringLiteral("/data"), group + QStringLiteral("/energy"), {}, {}};
    } else {
        error = QCoreApplication::translate(
                    "Hdf5StackFile",
                    "%1 holds no stack in a known layout (Data Exchange, /img_xanes, NeXus "
                    "NXdata); give the path of its stack dataset.")
                    .arg(fileName);
        file.reset();
        return false;
    }
    // Each path is replaced on its own: with only a flat given for a Data Exchange file, the
    // stack, energies and dark found above stay as they are.
    for (auto [mine, theirs] : {std::pair{&where.stack, &given.stack},
                                {&where.energy, &given.energy},
                                {&where.flat, &given.flat},
                                {&where.dark, &given.dark}}) {
        if (!theirs->isEmpty())
            *mine = *theirs;
    }
    return true;
}

std::unique_ptr<Hdf5Frames> Hdf5StackFile::frames(const QString& dataset, Hdf5Frames::Role role,
                                                  QString& error) const
{
    return Hdf5Frames::open(file, fileName, dataset, role, error);
}

bool Hdf5StackFile::holdsExposures(const QString& dataset) const
{
    const QByteArray path = dataset.toUtf8();
    // H5Lexists returns a negative value when a group on the way to the dataset is missing, which
    // counts as absent here.
    if (dataset.isEmpty() || H5Lexists(file, path.constData(), H5P_DEFAULT) <= 0)
        return false;
    Hdf5Handle object(H5Oopen(file, path.constData(), H5P_DEFAULT));
    if (!object.valid())
        return false;
    // "exposure:y:x" splits into "exposure", "y" and "x", and the first part is compared without
    // regard to case. A missing attribute gives an empty first part and so false.
    const QString axes = stringAttribute(object, "axes");
    return axes.split(QRegularExpression(QStringLiteral("[:,; ]"))).value(0).trimmed().compare(
               QLatin1String("exposure"), Qt::CaseInsensitive) == 0;
}

bool Hdf5StackFile::readEnergies(QList<double>& energies, QString& error) const
{
    Hdf5Handle::Quiet quiet;
    if (!Hdf5Frames::exists(file, where.energy)) {
        error = QCoreApplication::translate("Hdf5StackFile", "%1 has no dataset %2.")
                    .arg(fileName, where.energy);
        return false;
    }
    Hdf5Handle dataset(H5Dopen2(file, where.energy.toUtf8().constData(), H5P_DEFAULT));
    Hdf5Handle space(H5Dget_space(dataset));
    Hdf5Handle type(H5Dget_type(dataset));
    const int rank = H5Sget_simple_extent_ndims(space);
    // This must come before the dimensions are read: H5Sget_simple_extent_dims writes one value
    // per dimension, and n has room for one. A negative rank, from a failed call, is refused as
    // well.
    if (rank != 1) {
        error = QCoreApplication::translate("Hdf5StackFile",
                                            "Dataset %1 of %2 has rank %3; energies need rank 1.")
                    .arg(where.energy, fileName)
                    .arg(rank);
        return false;
    }
    const H5T_class_t c = H5Tget_class(type);
    if (c != H5T_INTEGER && c != H5T_FLOAT) {
        error = QCoreApplication::translate("Hdf5StackFile",
                                            "Dataset %1 of %2 holds no numbers that can be read.")
                    .arg(where.energy, fileName);
        return false;
    }
    hsize_t n = 0;
    H5Sget_simple_extent_dims(space, &n, nullptr);
    // The library converts the file's integers or floats to double. An empty dataset skips the
    // read and gives an empty list; energies is assigned only on success, so a failure leaves the
    // caller's list as it was.
    QList<double> e(qsizetype(n), 0.0);
    if (n > 0 && H5Dread(dataset, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, e.data()) < 0) {
        error =
            QCoreApplication::translate("Hdf5StackFile", "%1 is truncated or damaged (dataset %2).")
                .arg(fileName, where.energy);
        return false;
    }
    energies = e;
    return true;
}

QString Hdf5StackFile::findNXdata() const
{
    NXdataSearch search;
    H5Lvisit(file, H5_INDEX_NAME, H5_ITER_INC, visitLink, &search);
    return search.found;
}
