zelv_align_sources(
    phasecorrelation.cpp phasecorrelation.h shiftsfile.cpp shiftsfile.h stackalign.cpp stackalign.h)
