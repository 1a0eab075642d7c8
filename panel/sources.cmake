zelv_sources(zelvcore
    fourps.cpp fourps.h fourps.ui
    fourpscalc.cpp
    fourpsalign.cpp
    aligndialog.cpp aligndialog.h aligndialog.ui
    fourpssession.cpp
    panelsession.cpp panelsession.h
    fourpsdrawing.cpp
    mappainter.cpp mappainter.h)
