zelv_sources(zelvsession
    analysissession.cpp analysissession.h
    editedsession.cpp editedsession.h
    provenance.cpp provenance.h
)
