zelv_sources(zelvimaging
    imagecoordinates.cpp imagecoordinates.h
    resultimages.cpp resultimages.h
    stackmaps.cpp stackmaps.h)
