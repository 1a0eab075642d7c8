zelv_sources(
    busycursor.cpp busycursor.h
    fieldwidth.cpp fieldwidth.h
    screenfit.cpp screenfit.h)
