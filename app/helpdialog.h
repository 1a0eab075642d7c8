#pragma once

#include "ui_helpdialog.h"

#include <QDialog>

// "Help → Using zela": the use of the window in short, as the README tells it.
class HelpDialog : public QDialog
{
    Q_OBJECT

public:
    explicit HelpDialog(QWidget* parent = nullptr);

    // The page's text, translated.
    static QString page();

    Ui_HelpDialog form;
};
