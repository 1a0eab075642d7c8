zelv_sources(zelvcore
    fourps.cpp fourps.h fourps.ui
    fourpscalc.cpp
    fourpsalign.cpp
    aligndialog.cpp aligndialog.h aligndialog.ui
    fourpssession.cpp
    panelsession.cpp panelsession.h
    fourpsdrawing.cpp
    fourpsstack.cpp
    fourpsregion.cpp
    fourpsspectro.cpp
    mappainter.cpp mappainter.h
    stackimportdialog.cpp stackimportdialog.h stackimportdialog.ui)
