zelv_sources(
    fourps.cpp fourps.h fourps.ui
    fourpssession.cpp
    panelsession.cpp panelsession.h
    fourpsdrawing.cpp
    mappainter.cpp mappainter.h)
