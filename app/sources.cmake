zelv_sources(zelvshell
    startup.cpp startup.h)
zelv_sources(zelvbatch
    batchprogress.cpp batchprogress.h
    batchrun.cpp batchrun.h
    batchrunalign.cpp
    batchrunchecks.cpp
    batchrunprovenance.cpp
    batchrunquality.cpp
    batchrunstream.cpp
    batchstack.cpp)
zelv_sources(zelvcore
    body.cpp body.h body.ui)
