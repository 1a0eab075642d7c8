zelv_sources(zelvsession
    analysissession.cpp analysissession.h
    provenance.cpp provenance.h
)
