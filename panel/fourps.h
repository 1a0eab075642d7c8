#pragma once

#include <QFrame>

// The analysis panel.
class FourPs : public QFrame
{
    Q_OBJECT

public:
    explicit FourPs(QWidget* parent = nullptr);
};
