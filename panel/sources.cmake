zelv_sources(zelvcore
    fourps.cpp fourps.h fourps.ui
    fourpscalc.cpp
    fourpssession.cpp
    panelsession.cpp panelsession.h
    fourpsdrawing.cpp
    mappainter.cpp mappainter.h)
