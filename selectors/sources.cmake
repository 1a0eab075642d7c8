zelv_sources(
    afileselect.cpp afileselect.h afileselect.ui)
