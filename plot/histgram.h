#pragma once

#include "calc/histogramcounts.h"

#include <QList>
#include <QObject>
#include <QString>

class QAbstractButton;
class QLineEdit;

// A histogram whose range and bin count come from line edits of its owner; the counting is
// HistogramCounts'.
//
// The owner sets the four widget pointers after construction. The counts are public for
// reading (the drawing reads from, width, counts, below, above, maxCount); each also has a
// getter.
class Histgram : public QObject, public HistogramCounts
{
    Q_OBJECT

public:
    explicit Histgram(QObject* parent = nullptr);

    // Reads the edits (a missing edit or an unreadable text counts as 0, a missing button as
    // unchecked) and clears the counts.
    void prepare();
    // The range and bin count of prepare(), as the edits give them now.
    double editFrom() const;
    double editTo() const;
    double editBins() const;
    bool editAuto() const;

    QLineEdit* getFromEdit() const { return fromEdit; }
    QLineEdit* getToEdit() const { return toEdit; }
    QLineEdit* getBinsEdit() const { return binsEdit; }
    QAbstractButton* getAutoButton() const { return autoButton; }
    double getFrom() const { return from; }
    double getTo() const { return to; }
    double getWidth() const { return width; }
    int getBins() const { return bins; }
    bool getAutoRange() const { return autoRange; }
    int getMaxCount() const { return maxCount; }
    const QList<int>& getCounts() const { return counts; }
    int getBelow() const { return below; }
    int getAbove() const { return above; }

    QLineEdit* fromEdit = nullptr;         // centre of the first bin (not owned)
    QLineEdit* toEdit = nullptr;           // centre of the last bin (not owned)
    QLineEdit* binsEdit = nullptr;         // number of bins (not owned)
    QAbstractButton* autoButton = nullptr; // range chosen automatically (not owned)
};
