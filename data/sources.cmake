zelv_sources(
    linearsolver.cpp linearsolver.h
    takeitem.cpp takeitem.h)
