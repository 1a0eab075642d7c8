/*
 * Reads attributes, datasets and PNG pixels into plain values that tests can compare. The HDF5
 * helpers work on a handle the caller opened and must close, and they close the handles they open
 * themselves. Something that cannot be opened is reported through the result: a marker string,
 * NaN, an empty container or false.
 */
#pragma once

// Result images read back with the field's own libraries (HDF5, libpng), independently of the
// program's writers.

#include "stack/colortable.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <hdf5.h>
#include <png.h>

#include <cstring>
#include <limits>
#include <vector>

namespace readback {

// An HDF5 string attribute or dataset element, read back as the field's readers do.
inline QString readString(hid_t object, const char* attribute)
{
    const hid_t a = H5Aopen(object, attribute, H5P_DEFAULT);
    if (a < 0)
        return "<none>";
    const hid_t type = H5Tcopy(H5T_C_S1);
    // HDF5 does not convert fixed-length strings to variable-length ones, so an attribute stored
    // with a fixed length ends as <unreadable>.
    H5Tset_size(type, H5T_VARIABLE);
    H5Tset_cset(type, H5T_CSET_UTF8);
    char* text = nullptr;
    QString s = "<unreadable>";
    if (H5Aread(a, type, &text) >= 0 && text != nullptr) {
        s = QString::fromUtf8(text);
        // HDF5 allocated the text, so its own allocator must free it.
        H5free_memory(text);
    }
    H5Tclose(type);
    H5Aclose(a);
    return s;
}

inline double readNumber(hid_t object, const char* attribute)
{
    const hid_t a = H5Aopen(object, attribute, H5P_DEFAULT);
    // NaN equals nothing, so a missing attribute cannot pass an exact comparison.
    double v = std::numeric_limits<double>::quiet_NaN();
    if (a >= 0) {
        H5Aread(a, H5T_NATIVE_DOUBLE, &v);
        H5Aclose(a);
    }
    return v;
}

// Values come flattened in row-major order, the last dimension running fastest.
inline std::vector<double> readDoubles(hid_t file, const char* path)
{
    const hid_t d = H5Dopen2(file, path, H5P_DEFAULT);
    std::vector<double> v;
    if (d >= 0) {
        const hid_t space = H5Dget_space(d);
        v.resize(size_t(H5Sget_simple_extent_npoints(space)));
        if (!v.empty())
            H5Dread(d, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, v.data());
        H5Sclose(space);
        H5Dclose(d);
    }
    return v;
}

inline QStringList readStrings(hid_t file, const char* path)
{
    const hid_t d = H5Dopen2(file, path, H5P_DEFAULT);
    QStringList out;
    if (d < 0)
        return out;
    const hid_t space = H5Dget_space(d);
    std::vector<char*> texts(size_t(H5Sget_simple_extent_npoints(space)), nullptr);
    const hid_t type = H5Tcopy(H5T_C_S1);
    H5Tset_size(type, H5T_VARIABLE);
    H5Tset_cset(type, H5T_CSET_UTF8);
    if (!texts.empty() && H5Dread(d, type, H5S_ALL, H5S_ALL, H5P_DEFAULT, texts.data()) >= 0) {
        for (char* t : texts)
            out.append(QString::fromUtf8(t));
        // Frees the strings HDF5 allocated; it needs type and space, so it precedes their closing.
        H5Dvlen_reclaim(type, space, H5P_DEFAULT, texts.data());
    }
    H5Tclose(type);
    H5Sclose(space);
    H5Dclose(d);
    return out;
}

// A PNG read back with libpng as 8-bit RGB.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<png_byte> rgb;

    Rgb at(int x, int y) const
    {
        // Rows are packed without padding: at width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 3
        // = 27. x and y must lie inside the picture.
        const png_byte* p = rgb.data() + (size_t(y) * width + x) * 3;
        return {p[0], p[1], p[2]};
    }
};

inline bool readPng(const QString& path, Picture& picture)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, QFile::encodeName(path).constData()))
        return false;
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it.
    image.format = PNG_FORMAT_RGB;
    picture.width = int(image.width);
    picture.height = int(image.height);
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

} // namespace readback
