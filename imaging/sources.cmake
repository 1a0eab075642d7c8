zelv_sources(zelvimaging
    resultimages.cpp resultimages.h
    stackmaps.cpp stackmaps.h)
