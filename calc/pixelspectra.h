#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// The spectra of a stack's pixels as the decompositions take them: one value per chosen energy
// point, pixel (c, r) at index c + r · width of every map. fill() is the one place the values
// come from (the absorbance now), so another form of the spectra plugs in there. A pixel with
// any value that is not finite is no spectrum and is left out.
//
// Pixels are handed out in blocks of whole rows, so that the work is split the same way
// whatever the thread count: chunkRows(c) gives chunk c of ChunkCount, and each chunk is
// walked in blocks of blockRows() rows.
class PixelSpectra
{
public:
    static constexpr int ChunkCount = 64;
    // About this many pixels' spectra at once in a block's buffer.
    static constexpr std::int64_t BlockPixels = 8192;

    // maps: one absorbance array per energy, each of width × height values; energies in eV.
    PixelSpectra(std::vector<const double*> maps, std::vector<double> energies, int width,
                 int height);

    // The same pixels at the energies from `from` to `to` (inclusive) only.
    PixelSpectra within(double from, double to) const;

    int points() const { return int(maps.size()); }
    int width() const { return w; }
    int height() const { return h; }
    std::int64_t pixelCount() const { return std::int64_t(w) * h; }
    const std::vector<double>& energies() const { return e; }

    // The spectra of count pixels from first: count × points() values, pixel after pixel.
    void fill(std::int64_t first, std::int64_t count, double* out) const;
    // A spectrum of points() values that holds only finite values.
    bool usable(const double* spectrum) const;

    // The pixels of chunk c (0 … ChunkCount − 1) block by block of whole rows: block(first,
    // count, spectra) with the spectra of pixels first … first + count − 1 as fill() gives them.
    // With a rowStep above 1 only every rowStep-th row of the image, one row a block.
    using Block = std::function<void(std::int64_t first, std::int64_t count, const double* spectra)>;
    void walkChunk(int c, const Block& block, int rowStep = 1) const;

private:
    std::vector<const double*> maps;
    std::vector<double> e;
    int w = 0;
    int h = 0;
};
