zelv_sources(zelvcore
    fourps.cpp fourps.h fourps.ui
    fourpscalc.cpp
    fourpsalign.cpp
    fourpsanalysis.cpp
    aligndialog.cpp aligndialog.h aligndialog.ui
    alignprogress.cpp alignprogress.h
    fourpssession.cpp
    panelsession.h
    fourpsdrawing.cpp
    fourpsstack.cpp
    fourpsregion.cpp
    fourpsspectro.cpp
    mappainter.cpp mappainter.h
    mapworker.cpp mapworker.h
    stackimportdialog.cpp stackimportdialog.h stackimportdialog.ui)
