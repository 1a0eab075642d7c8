zelv_sources(
    a2ddata.cpp a2ddata.h
    aepoint.cpp aepoint.h aepoint.ui
    amute.cpp amute.h
    inputfile.cpp inputfile.h
    lineitems.cpp lineitems.h
    linearsolver.cpp linearsolver.h
    lucore.h
    mappoint.h
    mupoint.h
    takeitem.cpp takeitem.h
    tddata0.cpp tddata0.h
    textlines.cpp textlines.h
    xrayenergy.cpp xrayenergy.h)
