#pragma once

#include "ui_body.h"

#include <QMainWindow>
#include <QSize>

class FourPs;
class HelpDialog;
class QCloseEvent;
class QEvent;

// The main window: it hosts the analysis panel in a scroll area, so that every part of the
// panel can be reached on a small screen, and opens no larger than its screen. Its only menu
// puts the panel back to its defaults.
class Body : public QMainWindow
{
    Q_OBJECT

public:
    explicit Body(QWidget* parent = nullptr);

    FourPs* analysisPanel() const { return panel; }
    QScrollArea* panelScrollArea() const { return form.panelScroll; }

    // The size that shows the whole panel, made no larger than the room on the window's screen.
    void fitToScreen();

public slots:
    // Takes over the last session's settings (QSettings of the application) and from now on
    // stores the session there when the window closes. Without this call the window neither
    // reads nor writes settings.
    void restoreSession();
    // The panel as on a first start; the stored session is forgotten.
    void resetToDefaults();
    // "Reset to defaults": asks first, No by default.
    void askResetToDefaults();
    // Asks for the number of threads of the calculations.
    void chooseThreads();
    // "Help → Using zela…" (F1) and "Help → About zela".
    void showHelp();
    void showAbout();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The window size that shows the whole panel without scrolling.
    QSize wantedSize() const;
    // The panel grew or shrank (such as for "More Conds"): the window follows its height.
    void followPanelHeight();

    Ui_Body form;
    FourPs* panel = nullptr;
    QSize fittedPanelHint; // the panel's size hint at the last fit
    bool remembering = false;
    HelpDialog* help = nullptr;
};
