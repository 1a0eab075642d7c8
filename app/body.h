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
    // The .zela file of the last session: last-session.zela beside the application's settings.
    static QString rememberedAnalysis();
    QScrollArea* panelScrollArea() const { return form.panelScroll; }

    // The size that shows the whole panel, made no larger than the room on the window's screen.
    void fitToScreen();

public slots:
    // Takes over the analysis of the last session (rememberedAnalysis()) and from now on
    // stores it there when the window closes. Without this call the window neither reads nor
    // writes settings or that file.
    void restoreSession();
    // The panel as on a first start; the stored analysis and settings are forgotten.
    void resetToDefaults();
    // "Reset to defaults": asks first, No by default.
    void askResetToDefaults();
    // Asks for the number of threads of the calculations.
    void chooseThreads();
    // "Help → Using zela…" (F1) and "Help → About zela".
    void showHelp();
    void showAbout();

    // The File menu: the analysis as a .zela file (AnalysisSession). The dialogs' answers go
    // to the functions after them, which the tests call too.
    void newAnalysis();
    void chooseAnalysisToOpen();
    void saveAnalysis();
    void chooseWhereToSave();
    // False with the reason shown when the file cannot be read; its missing files are named.
    bool openAnalysis(const QString& path);
    bool saveAnalysisAs(const QString& path);
    // The file the analysis was opened from or last saved as; empty when none.
    const QString& analysisFile() const { return currentFile; }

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
    QString currentFile;

    // The recently opened and saved analyses, newest first, kept with the settings.
    void remember(const QString& path);
    void fillRecentMenu();
    void complain(const QString& text);
    HelpDialog* help = nullptr;
};
