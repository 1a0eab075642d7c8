#pragma once

#include <QString>

#include <vector>

// A stack of images as one HDF5 file: the float32 dataset /normalised of energies × rows ×
// columns, row 0 the images' top row, and /energies (eV, float64).
class Hdf5CubeWriter
{
public:
    // values: energies.size() × height × width, in that order. False, with a message and no
    // file left, when it cannot be written.
    static bool write(const QString& path, const std::vector<double>& energies, int width,
                      int height, const std::vector<float>& values, QString& error);
};
