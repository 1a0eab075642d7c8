#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QAbstractButton;
class QLineEdit;

// A histogram whose range and bin count come from line edits of its owner.
//
// The from and to edits hold the centres of the first and the last bin, so bin k spans
// from + k·width … from + (k + 1)·width after prepare(). A bin count below 2 or above MaxBins
// gives an empty histogram (bins 0) that counts nothing until the edits change.
//
// The owner sets the four widget pointers after construction. The fields are public for
// reading (the drawing reads from, width, counts, below, above, maxCount); each also has a
// getter.
class Histgram : public QObject
{
    Q_OBJECT

public:
    // Largest bin count prepare() accepts: a typo such as 1e9 must not allocate gigabytes.
    static constexpr int MaxBins = 1000000;

    explicit Histgram(QObject* parent = nullptr);

    // Reads the edits (a missing edit or an unreadable text counts as 0, a missing button as
    // unchecked) and clears the counts.
    void prepare();
    // Counts one value: into its bin, below the first bin (also a value whose bin position is
    // not a number), or above the last bin. A value that is not a number (a pixel without a
    // result) counts nowhere. Inline: a map counts millions.
    void add(double v)
    {
        if (bins <= 0 || v != v)
            return; // an empty histogram counts nothing
        const double q = (v - from) / width;
        // floor(q) < 0 exactly when q < 0, floor(q) >= bins when q >= bins; NaN fails both
        // comparisons and counts below.
        if (!(q >= 0)) {
            below++;
        } else if (q >= bins) {
            above++;
        } else {
            int& c = counts[static_cast<int>(q)];
            c++;
            if (c > maxCount)
                maxCount = c;
        }
    }
    // Writes the histogram next to mapFile as <completeBaseName>_<tag>.<suffix>, bins + 2
    // lines "start centre end  count" (the below line first, the above line last). Returns
    // whether the file was written; a file of that name is replaced only by a complete one.
    bool save(QString mapFile, QString tag);
    // The file save() writes for mapFile and tag.
    static QString savePath(const QString& mapFile, const QString& tag);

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
    double from = 0;                       // lower edge of the first bin
    double to = 0;                         // upper edge of the last bin
    double width = 0;                      // bin width
    int bins = 0;
    bool autoRange = false; // autoButton checked at the last prepare()
    int maxCount = 0;       // largest bin count so far
    QList<int> counts;      // bins entries
    int below = 0;
    int above = 0;
};
