zelv_sources(zelvcore
    busycursor.cpp busycursor.h
    fieldwidth.cpp fieldwidth.h
    screenfit.cpp screenfit.h)
