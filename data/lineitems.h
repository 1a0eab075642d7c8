#pragma once

#include <QStringList>

// How the readers see a line of a text file: reduced with QString::simplified and split at runs
// of white space, empty parts kept, so an empty line gives one empty item.
QStringList lineItems(const QString& line);

// The number QString::toDouble gives for the Latin-1 text [begin, end), 0 when it is not one.
// Plain decimal numbers are converted directly; anything else is handed to QString::toDouble,
// so the result is always the same as there.
double asciiToDouble(const char* begin, const char* end);
