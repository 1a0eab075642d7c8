#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

// One two-dimensional map of doubles with a validity flag per pixel, and the reader and writer
// of the 2dData file: a Latin-1 text header padded with zero bytes to a multiple of 256 bytes,
// then W·H little-endian doubles and W·H flag bytes, row by row (pixel (x, y) is x + y·W).
class TDData0 : public QObject
{
    Q_OBJECT

public:
    // What readHeader finds in a header block.
    struct Header
    {
        bool ok = false;
        qint64 headerSize = 0;
        int width = 0;
        int height = 0;
        QString dataId;
        double minValue = 1e300;
        double maxValue = -1e300;
    };

    // read refuses headers with more pixels than this (4096 × 4096). Each pixel later costs
    // some 65 bytes (this map and a map point of an energy point), some 1.1 GB at the limit,
    // and a header alone can claim it: a short file is read with its missing pixels as 0.
    static constexpr qint64 MaxPixels = qint64(1) << 24;

    explicit TDData0(int width = 0, int height = 0, QObject* parent = nullptr);

    // True when the file's first six bytes read "2dData" ("can't open" when it can't be opened).
    static bool is2dDataFile(const QString& path);
    static bool readHeader(const QString& path, Header& header);
    // Replaces this map by the file's contents. False, with this map unchanged, for a file that
    // is not a 2dData file or whose size is negative or above MaxPixels. A file shorter than its
    // blocks is not an error: the pixels it lacks keep their values and flags.
    bool read(const QString& path);
    bool save(const QString& path) const;
    // Resizes and sets every pixel to 0 (through setValue) and invalid.
    void setSize(int width, int height);
    // Sets pixel index to v, marks it valid and widens minValue and maxValue.
    void setValue(int index, double v);

    QString dataId;
    int width = 0;
    int height = 0;
    QList<double> values;
    QList<bool> validFlags;
    double minValue = 1e300;
    double maxValue = -1e300;
    QRect region;
    bool regionSet = false;

public slots:
    void setRegion(QRect rR);
    void regionCleared();
};
