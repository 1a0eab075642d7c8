#include "app/body.h"

#include "app/helpdialog.h"
#include "panel/fourps.h"
#include "session/analysissession.h"
#include "stack/plainfile.h"
#include "panel/panelsession.h"
#include "plot/dispmbase.h"
#include "widgets/compactlayout.h"
#include "widgets/logbox.h"
#include "widgets/screenfit.h"

#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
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
    // Rows close together, so that the whole panel fits a full HD screen.
    CompactLayout::tighten(panel);
    form.panelScroll->setWidget(panel);
    // The message log under the panel, always in view; its splitter handle sizes it.
    form.bodySplit->addWidget(panel->Message);
    form.bodySplit->setStretchFactor(0, 1);
    form.bodySplit->setStretchFactor(1, 0);
    panel->installEventFilter(this);
    connect(form.actionResetDefaults, &QAction::triggered, this, &Body::askResetToDefaults);
    connect(form.actionThreads, &QAction::triggered, this, &Body::chooseThreads);
    connect(form.actionNewAnalysis, &QAction::triggered, this, &Body::newAnalysis);
    connect(form.actionOpenAnalysis, &QAction::triggered, this, &Body::chooseAnalysisToOpen);
    connect(form.actionSaveAnalysis, &QAction::triggered, this, &Body::saveAnalysis);
    connect(form.actionSaveAnalysisAs, &QAction::triggered, this, &Body::chooseWhereToSave);
    connect(form.actionQuit, &QAction::triggered, this, &QWidget::close);
    connect(form.menuRecent, &QMenu::aboutToShow, this, &Body::fillRecentMenu);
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

QString Body::rememberedAnalysis()
{
    return QFileInfo(QSettings().fileName()).absolutePath() + QStringLiteral("/last-session.") +
           QLatin1String(AnalysisSession::Suffix);
}

void Body::restoreSession()
{
    const QString path = rememberedAnalysis();
    // A remembered analysis or settings file that is a pipe or a device would hold the window
    // at its start and its close: the session is then neither read nor kept.
    for (const QString& file : {path, QSettings().fileName()}) {
        if (PlainFile::isOther(file)) {
            qWarning("zela: %s is no plain file; the last session is not used", qPrintable(file));
            return;
        }
    }
    AnalysisSession session;
    QString error;
    // Files of it that are gone are named in the message box as the panel takes it over.
    if (QFileInfo::exists(path)) {
        if (AnalysisSession::open(path, session, error))
            panel->openAnalysis(session);
        else
            complain(error);
    }
    remembering = true;
}

void Body::resetToDefaults()
{
    panel->resetToDefaults();
    if (remembering) {
        QSettings settings;
        settings.clear();
        QFile::remove(rememberedAnalysis());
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
        const QString path = rememberedAnalysis();
        QString error;
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) ||
            !panel->analysis().save(path, error))
            qWarning("%s", qPrintable(error));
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

namespace {

const char* const RecentKey = "analyses/recent";
const int RecentCount = 8;

QString filter()
{
    return Body::tr("zela analyses (*.zela)");
}

} // namespace

void Body::newAnalysis()
{
    panel->resetToDefaults();
    currentFile.clear();
    panel->setAnalysisFile(currentFile);
}

void Body::chooseAnalysisToOpen()
{
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Open analysis"), QFileInfo(currentFile).absolutePath(), filter());
    if (!path.isEmpty())
        openAnalysis(path);
}

void Body::saveAnalysis()
{
    if (currentFile.isEmpty())
        chooseWhereToSave();
    else
        saveAnalysisAs(currentFile);
}

void Body::chooseWhereToSave()
{
    QString path = QFileDialog::getSaveFileName(this, tr("Save analysis as"), currentFile,
                                                filter());
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + QLatin1String(AnalysisSession::Suffix);
    saveAnalysisAs(path);
}

bool Body::openAnalysis(const QString& path)
{
    AnalysisSession session;
    QString error;
    QStringList missing;
    if (!AnalysisSession::open(path, session, error, &missing)) {
        complain(error);
        return false;
    }
    if (!missing.isEmpty()) {
        QStringList names;
        for (const QString& m : std::as_const(missing))
            names.append(QDir::toNativeSeparators(m));
        complain(tr("These files of %1 are not there; their rows stay empty:\n%2")
                     .arg(QDir::toNativeSeparators(path), names.join(QLatin1Char('\n'))));
    }
    panel->openAnalysis(session);
    currentFile = QFileInfo(path).absoluteFilePath();
    panel->setAnalysisFile(currentFile);
    remember(currentFile);
    return true;
}

bool Body::saveAnalysisAs(const QString& path)
{
    QString error;
    if (!panel->analysis().save(path, error)) {
        complain(error);
        return false;
    }
    currentFile = QFileInfo(path).absoluteFilePath();
    panel->setAnalysisFile(currentFile);
    remember(currentFile);
    return true;
}

void Body::remember(const QString& path)
{
    if (!remembering)
        return;
    QSettings settings;
    QStringList recent = settings.value(QLatin1String(RecentKey)).toStringList();
    recent.removeAll(path);
    recent.prepend(path);
    settings.setValue(QLatin1String(RecentKey), recent.mid(0, RecentCount));
}

void Body::fillRecentMenu()
{
    form.menuRecent->clear();
    const QStringList recent = QSettings().value(QLatin1String(RecentKey)).toStringList();
    for (const QString& path : recent) {
        QAction* a = form.menuRecent->addAction(QDir::toNativeSeparators(path));
        connect(a, &QAction::triggered, this, [this, path] { openAnalysis(path); });
    }
    if (recent.isEmpty())
        form.menuRecent->addAction(tr("None yet"))->setEnabled(false);
}

void Body::complain(const QString& text)
{
    QMessageBox::warning(this, tr("Analysis file"), text);
}
