zelv_sources(zelvcore
    fourps.cpp fourps.h fourps.ui
    fourpscalc.cpp
    fourpsdrawing.cpp
    mappainter.cpp mappainter.h)
