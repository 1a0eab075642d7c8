#pragma once

#include "align/stackalign.h"
#include "calc/regionspectrum.h"

class A2DData;

// Positions on maps as a user gives and reads them. For the maps of an image stack: column
// from the left and row from the top of the original image, as image viewers show it, while
// the maps hold the image's top row last (ImageStack). Maps of text and 2dData files keep
// their own grid, rows as they are. Aligned maps cover a crop of the original maps; positions
// stay those of the original.
class ImageCoordinates
{
public:
    ImageCoordinates() = default;
    // Maps of width × height cells; image: they come from an image stack (rows turned).
    ImageCoordinates(int width, int height, bool image);

    bool isImage() const { return image; }
    // The crop the maps were cut to, in their cells (as StackAlign gives it).
    void setCrop(const AlignCrop& cropped) { crop = cropped; }
    const AlignCrop& cellCrop() const { return crop; }

    // A region the user gave, in the cells of the (cropped) maps, ordered.
    PixelRegion cells(const PixelRegion& given) const;
    // True when the region the user gave lies on the cropped maps.
    bool covers(const PixelRegion& given) const;
    // The crop as the user reads it: offset of its top left corner on the original image.
    AlignCrop shownCrop() const;
    // A shift between the maps' cells and the user's: dy is positive down an image.
    AlignShift shown(const AlignShift& shift) const;
    // Gives every cell of the cropped map its position as the user reads it, a large map on up
    // to threads threads (0: one per core).
    void label(A2DData& map, int threads = 1) const;
    // The same for a map of width × height cells into x and y, one entry per cell.
    void label(int width, int height, double* x, double* y, int threads = 1) const;
    // Maps of at least this many cells are labelled on several threads.
    static constexpr size_t ParallelCells = size_t(1) << 18;

private:
    int width = 0;
    int height = 0;
    bool image = false;
    AlignCrop crop; // empty: the whole map
};
