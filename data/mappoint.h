#pragma once

#include <QList>

// One pixel of a map.
struct MapPoint
{
    double x = 0.0;      // horizontal coordinate as read (column index for 2dData maps)
    double y = 0.0;      // vertical coordinate as read (row index for 2dData maps)
    double it = 0.0;     // transmitted intensity, or the absorbance itself when i0 is 0
    double i0 = 0.0;     // incident intensity; 0: it holds the absorbance
    QList<double> extra; // further values per pixel (the results of the result map)
};
Q_DECLARE_TYPEINFO(MapPoint, Q_RELOCATABLE_TYPE);
