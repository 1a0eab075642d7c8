zelv_sources(
    densesystem.cpp densesystem.h
    fourpoints.cpp fourpoints.h
    fourpscalc.cpp
    fourpswrite.cpp
    lcffit.cpp lcffit.h
    neqbasis.cpp neqbasis.h
    neqfit.cpp neqfit.h
    neqsolver.cpp neqsolver.h
    valencemix.h)
