#include "selectors/afileselect.h"

#include "data/inputfile.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace {

// The canonical directory of a file, empty when the file does not exist.
QString canonicalDir(const QString& path)
{
    // Symbolic links are resolved first, so a link yields the directory of its target, not the one
    // holding the link.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QString() : QFileInfo(canonical).path();
}

} // namespace

AFileSelect::AFileSelect(QWidget* parent, int mode)
    : QFrame(parent)
{
    form.setupUi(this);
    m_suffix = QStringLiteral("dat");
    form.dEBase->hide();
    setAcceptDrops(true);

    m_dialog = new QFileDialog(this, Qt::Window);
    m_dialog->setNameFilters({QStringLiteral("Data Files (*.dat)"),
                              QStringLiteral("2dProc files (*.2dp)"),
                              QStringLiteral("All (* *.*)")});
    setMode(mode);

    connect(form.SelectB, &QPushButton::clicked, m_dialog, &QFileDialog::show);
    connect(form.ClearB, &QPushButton::clicked, this, &AFileSelect::clearFileName);
    // Only an accepted dialog chooses: browsing (the dialog's current item) and Cancel do not.
    connect(m_dialog, &QFileDialog::fileSelected, this, &AFileSelect::newFile);
    connect(m_dialog, &QFileDialog::filesSelected, this, &AFileSelect::newFiles);
    connect(form.dE, &QLineEdit::editingFinished, this, &AFileSelect::newDE);
    connect(form.FileName, &QLineEdit::returnPressed, this, &AFileSelect::typedPath);
}

void AFileSelect::typedPath()
{
    // Only files to open are loaded from the field; a name to write is read when writing.
    if (m_mode != 0)
        return;
    QString path = form.FileName->text().trimmed();
    // As a file manager pastes it: quoted, or as a file URL.
    if (path.size() >= 2 && (path.startsWith(QLatin1Char('"')) || path.startsWith(QLatin1Char('\''))) &&
        path.endsWith(path.front()))
        path = path.mid(1, path.size() - 2);
    if (path.startsWith(QLatin1String("file:"))) {
        // A '#' of the name itself is %23 in a URL: a fragment is a table's column (FILE#N).
        const QUrl url(path);
        path = url.toLocalFile();
        if (url.hasFragment())
            path += QLatin1Char('#') + url.fragment();
    }
    if (path.isEmpty())
        return;
    if (m_multiFile)
        newFiles({path});
    else
        newFile(path);
}

void AFileSelect::setMode(int mode)
{
    m_mode = mode;
    switch (mode) {
    case 0:
        m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
        m_dialog->setFileMode(m_multiFile ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        // A path may be typed or pasted in; Return loads it.
        form.FileName->setReadOnly(false);
        form.FileName->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 220);"));
        break;
    case 1:
        m_dialog->setAcceptMode(QFileDialog::AcceptSave);
        m_dialog->setFileMode(QFileDialog::AnyFile);
        // The name of a file to write may also be typed in.
        form.FileName->setReadOnly(false);
        form.FileName->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
        break;
    default:
        break;
    }
}

void AFileSelect::newFiles(const QStringList& paths)
{
    QString names;
    for (const QString& path : paths)
        names += QFileInfo(path).fileName() + QLatin1Char(' ');
    form.FileName->setText(names);
    // The last path stands for the whole selection; an empty list clears m_dir and still sends all
    // three signals.
    m_dir = paths.isEmpty() ? QString() : canonicalDir(paths.last());
    emit newDir(m_dir);
    emit newFilePaths(paths);
    emit selectedFile();
}

void AFileSelect::clearFileName()
{
    form.FileName->clear();
    emit newFilePath(QString());
    emit selectedFile();
}

void AFileSelect::selectingFile(const QString& path)
{
    // Highlighting a file in the open dialog already chooses it, before the user confirms.
    if (!m_dialog->isVisible())
        return;
    const QFileInfo info(path);
    // Folders and unreadable entries are passed over, so browsing through them keeps the current
    // choice.
    if (info.isFile() && info.isReadable())
        newFile(path);
}

void AFileSelect::newFile(const QString& path)
{
    const QFileInfo info(path);
    QString name = path;
    if (m_mode == 1 && !m_suffix.isEmpty() && info.suffix() != m_suffix)
        name += QLatin1Char('.') + m_suffix;
    form.FileName->setText(InputFile::shown(name));
    m_dir = canonicalDir(path);
    m_chosenName = info.fileName();
    emit newDir(m_dir);
    emit newFilePath(name);
    emit selectedFile();
}

void AFileSelect::setShownPath(const QString& path)
{
    form.FileName->setText(InputFile::shown(path));
}

void AFileSelect::setDir(const QString& newDir)
{
    // Emits nothing, so another selector's newDir can be connected here without an echo.
    if (newDir == m_dir)
        return;
    m_dir = newDir;
    m_dialog->setDirectory(newDir);
}

void AFileSelect::showDE(bool f)
{
    form.dEBase->setVisible(f);
}

void AFileSelect::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void AFileSelect::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    const QByteArray scheme = "file://";
    // The encoded form: every byte of the name escaped as it is, so that white space stays as
    // it is and a name that is not valid UTF-8 keeps its bytes.
    const QByteArray url = urls.first().toEncoded();
    if (!url.startsWith(scheme))
        return;
    QByteArray path = QByteArray::fromPercentEncoding(url.mid(scheme.size()));
    // A host-qualified URL names a network path.
    if (!path.startsWith('/'))
        path.prepend("//");
    event->acceptProposedAction();
    newFile(InputFile::fromLocal8Bit(path));
}
