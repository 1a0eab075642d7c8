#pragma once

#include "ui_areffile.h"

#include <QFrame>

// One reference row: name, "Use" button, spectrum file selector, valence and two result
// read-outs. The row relays its button's state and its selector's news.
class ARefFile : public QFrame
{
    Q_OBJECT

public:
    explicit ARefFile(QWidget* parent = nullptr);

    // Checks or unchecks "Use"; a change is announced through changedUse().
    void setUse(bool f);

    // The form's widgets, reached by object name: ui().UseCB, ui().XafsFS, ui().Valence, ...
    const Ui_ARefFile& ui() const { return form; }

signals:
    void changedUse(bool f);
    void selectedFile();
    void foundNewEdge(double e);

private:
    Ui_ARefFile form;
};
