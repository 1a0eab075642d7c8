/*
 * Gathers the values of separate energy maps into one contiguous spectrum per pixel and hands them
 * out in blocks of rows. Only pointers to the maps are held, also by what within() returns, so the
 * maps must outlive both.
 */
#include "calc/pixelspectra.h"

#include <algorithm>
#include <cmath>

PixelSpectra::PixelSpectra(std::vector<const double*> maps, std::vector<double> energies,
                           int width, int height)
    : maps(std::move(maps)), e(std::move(energies)), w(width), h(height)
{
}

PixelSpectra PixelSpectra::within(double from, double to) const
{
    std::vector<const double*> m;
    std::vector<double> en;
    for (std::size_t j = 0; j < maps.size(); ++j) {
        if (e[j] >= from && e[j] <= to) {
            m.push_back(maps[j]);
            en.push_back(e[j]);
        }
    }
    return PixelSpectra(std::move(m), std::move(en), w, h);
}

void PixelSpectra::fill(std::int64_t first, std::int64_t count, double* out) const
{
    const std::size_t n = maps.size();
    for (std::size_t j = 0; j < n; ++j) {
        const double* map = maps[j] + first;
        // Turns map order into pixel order: with n = 3, the value of pixel 2 at point 1 goes to
        // out[7].
        for (std::int64_t i = 0; i < count; ++i)
            out[std::size_t(i) * n + j] = map[i];
    }
}

bool PixelSpectra::usable(const double* spectrum) const
{
    for (std::size_t j = 0; j < maps.size(); ++j) {
        if (!std::isfinite(spectrum[j]))
            return false;
    }
    return true;
}

void PixelSpectra::walkChunk(int c, const Block& block, int rowStep) const
{
    // A chunk ends where the next begins, so no row is lost or doubled: of 100 rows, chunk 0 gets
    // row 0 and chunk 1 rows 1 and 2.
    const int begin = int(std::int64_t(h) * c / ChunkCount);
    const int end = int(std::int64_t(h) * (c + 1) / ChunkCount);
    const int rows =
        rowStep > 1 ? 1 : int(std::max<std::int64_t>(1, BlockPixels / std::max(1, w)));
    std::vector<double> buffer;
    for (int r = begin; r < end; r += rows) {
        // r counts from the top of the image, so the rows picked do not depend on the chunk
        // borders.
        if (rowStep > 1 && r % rowStep != 0)
            continue;
        const std::int64_t first = std::int64_t(r) * w;
        const std::int64_t count = std::int64_t(std::min(rows, end - r)) * w;
        buffer.resize(std::size_t(count) * maps.size());
        fill(first, count, buffer.data());
        block(first, count, buffer.data());
    }
}
