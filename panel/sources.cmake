zelv_sources(zelvcore
    fourps.cpp fourps.h fourps.ui
    fourpscalc.cpp
    fourpssession.cpp
    panelsession.cpp panelsession.h
    fourpsdrawing.cpp
    fourpsstack.cpp
    mappainter.cpp mappainter.h
    stackimportdialog.cpp stackimportdialog.h stackimportdialog.ui)
