zelv_sources(zelvcore
    afileselect.cpp afileselect.h afileselect.ui
    areffile.cpp areffile.h areffile.ui
    axafsfileselect.cpp axafsfileselect.h
    reffiles.cpp reffiles.h)
