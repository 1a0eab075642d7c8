zelv_sources(
    body.cpp body.h body.ui
    startup.cpp startup.h)
