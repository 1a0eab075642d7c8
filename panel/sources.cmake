zelv_sources(zelvcore
    fourps.cpp fourps.h fourps.ui
    fourpscalc.cpp
    panelalignment.cpp panelalignment.h
    fourpsanalysis.cpp
    aligndialog.cpp aligndialog.h aligndialog.ui
    alignprogress.cpp alignprogress.h
    fourpssession.cpp
    panelsession.h
    fourpsdrawing.cpp
    fourpsstack.cpp
    fourpsstackfit.cpp
    fourpsregion.cpp
    panelregion.cpp panelregion.h
    fourpsspectro.cpp
    fourpsclusters.cpp
    clusterdialog.cpp clusterdialog.h clusterdialog.ui
    clusterlegend.cpp clusterlegend.h
    clusterview.cpp clusterview.h
    clusterworker.cpp clusterworker.h
    mappainter.cpp mappainter.h
    mapworker.cpp mapworker.h
    stackimportdialog.cpp stackimportdialog.h stackimportdialog.ui)
