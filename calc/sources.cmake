zelv_sources(zelvcalc
    analysis.cpp analysis.h
    analysisinput.h
    clusterspectra.cpp clusterspectra.h
    constrainedlcf.cpp constrainedlcf.h
    densesystem.cpp densesystem.h
    fourpoints.cpp fourpoints.h
    histogramcounts.cpp histogramcounts.h
    kmeansclusters.cpp kmeansclusters.h
    lcffit.cpp lcffit.h
    maphistogram.cpp maphistogram.h
    maprange.cpp maprange.h
    neqbasis.cpp neqbasis.h
    neqfit.cpp neqfit.h
    neqsolver.cpp neqsolver.h
    numbertext.cpp numbertext.h
    outputfiles.cpp outputfiles.h
    phaseclusters.cpp phaseclusters.h
    pixelnormaliser.cpp pixelnormaliser.h
    pixelspectra.cpp pixelspectra.h
    principalcomponents.cpp principalcomponents.h
    referencecoverage.cpp referencecoverage.h
    regionspectrum.cpp regionspectrum.h
    resultfile.cpp resultfile.h
    resultmap.cpp resultmap.h
    spectroanalysis.cpp spectroanalysis.h
    spectrumcovariance.cpp spectrumcovariance.h
    spectrumfeatures.cpp spectrumfeatures.h
    splitmix64.cpp splitmix64.h
    subtractedmu.cpp subtractedmu.h
    energyrange.cpp energyrange.h
    defaultinitallocator.h
    valencemix.h
    workpool.cpp workpool.h)
