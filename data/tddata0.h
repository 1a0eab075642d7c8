#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <vector>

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
    // some 65 bytes (this map and a map point of an energy point), some 1.1 GB at the limit.
    static constexpr qint64 MaxPixels = qint64(1) << 24;
    // ... and header blocks longer than this; real ones take 256 or 512 bytes.
    static constexpr qint64 MaxHeaderSize = qint64(1) << 20;

    explicit TDData0(int width = 0, int height = 0, QObject* parent = nullptr);

    // True when the file's first six bytes are "2dData" ("can't open" when it can't be opened).
    static bool is2dDataFile(const QString& path);
    // Reads at most MaxHeaderSize bytes of the header block.
    static bool readHeader(const QString& path, Header& header);
    // Replaces this map by the file's contents. False, with this map unchanged and readError
    // saying why, for a file that is not a 2dData file, whose size is negative or above
    // MaxPixels, whose header block is longer than MaxHeaderSize, whose blocks the file does not
    // hold in full, or whose map does not fit in memory.
    bool read(const QString& path);
    // The same reading into plain arrays (header, doubles and flag bytes), for a reader that
    // keeps its own copy of the map: no QList in between.
    static bool readBlocks(const QString& path, Header& header, std::vector<double>& values,
                           std::vector<unsigned char>& flags, QString& error);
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
    // Why the last read refused its file, naming it; empty after a read that succeeded.
    QString readError;

public slots:
    void setRegion(QRect rR);
    void regionCleared();
};
