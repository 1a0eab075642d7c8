#pragma once

#include <QString>
#include <QStringList>

// Writes the example sample as a beamline would hand it out: sample.tif, a multi-page 16-bit
// TIFF of transmitted counts at 24 energies, sample_flat.tif and sample_dark.tif (the beam
// without the sample and the detector without beam) and sample.txt, the energies in keV; and
// sample.h5, the same in the Data Exchange layout of HDF5. The absorbance
// −ln((I − dark)/(flat − dark)) of every pixel is the example model's mu*t with its noise; the
// images' top row is the row the text maps number 63, so that a map of the stack lies as the
// example maps do in the map panels.
bool writeExampleStack(const QString& dir, QStringList& written, QString& error);
