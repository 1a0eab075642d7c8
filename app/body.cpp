#include "app/body.h"

#include "app/helpdialog.h"
#include "panel/fourps.h"
#include "panel/panelsession.h"
#include "plot/dispmbase.h"
#include "widgets/logbox.h"
#include "widgets/screenfit.h"

#include <QCloseEvent>
#include <QEvent>
#include <QScrollBar>
#include <QInputDialog>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>

Body::Body(QWidget* parent)
    : QMainWindow(parent)
{
    form.setupUi(this);
    // Not translated: the title reads the same in every language.
    setWindowTitle(QStringLiteral("zela"));
    panel = new FourPs();
    form.panelScroll->setWidget(panel);
    // The message log under the panel, always in view; its splitter handle sizes it.
    form.bodySplit->addWidget(panel->Message);
    form.bodySplit->setStretchFactor(0, 1);
    form.bodySplit->setStretchFactor(1, 0);
    panel->installEventFilter(this);
    connect(form.actionResetDefaults, &QAction::triggered, this, &Body::askResetToDefaults);
    connect(form.actionThreads, &QAction::triggered, this, &Body::chooseThreads);
    connect(form.actionHelp, &QAction::triggered, this, &Body::showHelp);
    // The cell under the pointer in either map, also while its window lies over this one.
    for (DispMBase* map : {panel->resultMapPanel(), panel->dataMapPanel()}) {
        connect(map, &DispMBase::cellReadout, this, [this](const QString& text) {
            if (text.isEmpty())
                statusBar()->clearMessage();
            else
                statusBar()->showMessage(text);
        });
    }
    connect(form.actionAbout, &QAction::triggered, this, &Body::showAbout);
    fitToScreen();
}

QSize Body::wantedSize() const
{
    // Menu bar, status bar and margins: what the window adds around the splitter of the
    // scroll area and the log.
    const QSize chrome = sizeHint() - form.bodySplit->sizeHint();
    const int frame = 2 * form.panelScroll->frameWidth();
    const int log = panel->Message->sizeHint().height() + form.bodySplit->handleWidth();
    return chrome + panel->sizeHint() + QSize(frame, frame + log);
}

void Body::fitToScreen()
{
    ensurePolished();
    QSize wanted = wantedSize();
    const QSize room = ScreenFit::room(this);
    // A scroll bar takes room from the panel.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (wanted.height() > room.height())
        wanted.rwidth() += bar;
    if (wanted.width() > room.width())
        wanted.rheight() += bar;
    resize(wanted.boundedTo(room));
    // The log keeps its few lines; the panel takes the rest.
    const int logHeight = panel->Message->sizeHint().height();
    form.bodySplit->setSizes({form.bodySplit->height() - logHeight, logHeight});
    fittedPanelHint = panel->sizeHint();
}

void Body::followPanelHeight()
{
    const QSize hint = panel->sizeHint();
    if (hint.height() == fittedPanelHint.height() || isMaximized() || isFullScreen())
        return;
    // Whether the window showed all of the panel as it was.
    const bool wasWhole = fittedPanelHint.height() <= form.panelScroll->viewport()->height();
    fittedPanelHint = hint;
    int wanted = wantedSize().height();
    // A panel wider than the window keeps its horizontal scroll bar below it.
    QScrollBar* bar = form.panelScroll->horizontalScrollBar();
    if (bar->isVisible())
        wanted += bar->height();
    // Shorter when the panel needs less; taller, up to the screen, only when it was shown whole
    // (a window the screen already cuts gains nothing).
    int h = height();
    if (wanted < h)
        h = wanted;
    else if (wasWhole)
        h = std::min(wanted, ScreenFit::room(this).height());
    if (h != height())
        resize(width(), h);
}

bool Body::eventFilter(QObject* watched, QEvent* e)
{
    // The panel's new size hint is complete once the layouts below it are done.
    if (watched == panel && e->type() == QEvent::LayoutRequest)
        QTimer::singleShot(0, this, &Body::followPanelHeight);
    return QMainWindow::eventFilter(watched, e);
}

void Body::restoreSession()
{
    QSettings settings;
    panel->applySession(PanelSession::load(settings, panel->defaultSession()));
    remembering = true;
}

void Body::resetToDefaults()
{
    panel->resetToDefaults();
    if (remembering) {
        QSettings settings;
        settings.clear();
    }
}

void Body::askResetToDefaults()
{
    QMessageBox ask(QMessageBox::Question, tr("Reset to defaults"),
                    tr("Put every setting back as on a first start and unload all files?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    ask.setDefaultButton(QMessageBox::No);
    ask.setEscapeButton(QMessageBox::No);
    if (ask.exec() == QMessageBox::Yes)
        resetToDefaults();
}

void Body::showHelp()
{
    if (help == nullptr)
        help = new HelpDialog(this);
    help->show();
    help->raise();
    help->activateWindow();
}

void Body::showAbout()
{
    QMessageBox::about(
        this, tr("About zela"),
        tr("<p><b>zela</b> computes, pixel by pixel, the valence and the amount of an element "
           "from X-ray absorption maps at energies across its edge and reference spectra of "
           "known valence.</p><p>zela-batch runs the same analysis without a window.</p>"
           "<p>Qt %1</p>")
            .arg(QString::fromLatin1(qVersion())));
}

void Body::closeEvent(QCloseEvent* e)
{
    if (remembering) {
        QSettings settings;
        panel->session().save(settings);
    }
    // The graph and map windows close with the program: none keeps the process running.
    panel->closeWindows();
    if (help != nullptr)
        help->close();
    QMainWindow::closeEvent(e);
}

void Body::chooseThreads()
{
    bool ok = false;
    const int n = QInputDialog::getInt(this, tr("Threads"),
                                       tr("Threads for the calculations (0: one per core):"),
                                       panel->threads(), 0, 1024, 1, &ok);
    if (ok)
        panel->setThreads(n);
}
