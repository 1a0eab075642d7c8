zelv_sources(zelvcalc
    analysis.cpp analysis.h
    analysisinput.h
    densesystem.cpp densesystem.h
    fourpoints.cpp fourpoints.h
    histogramcounts.cpp histogramcounts.h
    lcffit.cpp lcffit.h
    maphistogram.cpp maphistogram.h
    maprange.cpp maprange.h
    neqbasis.cpp neqbasis.h
    neqfit.cpp neqfit.h
    neqsolver.cpp neqsolver.h
    numbertext.cpp numbertext.h
    outputfiles.cpp outputfiles.h
    referencecoverage.cpp referencecoverage.h
    regionspectrum.cpp regionspectrum.h
    resultfile.cpp resultfile.h
    resultmap.cpp resultmap.h
    subtractedmu.cpp subtractedmu.h
    defaultinitallocator.h
    valencemix.h
    workpool.cpp workpool.h)
