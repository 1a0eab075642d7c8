zelv_sources(zelvdata
    a2ddata.cpp a2ddata.h
    amute.cpp amute.h
    inputfile.cpp inputfile.h
    lineitems.cpp lineitems.h
    linearsolver.cpp linearsolver.h
    lucore.h
    mupoint.h
    takeitem.cpp takeitem.h
    tddata0.cpp tddata0.h
    textlines.cpp textlines.h
    vectorstate.cpp vectorstate.h
    xrayenergy.cpp xrayenergy.h)
# The energy-point row is a widget: it belongs to the window's layer.
zelv_sources(zelvcore
    aepoint.cpp aepoint.h aepoint.ui)
