zelv_sources(
    batchprogress.cpp batchprogress.h
    batchrun.cpp batchrun.h
    body.cpp body.h body.ui
    startup.cpp startup.h)
