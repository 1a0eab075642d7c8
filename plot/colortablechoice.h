#pragma once

#include <QComboBox>

class cBar;

// The list of colour tables of one map window: choosing one gives the window's colour bar
// (and so its map) that table; the bar's range stays as it was.
class ColorTableChoice : public QComboBox
{
    Q_OBJECT

public:
    explicit ColorTableChoice(cBar* bar, QWidget* parent = nullptr);

    // Chooses table type (as cBar::setType) and shows it here.
    void choose(int type);

private:
    cBar* bar;
};
