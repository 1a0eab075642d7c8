zelv_sources(zelvcore
    busycursor.cpp busycursor.h
    compactlayout.cpp compactlayout.h
    fieldwidth.cpp fieldwidth.h
    logbox.cpp logbox.h
    numberfield.cpp numberfield.h
    screenfit.cpp screenfit.h)
