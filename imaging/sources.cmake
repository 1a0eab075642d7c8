zelv_sources(zelvimaging
    imagecoordinates.cpp imagecoordinates.h
    resultimages.cpp resultimages.h
    resultprovenance.cpp resultprovenance.h
    stackmaps.cpp stackmaps.h
    stackfitthread.cpp stackfitthread.h
    streamedfit.cpp streamedfit.h)
