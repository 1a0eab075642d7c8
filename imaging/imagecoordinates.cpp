/*
 * Converts between the user's positions and the cells of possibly cropped maps. Regions go from
 * user to cells, while crops, shifts and labels go the other way. For an image stack, both
 * directions mirror rows within the full original height, so the crop offset must stay in cell
 * rows.
 */
#include "imaging/imagecoordinates.h"

#include "calc/workpool.h"
#include "data/a2ddata.h"

ImageCoordinates::ImageCoordinates(int w, int h, bool fromImage)
    : width(w)
    , height(h)
    , image(fromImage)
{
    crop = {0, 0, w, h};
}

PixelRegion ImageCoordinates::cells(const PixelRegion& given) const
{
    // Ordered first because mirroring swaps the ends: with height 100 and no crop, image rows 10
    // to 20 become cell rows 79 to 89.
    const PixelRegion o = given.ordered();
    if (!image)
        return {o.x0 - crop.x, o.y0 - crop.y, o.x1 - crop.x, o.y1 - crop.y};
    // Image row r is cell row height − 1 − r of the whole map.
    return {o.x0 - crop.x, height - 1 - o.y1 - crop.y, o.x1 - crop.x, height - 1 - o.y0 - crop.y};
}

bool ImageCoordinates::covers(const PixelRegion& given) const
{
    const PixelRegion c = cells(given);
    // Region ends are inclusive, hence the strict comparison with the crop's size.
    return c.x0 >= 0 && c.y0 >= 0 && c.x1 < crop.width && c.y1 < crop.height;
}

AlignCrop ImageCoordinates::shownCrop() const
{
    if (!image)
        return crop;
    // With height 100, a crop of 60 rows from cell row 10 starts at image row 30.
    return {crop.x, height - crop.y - crop.height, crop.width, crop.height};
}

AlignShift ImageCoordinates::shown(const AlignShift& shift) const
{
    return image ? AlignShift{shift.dx, -shift.dy} : shift;
}

void ImageCoordinates::label(A2DData& map, int threads) const
{
    const size_t n = size_t(map.width) * size_t(map.height);
    // A large map's arrays are first touched on threads of their own, not one after another.
    WorkPool::run(2, n >= ParallelCells ? threads : 1,
                  [&](int k) { (k == 0 ? map.x : map.y).resize(n); });
    label(map.width, map.height, map.x.data(), map.y.data(), threads);
}

// The parameters hide the members of the same name: here they are the cropped map's size.
void ImageCoordinates::label(int width, int height, double* x, double* y, int threads) const
{
    const AlignCrop shownArea = shownCrop();
    const size_t n = size_t(width) * size_t(height);
    WorkPool::run(height, n >= ParallelCells ? threads : 1, [&](int j) {
        // For a 60-row crop shown from image row 30, cell row 0 gets 89 and cell row 59 gets 30.
        const double row = image ? shownArea.y + (height - 1 - j) : shownArea.y + j;
        for (int i = 0; i < width; ++i) {
            x[size_t(j) * size_t(width) + size_t(i)] = shownArea.x + i;
            y[size_t(j) * size_t(width) + size_t(i)] = row;
        }
    });
}
