#pragma once

#include "ui_body.h"

#include <QMainWindow>

class FourPs;

// The main window: it only hosts the analysis panel.
class Body : public QMainWindow
{
    Q_OBJECT

public:
    explicit Body(QWidget* parent = nullptr);

    FourPs* analysisPanel() const { return panel; }

private:
    Ui_Body form;
    FourPs* panel = nullptr;
};
