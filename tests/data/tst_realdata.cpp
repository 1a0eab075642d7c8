// The spectrum readers over real public spectra (../shared/realdata next to the project, or the
// folder ZELV_REALDATA names), when they are there: every file is read, and its edge found in
// eV lands near the absorption edge of its element. The files are read in place, never copied.
#include "data/amute.h"

#include <QDir>
#include <QDirIterator>
#include <QtTest>

#include <cmath>

namespace {

// Absorption edges of the elements measured, eV (tabulated values).
const double FeK = 7112.0;
const double NiK = 8333.0;
const double AuL3 = 11919.0;
const double HgL3 = 12284.0;

// Chemical shifts move an edge by up to some 10 eV with the valence, and the files' own
// calibrations by a few more; an edge found on a wrong pair of points lies some 100 eV away.
const double Tolerance = 15.0;

QString realData()
{
    const QByteArray env = qgetenv("ZELV_REALDATA");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QDir::cleanPath(QStringLiteral(ZELV_TEST_DIR "/../../../shared/realdata"));
}

// The element's edge for a file, by its folder and name; 0 when not known.
double elementEdge(const QString& relative)
{
    if (relative.startsWith(QLatin1String("refs_fe/")) || relative.contains(QLatin1String("_Fe_")))
        return FeK;
    if (relative.startsWith(QLatin1String("refs_ni/")))
        return NiK;
    if (relative.startsWith(QLatin1String("refs_au/")))
        return AuL3;
    if (relative.contains(QLatin1String("Hg")))
        return HgL3;
    return 0.0;
}

} // namespace

class TestRealData : public QObject
{
    Q_OBJECT

private slots:
    void spectra_data();
    void spectra();
    void foilEdgeAsItsFileStates();
};

void TestRealData::spectra_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<double>("element");
    const QDir base(realData());
    if (!base.exists())
        QSKIP("no real data next to the project");
    QStringList files;
    QDirIterator it(base.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    for (const QString& path : std::as_const(files)) {
        const QString relative = base.relativeFilePath(path);
        if (relative.endsWith(QLatin1String(".md")))
            continue; // the notes on where the files come from
        QTest::newRow(qPrintable(relative)) << path << elementEdge(relative);
    }
}

void TestRealData::spectra()
{
    QFETCH(QString, path);
    QFETCH(double, element);
    AMutE s;
    QVERIFY2(s.readFile(path), qPrintable(s.readError));
    QVERIFY(s.points.size() >= 100);
    // Ascending after reading, whatever the file's order.
    for (int i = 1; i < s.points.size(); ++i)
        QVERIFY(s.points.at(i - 1).energy <= s.points.at(i).energy);
    const double edge = s.findEdge();
    qInfo().noquote() << QFileInfo(path).fileName() << s.points.size() << "points,"
                      << "edge" << QString::number(edge, 'f', 1) << "eV"
                      << s.readNotes.join(QLatin1String("; "));
    if (element > 0)
        QVERIFY2(
            std::abs(edge - element) <= Tolerance,
            qPrintable(QStringLiteral("edge %1 eV, the element's %2 eV").arg(edge).arg(element)));
}

// The Fe foil's file states the edge its maker found, E0 = 7105.507 eV: its step is 0.5 eV at the
// edge and 2 eV above, where the largest rise between neighbours lies.
void TestRealData::foilEdgeAsItsFileStates()
{
    const QString path = realData() + QStringLiteral("/refs_fe/fe_foil_fe.060.xmu");
    if (!QFileInfo::exists(path))
        QSKIP("no real Fe foil spectrum next to the project");
    AMutE s;
    QVERIFY(s.readFile(path));
    QVERIFY2(std::abs(s.findEdge() - 7105.507) < 3.0, qPrintable(QString::number(s.findEdge())));
}

QTEST_GUILESS_MAIN(TestRealData)
#include "tst_realdata.moc"
