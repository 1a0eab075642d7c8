zelv_sources(zelvalign
    phasecorrelation.cpp phasecorrelation.h
    shiftsfile.cpp shiftsfile.h
    stackalign.cpp stackalign.h)
