#pragma once

#include <QString>

// Takes the first blank-separated or double-quoted item off line into item and returns the rest
// of the line, to be fed back in for the next item. item is always assigned.
QString takeItem(const QString& line, QString& item);
