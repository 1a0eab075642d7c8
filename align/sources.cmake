zelv_sources(zelvalign
    mapalignment.cpp mapalignment.h
    phasecorrelation.cpp phasecorrelation.h
    shiftsfile.cpp shiftsfile.h
    pairwiseregistration.cpp pairwiseregistration.h
    stackalign.cpp stackalign.h)
