#include "imaging/imagecoordinates.h"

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
    const PixelRegion o = given.ordered();
    if (!image)
        return {o.x0 - crop.x, o.y0 - crop.y, o.x1 - crop.x, o.y1 - crop.y};
    // Image row r is cell row height − 1 − r of the whole map.
    return {o.x0 - crop.x, height - 1 - o.y1 - crop.y, o.x1 - crop.x, height - 1 - o.y0 - crop.y};
}

bool ImageCoordinates::covers(const PixelRegion& given) const
{
    const PixelRegion c = cells(given);
    return c.x0 >= 0 && c.y0 >= 0 && c.x1 < crop.width && c.y1 < crop.height;
}

AlignCrop ImageCoordinates::shownCrop() const
{
    if (!image)
        return crop;
    return {crop.x, height - crop.y - crop.height, crop.width, crop.height};
}

AlignShift ImageCoordinates::shown(const AlignShift& shift) const
{
    return image ? AlignShift{shift.dx, -shift.dy} : shift;
}

void ImageCoordinates::label(A2DData& map) const
{
    const AlignCrop shownArea = shownCrop();
    const size_t n = size_t(map.width) * size_t(map.height);
    map.x.resize(n);
    map.y.resize(n);
    for (int j = 0; j < map.height; ++j) {
        const double row = image ? shownArea.y + (map.height - 1 - j) : shownArea.y + j;
        for (int i = 0; i < map.width; ++i) {
            map.x[size_t(j) * size_t(map.width) + size_t(i)] = shownArea.x + i;
            map.y[size_t(j) * size_t(map.width) + size_t(i)] = row;
        }
    }
}
