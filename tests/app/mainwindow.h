#pragma once

// The main window as the tests make it: the panel's own windows go after it.

#include "app/body.h"
#include "panel/fourps.h"
#include "plot/dispmbase.h"

#include <memory>

struct MainWindow
{
    MainWindow()
        : body(std::make_unique<Body>())
    {
    }
    ~MainWindow()
    {
        FourPs* p = body->analysisPanel();
        QWidget* windows[] = {p->displaySet(), p->resultMapPanel(), p->dataMapPanel()};
        body.reset();
        for (QWidget* w : windows)
            delete w;
    }
    FourPs* panel() const { return body->analysisPanel(); }

    std::unique_ptr<Body> body;
};
