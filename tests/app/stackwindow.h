#pragma once

// A stack of sixty energies across the edges of the references of fixtures/batch, its
// absorbances from the model of stackmodel.h (exact on the references' 2 eV grid), written
// with libtiff; and the window shown with those references, as a user loads them.

#include "panel/fourps.h"
#include "selectors/afileselect.h"
#include "selectors/areffile.h"
#include "selectors/axafsfileselect.h"
#include "tests/app/stackmodel.h"
#include "tests/stack/stackfixtures.h"
#include "tests/useractions.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QtTest>

namespace stackwindow {

constexpr int Frames = 60;

// 8240 … 8476 eV every 4 eV: points below the pre-edge end and above the post-edge start.
inline double energy(int k)
{
    return 8240.0 + 4.0 * k;
}

inline QList<double> energies()
{
    QList<double> list;
    for (int k = 0; k < Frames; ++k)
        list.append(energy(k));
    return list;
}

// Share of valence 3 and amount of pixel (x, y) of a w × h image, y = 0 the bottom row; the
// share grows three times faster up than across, so that a flip or a transposition shows.
inline double share(int x, int y, int w, int h)
{
    return (x + 3.0 * y) / (w - 1 + 3.0 * (h - 1));
}

inline double amount(int x, int y)
{
    return 0.5 + 0.01 * x + 0.02 * y;
}

inline double muT(int k, int x, int y, int w, int h)
{
    return stackmodel::muT(energy(k), share(x, y, w, h), amount(x, y), 0.6 + 0.005 * y);
}

// dir/stack.tif (64-bit float absorbances, the top row first) and its energy list
// dir/stack.txt; the stack's path, empty when it could not be written.
inline QString write(const QString& dir, int w, int h)
{
    const QString tif = dir + QStringLiteral("/stack.tif");
    fixture::TiffLayout layout;
    layout.sample = fixture::Sample::F64;
    layout.width = w;
    layout.height = h;
    const bool pages = fixture::writeTiff(
        tif, Frames,
        [w, h](int k, int c, int row) { return muT(k, c, fixture::fileRow(row, h), w, h); },
        layout);
    QByteArray list("# energies of stack.tif\n");
    for (int k = 0; k < Frames; ++k)
        list += QByteArray::number(energy(k)) + '\n';
    return pages && fixture::writeText(dir + QStringLiteral("/stack.txt"), list) ? tif : QString();
}

// The window shown with the references (valences 2 and 3) of zela-batch's runs.
inline void showReferences(FourPs& panel)
{
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    UserActions::typeInto(panel.refRow(0)->ui().Valence, "2");
    UserActions::typeInto(panel.refRow(1)->ui().Valence, "3");
    emit panel.refRow(0)->ui().XafsFS->fileDialog()->fileSelected(
        stackmodel::batchFixture("ref-v2.dat"));
    emit panel.refRow(1)->ui().XafsFS->fileDialog()->fileSelected(
        stackmodel::batchFixture("ref-v3.dat"));
}

// The same with the target of zela-batch's runs.
inline void showWithReferences(FourPs& panel)
{
    showReferences(panel);
    UserActions::dropFile(panel.TargetFile, stackmodel::batchFixture("target.dat"));
}

} // namespace stackwindow
