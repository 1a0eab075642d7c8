zelv_sources(
    fourps.cpp fourps.h)
