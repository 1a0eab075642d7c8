zelv_sources(zelvshell
    startup.cpp startup.h)
zelv_sources(zelvbatch
    batchprogress.cpp batchprogress.h
    batchrun.cpp batchrun.h
    batchrunalign.cpp
    batchrunclusters.cpp
    batchrunchecks.cpp
    batchrunprovenance.cpp
    batchrunquality.cpp
    batchrunspectro.cpp
    batchrunstream.cpp
    batchruntile.cpp
    tilefile.cpp tilefile.h
    batchrunsession.cpp
    batchstack.cpp
    jobmanifest.cpp jobmanifest.h
    jobrunner.cpp jobrunner.h)
zelv_sources(zelvcore
    body.cpp body.h body.ui
    helpdialog.cpp helpdialog.h helpdialog.ui)
