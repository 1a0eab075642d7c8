zelv_sources(zelvcore
    axisticks.cpp axisticks.h
    graphexporter.cpp graphexporter.h
    barscale.cpp barscale.h
    cbar.cpp cbar.h cbar.ui
    ccolors.cpp ccolors.h
    chcoord.cpp chcoord.h
    colortablechoice.cpp colortablechoice.h
    dispabase.cpp dispabase.h dispabase.ui
    disparea.cpp disparea.h disparea.ui
    displays.cpp displays.h displays.ui
    dispmbase.cpp dispmbase.h dispmbase.ui
    drawtext.cpp drawtext.h
    histgram.cpp histgram.h
    markline.cpp markline.h
    marklines.cpp marklines.h
    mousec.cpp mousec.h
    popbase.cpp popbase.h popbase.ui)
