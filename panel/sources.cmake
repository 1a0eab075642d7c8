zelv_sources(
    fourps.cpp fourps.h fourps.ui
    fourpsdrawing.cpp
    mappainter.cpp mappainter.h)
