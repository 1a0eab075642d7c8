/*
 * Exports a drawn graph to PNG, SVG and PDF the way a user does and reads the written files back.
 * A small owner paints the graph on the panel's draw signal, so the same code produces both the
 * widget's picture and the exported one. The main path runs from a right click over the context
 * menu and the file dialog to the exporter, whose exported signal carries a message and a success
 * flag. Other tests export from a map panel and check that a refused export leaves the folder as
 * it was and is reported in a message box.
 */
#include "plot/dispabase.h"
#include "plot/disparea.h"
#include "plot/dispmbase.h"
#include "plot/graphexporter.h"

#include "tests/useractions.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStylePainter>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

// Draws a graph as the program's owners do: margins, range, a blue plot with a red line, the
// frame with its ticks.
class GraphOwner : public QObject
{
    Q_OBJECT

public:
    explicit GraphOwner(DispABase* panel)
        : dab(panel)
    {
        connect(dab, &DispABase::draw, this, &GraphOwner::draw);
    }

    DispABase* dab;

public slots:
    void draw(QStylePainter* p)
    {
        ChCoord* c = dab->area()->coord();
        // Margins and range must be in place before toScreenX and toScreenY below turn graph
        // values into pixels.
        c->applyMargins();
        dab->initScale(0, 0, 34, 25.5);
        dab->setXYTitle("Energy", "Abs");
        p->fillRect(0, 0, dab->area()->width(), dab->area()->height(), Qt::blue);
        p->setPen(QPen(Qt::red, 3));
        p->drawLine(QPointF(c->toScreenX(2), c->toScreenY(2)),
                    QPointF(c->toScreenX(30), c->toScreenY(20)));
        // Comes last, since the blue fill covers the whole area and would hide the frame and the
        // ticks.
        dab->area()->drawFrame(p, true);
    }
};

class TestGraphExporter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void exportFromContextMenu_data();
    void exportFromContextMenu();
    void mapPanel();
    void refusals_data();
    void refusals();
    void refusalShownInWindow();

private:
    DispABase* dab = nullptr;
    GraphOwner* owner = nullptr;
    QTemporaryDir* dir = nullptr; // a fresh one for each test

    DispArea* area() const { return dab->area(); }
    // Right-clicks the area and chooses "Export graph…" in its menu.
    void openExportDialog(DispArea* a);
};

namespace {
// A file that can't be opened and an empty file both give an empty array, so callers check for
// that before they look at the content.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Types path into a shown file dialog and accepts it with Return.
void chooseFile(QFileDialog* dialog, const QString& path)
{
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // This is the object name of the name field in Qt's own file dialog. A native system dialog
    // has no such child, so the helper depends on the Qt one being shown.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    UserActions::typeInto(name, path);
    QVERIFY(!dialog->isVisible());
}

void showAndSettle(QWidget* w)
{
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
}
} // namespace

void TestGraphExporter::init()
{
    dir = new QTemporaryDir();
    QVERIFY(dir->isValid());
    dab = new DispABase();
    // Titles inside the graph belong to the area's picture; the SVG check looks for "Energy" among
    // its texts.
    dab->xTitleInGraph = true;
    dab->yTitleInGraph = true;
    // The fixed size is what the expected message, the PNG size, the SVG view box and the PDF page
    // are all compared with.
    area()->setFixedSize(400, 300);
    owner = new GraphOwner(dab);
}

// The owner goes before the panel it listens to. Deleting the directory object also removes the
// files that the test wrote.
void TestGraphExporter::cleanup()
{
    delete owner;
    delete dab;
    delete dir;
}

void TestGraphExporter::openExportDialog(DispArea* a)
{
    // Through the window, as the window system delivers it: the right press brings the menu.
    QWindow* window = a->window()->windowHandle();
    QVERIFY(window != nullptr);
    // The window expects its own coordinates, so the point in the area is mapped to the window
    // first.
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier,
                      a->mapTo(a->window(), QPoint(100, 100)));
    QMenu* menu = a->contextMenu();
    QTRY_VERIFY(menu->isVisible());
    QAction* action = a->exporter()->action();
    QVERIFY(menu->actions().contains(action));
    QCOMPARE(action->text(), QStringLiteral("Export graph…"));
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    QTRY_VERIFY(!menu->isVisible());
    // Both menu and dialog are waited for, since they may appear after the click has returned. The
    // caller can then work in the open dialog.
    QTRY_VERIFY(a->exporter()->dialog()->isVisible());
}

void TestGraphExporter::exportFromContextMenu_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("filter"); // the dialog's type, chosen before typing the name
    QTest::addColumn<QString>("written");

    QTest::newRow("png") << "graph.png" << 0 << "graph.png";
    QTest::newRow("svg") << "graph.svg" << 1 << "graph.svg";
    QTest::newRow("pdf") << "graph.pdf" << 2 << "graph.pdf";
    // The ending beats the chosen type: PNG is selected, yet an SVG is written. Upper case is
    // recognised, and the name is kept as typed. The next row has no ending, so the type at index
    // 2 supplies ".pdf".
    QTest::newRow("ending in capitals") << "GRAPH.SVG" << 0 << "GRAPH.SVG";
    QTest::newRow("no ending: the chosen type's") << "plain" << 2 << "plain.pdf";
}

void TestGraphExporter::exportFromContextMenu()
{
    QFETCH(QString, name);
    QFETCH(int, filter);
    QFETCH(QString, written);

    showAndSettle(dab);
    // Taken before the menu and the dialog open, as the reference for the PNG. Both images are
    // converted to the same format, because images in different formats don't compare as equal.
    const QImage shown = area()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QSignalSpy spy(area()->exporter(), &GraphExporter::exported);
    openExportDialog(area());
    QFileDialog* d = area()->exporter()->dialog();
    QCOMPARE(d->nameFilters().size(), 3);
    // Selecting the filter from code does not send filterSelected; Qt sends that for a choice by
    // the user. The emit below supplies it for listeners of that signal.
    d->selectNameFilter(d->nameFilters().at(filter));
    // As the user picks it in the dialog's type list.
    emit d->filterSelected(d->nameFilters().at(filter));
    chooseFile(d, dir->filePath(name));
    // Checked without waiting: the file is written by the time the dialog has been accepted.
    QCOMPARE(spy.size(), 1);
    QVERIFY(spy.at(0).at(1).toBool());
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("Written: %1 (400 × 300)").arg(written));

    const QString path = dir->filePath(written);
    const QByteArray bytes = readAll(path);
    QVERIFY(!bytes.isEmpty());
    switch (GraphExporter::formatOf(path)) {
    case GraphExporter::Png: {
        // The pixels the widget shows, at its size.
        QImage image;
        QVERIFY(image.loadFromData(bytes, "PNG"));
        QCOMPARE(image.size(), QSize(400, 300));
        QCOMPARE(image.convertToFormat(QImage::Format_RGB32), shown);
        break;
    }
    case GraphExporter::Svg: {
        // Well-formed XML, an svg root of the widget's size, the drawing as lines and texts:
        // the tick labels among them.
        QXmlStreamReader xml(bytes);
        QString root;
        QStringList texts;
        int drawings = 0;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QString element = xml.name().toString();
            // The first start element is the root, and its view box is checked once. For elements
            // after it the name is no longer empty.
            if (root.isEmpty()) {
                root = element;
                QCOMPARE(xml.attributes().value("viewBox").toString(),
                         QStringLiteral("0 0 400 300"));
            }
            if (element == "path" || element == "polyline" || element == "rect" ||
                element == "line")
                ++drawings;
            // Reading the text moves the reader on to the closing tag and includes text in nested
            // elements, so a label split into several pieces still arrives as one string.
            if (element == "text")
                texts.append(xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
        }
        // The loop also ends at a syntax error, so this check tells a complete document from a
        // broken one.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(root, QStringLiteral("svg"));
        QVERIFY(drawings >= 5);
        for (const double v : area()->xTicks())
            QVERIFY2(texts.contains(area()->xLabel(v)), qPrintable(texts.join('|')));
        QVERIFY(texts.contains("Energy"));
        break;
    }
    case GraphExporter::Pdf: {
        // A PDF of one page of the widget's size in points (at the screen's resolution).
        QVERIFY(bytes.startsWith("%PDF-"));
        QVERIFY(bytes.trimmed().endsWith("%%EOF"));
        // The character after "Page" is part of the search, because "/Type /Pages", the page tree,
        // would otherwise be counted too.
        QCOMPARE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                     bytes.count("/Type /Page "),
                 1);
        const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
        const QRegularExpressionMatch m = box.match(QString::fromLatin1(bytes));
        QVERIFY(m.hasMatch());
        const double dpi = area()->logicalDpiX();
        // A point is 1/72 inch. At 96 dots per inch the page is 400 * 72 / 96 = 300 points wide
        // and 225 high; the tolerance of 1 leaves room for rounding.
        QVERIFY(std::abs(m.captured(1).toDouble() - 400 * 72 / dpi) < 1);
        QVERIFY(std::abs(m.captured(2).toDouble() - 300 * 72 / dpi) < 1);
        break;
    }
    default:
        QFAIL("unknown format");
    }
}

// The owner's part is played by a lambda that paints the left half green and the right half
// magenta. The pixels at x = 50 and x = 150 lie in the middle of each half, away from the border
// at 100, so a shifted or scaled picture would be likely to show.
void TestGraphExporter::mapPanel()
{
    // A map panel's area exports the same way.
    DispMBase map;
    map.area()->setFixedSize(200, 160);
    connect(&map, &DispMBase::draw, &map, [&map](QStylePainter* p) {
        p->fillRect(QRect(0, 0, 100, 160), Qt::green);
        p->fillRect(QRect(100, 0, 100, 160), Qt::magenta);
    });
    showAndSettle(&map);
    openExportDialog(map.area());
    const QString path = dir->filePath("map.png");
    chooseFile(map.area()->exporter()->dialog(), path);
    QImage image;
    QVERIFY(image.load(path));
    QCOMPARE(image.size(), QSize(200, 160));
    QCOMPARE(QColor(image.pixel(50, 80)), QColor(Qt::green));
    QCOMPARE(QColor(image.pixel(150, 80)), QColor(Qt::magenta));
}

void TestGraphExporter::refusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason"); // part of the message

    QTest::newRow("unknown ending") << "graph.jpg"
                                    << "the file's ending names the picture type";
    QTest::newRow("no folder") << "missing/graph.png"
                               << "can't be written";
    QTest::newRow("a folder") << "folder.svg"
                              << "can't be written";
}

void TestGraphExporter::refusals()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);

    QVERIFY(QDir(dir->path()).mkpath("folder.svg"));
    // An older file of the name stays as it was.
    const QString path = dir->filePath(name);
    // True for "graph.jpg" alone: "missing/graph.png" has no parent folder, and "folder.svg" is
    // itself a folder, made above. The same flag decides whether one file or none may be in the
    // directory at the end.
    const bool old = QFileInfo(path).dir().exists() && !QFileInfo(path).isDir();
    if (old) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    showAndSettle(dab);
    QString error;
    // Calls the writer directly, without the dialog, so the reason comes back through the error
    // string.
    QVERIFY(!GraphExporter::write(area(), path, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    if (old)
        QCOMPARE(readAll(path), QByteArray("old"));
    // No temporary left beside it.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files).size(), old ? 1 : 0);
}

// The same kind of refusal, this time through the dialog: the signal reports failure, and the
// message box must show the very text that the signal carried.
void TestGraphExporter::refusalShownInWindow()
{
    showAndSettle(dab);
    QSignalSpy spy(area()->exporter(), &GraphExporter::exported);
    openExportDialog(area());
    chooseFile(area()->exporter()->dialog(), dir->filePath("graph.gif"));
    QCOMPARE(spy.size(), 1);
    QVERIFY(!spy.at(0).at(1).toBool());
    QMessageBox* box = nullptr;
    // The search is repeated on each try, because the box may not exist yet when the dialog
    // closes.
    QTRY_VERIFY((box = area()->findChild<QMessageBox*>()) != nullptr && box->isVisible());
    QCOMPARE(box->text(), spy.at(0).at(0).toString());
    QVERIFY(box->text().startsWith("graph.gif can't be written"));
    QTest::keyClick(box, Qt::Key_Return);
    // Waits until the box is no longer a child of the area. Being hidden would not be enough, so a
    // box that stayed behind after each refusal is noticed.
    QTRY_VERIFY(area()->findChild<QMessageBox*>() == nullptr);
    QVERIFY(!QFile::exists(dir->filePath("graph.gif")));
}

QTEST_MAIN(TestGraphExporter)
#include "tst_graphexporter.moc"
