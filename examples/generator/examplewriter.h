#pragma once

#include <QString>
#include <QStringList>

// Writes the whole example data set into dir (which must exist): the four reference spectra,
// the target spectrum, the six energy-point maps as text maps and as 2dData files, and the true
// valence and amount maps. Returns false, naming the file in error, when a file can't be
// written; written lists the file names in the order they were written.
bool writeExampleSet(const QString& dir, QStringList& written, QString& error);
