zelv_sources(zelvalign
    mapalignment.cpp mapalignment.h
    phasecorrelation.cpp phasecorrelation.h
    shiftsfile.cpp shiftsfile.h
    stackalign.cpp stackalign.h)
