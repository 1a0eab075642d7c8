/*
 * Turns a widget's own painting into a picture file. The action opens a dialog that is made once
 * and kept; the file accepted there goes to exportTo(), which has write() pick the format from the
 * ending, render the widget into that format's paint device and commit the file. A failure comes
 * back as text in *error, and both outcomes end in exported().
 */
#include "plot/graphexporter.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStatusTipEvent>
#include <QSvgGenerator>
#include <QToolTip>
#include <QWidget>

namespace {
// In the order of Format, whose values index this table; the dialog's filters keep the same order.
const char* const Suffixes[] = {"png", "svg", "pdf"};
const int FormatCount = 3;
const int MessageMs = 4000; // how long the written file is named over the graph

// Paints w into device (a picture of w's size) and ends the painter; false when the device
// would not take it.
bool paintInto(QWidget* w, QPaintDevice* device)
{
    QPainter p;
    if (!p.begin(device))
        return false;
    w->render(&p);
    // SVG and PDF finish their output when the painter ends, so this result is part of the
    // success, and the device may be saved or destroyed only afterwards.
    return p.end();
}
} // namespace

GraphExporter::GraphExporter(QWidget* source)
    : QObject(source)
    , source(source)
    , exportAction(new QAction(tr("Export graph…"), source))
{
    exportAction->setStatusTip(tr("Saves this graph as a PNG picture, an SVG drawing or a PDF "
                                  "page"));
    connect(exportAction, &QAction::triggered, this, [this] {
        QFileDialog* d = dialog();
        d->show();
        d->raise();
        d->activateWindow();
    });
}

QFileDialog* GraphExporter::dialog()
{
    if (fileDialog != nullptr)
        return fileDialog;
    fileDialog = new QFileDialog(source, Qt::Window);
    fileDialog->setWindowTitle(tr("Export graph"));
    fileDialog->setAcceptMode(QFileDialog::AcceptSave);
    fileDialog->setFileMode(QFileDialog::AnyFile);
    const QStringList filters = {tr("PNG picture (*.png)"), tr("SVG drawing (*.svg)"),
                                 tr("PDF document (*.pdf)")};
    fileDialog->setNameFilters(filters);
    fileDialog->setDefaultSuffix(Suffixes[Png]);
    // A name typed without an ending takes the chosen type's.
    connect(fileDialog, &QFileDialog::filterSelected, fileDialog,
            [this, filters](const QString& f) {
                // The filter's position is its Format: the SVG entry gives 1 and so "svg".
                const int i = filters.indexOf(f);
                if (i >= 0)
                    fileDialog->setDefaultSuffix(Suffixes[i]);
            });
    connect(fileDialog, &QFileDialog::fileSelected, this, &GraphExporter::exportTo);
    return fileDialog;
}

GraphExporter::Format GraphExporter::formatOf(const QString& path)
{
    // Only the part after the last dot counts: "a.b.PDF" gives "pdf", while a name without a dot
    // gives an empty suffix and so Unknown.
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (int f = 0; f < FormatCount; ++f) {
        if (suffix == QLatin1String(Suffixes[f]))
            return static_cast<Format>(f);
    }
    return Unknown;
}

bool GraphExporter::write(QWidget* w, const QString& path, QString* error)
{
    const Format format = formatOf(path);
    if (format == Unknown) {
        *error = tr("%1 can't be written: the file's ending names the picture type, .png, .svg "
                    "or .pdf.")
                     .arg(QFileInfo(path).fileName());
        return false;
    }
    // Collects the output in a temporary file; a return before commit() leaves an existing target
    // untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = tr("%1 can't be written: %2").arg(path, file.errorString());
        return false;
    }
    const QSize size = w->size();
    const int dpi = w->logicalDpiX();
    bool painted = false;
    if (format == Png) {
        QImage image(size, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so whatever the widget leaves unpainted needs this
        // white ground.
        image.fill(Qt::white);
        painted = paintInto(w, &image) && image.save(&file, "PNG");
    } else if (format == Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setResolution(dpi);
        svg.setTitle(QFileInfo(path).completeBaseName());
        painted = paintInto(w, &svg);
    } else {
        // One page of the widget's size; its pixels at the screen's resolution, so that the
        // texts keep their size beside the lines.
        QPdfWriter pdf(&file);
        pdf.setCreator(QApplication::applicationName());
        pdf.setResolution(dpi);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // A point is 1/72 inch: 640 pixels at 96 dpi make 480 points, which the resolution set
        // above turns back into 640 units.
        const QSizeF points(size.width() * 72.0 / dpi, size.height() * 72.0 / dpi);
        // ExactMatch keeps the page from snapping to a standard size close to it. A refused size
        // skips the painting.
        painted = pdf.setPageSize(
                      QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch)) &&
                  paintInto(w, &pdf);
    }
    // A write can fail while the painter still reports success, so the file's own error is checked
    // too.
    if (!painted || file.error() != QFileDevice::NoError) {
        *error =
            tr("%1 can't be written: %2")
                .arg(path, file.error() != QFileDevice::NoError ? file.errorString()
                                                                : tr("the picture was not made"));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = tr("%1 can't be written: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

void GraphExporter::exportTo(const QString& path)
{
    QString error;
    if (!write(source, path, &error)) {
        auto* box = new QMessageBox(QMessageBox::Warning, tr("Export graph"), error,
                                    QMessageBox::Ok, source);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Returns at once, so exported() goes out while the box is still open; the box deletes
        // itself when closed.
        box->open();
        emit exported(error, false);
        return;
    }
    const QString message = tr("Written: %1 (%2 × %3)")
                                .arg(QFileInfo(path).fileName())
                                .arg(source->width())
                                .arg(source->height());
    // Over the graph for a moment, and in the status bar of a window that has one.
    QToolTip::showText(source->mapToGlobal(source->rect().center()), message, source, QRect(),
                       MessageMs);
    // An unhandled status tip passes from a widget up through its parents, which is how a main
    // window gets it.
    QStatusTipEvent tip(message);
    QApplication::sendEvent(source, &tip);
    emit exported(message, true);
}
