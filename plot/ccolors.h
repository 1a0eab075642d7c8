#pragma once

#include <QColor>
#include <QList>
#include <QObject>

// The list of distinct colours for the curves and points of different data sets: 15 base
// colours repeated three times, extended by mixing neighbours when more are asked for.
class CColors : public QObject
{
    Q_OBJECT

public:
    explicit CColors(int minCount = 40, QObject* parent = nullptr);

    // Entry i; an invalid colour (painted as black) outside the list.
    QColor color(int i) const;
    int size() const { return palette.size(); }

    QList<QColor> palette;
};
