#pragma once

#include "stack/framesource.h"

#include <QList>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

typedef struct tiff TIFF;

// The pages of one or more TIFF files, in order, as one sequence of frames, read with
// libtiff. A page holds one sample per pixel: 8, 16, 32 or 64-bit integers, signed or not, or
// 32 or 64-bit floats, in strips or tiles, in any compression libtiff decodes. A page's first
// row is its top row, as ImageJ shows it.
class TiffFrames : public FrameSource
{
public:
    // Opens the files and checks every page. Null, with a message, when a file can't be read,
    // a page holds pixels of another kind, is too large, or differs in size from the first.
    static std::unique_ptr<TiffFrames> open(const QStringList& files, QString& error);
    // Whether the file starts as a TIFF (or BigTIFF) file does.
    static bool isTiff(const QString& path);

    ~TiffFrames() override;
    TiffFrames(const TiffFrames&) = delete;
    TiffFrames& operator=(const TiffFrames&) = delete;

    int count() const override { return static_cast<int>(pages.size()); }
    int width() const override { return w; }
    int height() const override { return h; }
    bool read(int k, double* dst, QString& error) override;
    bool readRows(int k, int top, int rows, double* dst, QString& error) override;
    Sample sampleKind(int k) const override { return pages[size_t(k)].sample; }

    // The number of pages of each file, in the order given.
    const QList<int>& pagesPerFile() const { return filePages; }

private:
    struct Page
    {
        int file;
        int directory;
        Sample sample;
    };

    TiffFrames() = default;
    // Opens file i (closing the one open before).
    bool openFile(int i);
    // Makes page k the current directory of the open file.
    bool select(const Page& page);
    // Rows top … top + rows − 1 from the strips or tiles that hold them.
    bool readStrips(const Page& page, int top, int rows, double* dst);
    bool readTiles(const Page& page, int top, int rows, double* dst);
    // count rows from row skip of an uncompressed strip, as stored, into out (in the
    // machine's byte order).
    bool readPlainRows(const Page& page, uint32_t strip, int skip, int count, qint64 rowBytes,
                       unsigned char* out);
    QString damaged(const Page& page) const;

    QStringList files;
    QList<int> filePages;
    std::vector<Page> pages;
    int w = 0;
    int h = 0;
    TIFF* tif = nullptr;
    int current = -1;   // the file open in tif
    int directory = -1; // its current directory
    QString libError;   // libtiff's last complaint about the open file
};
