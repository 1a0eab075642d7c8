zelv_sources(zelvstack
    clustercolors.cpp clustercolors.h
    colortable.cpp colortable.h
    digitfont.cpp digitfont.h
    energylist.cpp energylist.h
    framecheck.cpp framecheck.h
    framesource.cpp framesource.h
    hdf5frames.cpp hdf5frames.h
    hdf5handle.h
    hdf5cubewriter.cpp hdf5cubewriter.h
    hdf5mapwriter.cpp hdf5mapwriter.h
    hdf5sandbox.cpp hdf5sandbox.h
    hdf5sandboxframes.cpp hdf5sandboxframes.h
    hdf5stackfile.cpp hdf5stackfile.h
    imagestack.h
    listedcolortables.cpp listedcolortables.h
    mapview.h
    plainfile.cpp plainfile.h
    pngmapwriter.cpp pngmapwriter.h
    signalcheck.cpp signalcheck.h
    stackreader.cpp stackreader.h
    tiffframes.cpp tiffframes.h
    tiffmapwriter.cpp tiffmapwriter.h)
