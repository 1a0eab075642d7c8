#pragma once

// Small synthetic spectra and maps, loaded into a real analysis panel as a user's choices.

#include "data/aepoint.h"
#include "panel/fourps.h"
#include "plot/dispmbase.h"
#include "selectors/afileselect.h"
#include "selectors/areffile.h"
#include "selectors/axafsfileselect.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

namespace fixture {

// Grid of every spectrum: 8200 … 8600 eV every 5 eV.
constexpr double FirstEnergy = 8200;
constexpr double LastEnergy = 8600;
constexpr double Step = 5;

// Normalised shapes of the references: 0 up to 8295 eV (the pre-edge fit window of the edge
// found, 8347.5 − 50), a step of 0.4 at 8350 eV (the steepest rise, so the edge is 8347.5),
// 1 from 8450 eV on (the post-edge window); in between they rise differently.
inline double shape(int j, double e)
{
    if (e <= 8295)
        return 0.0;
    if (e >= 8450)
        return 1.0;
    const double r = (e - 8295) / 155;
    const double ramp = j == 0 ? r : (j == 1 ? r * r : std::sqrt(r));
    return 0.4 * (e >= 8350 ? 1.0 : 0.0) + 0.6 * ramp;
}

// A plain energy/absorbance table on the grid.
inline QString writeSpectrum(const QTemporaryDir& dir, const QString& name,
                             const std::function<double(double)>& mu)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return QString();
    for (double e = FirstEnergy; e <= LastEnergy; e += Step)
        f.write(QByteArray::number(e, 'g', 10) + ' ' + QByteArray::number(mu(e), 'g', 17) + '\n');
    return path;
}

// Reference j with edge jump jump.
inline QString writeReference(const QTemporaryDir& dir, int j, double jump)
{
    return writeSpectrum(dir, QStringLiteral("ref%1.dat").arg(j),
                         [j, jump](double e) { return jump * shape(j, e); });
}

// A text map of w × h pixels at energy e whose pixel absorbance is mut(x, y): i0 is 0, so the
// third column is the absorbance itself.
inline QString writeMap(const QTemporaryDir& dir, const QString& name, int w, int h, double e,
                        const std::function<double(int, int)>& mut)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return QString();
    f.write("# ENERGY = " + QByteArray::number(e, 'g', 10) + "\n");
    f.write("# X-NUM " + QByteArray::number(w) + "\n# Y-NUM " + QByteArray::number(h) + "\n");
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            f.write(QByteArray::number(x) + ' ' + QByteArray::number(y) + ' ' +
                    QByteArray::number(mut(x, y), 'g', 17) + " 0\n");
        }
    }
    return path;
}

// A file arriving as a user's choice in a selector.
inline void choose(AFileSelect* s, const QString& path)
{
    s->newFile(path);
}

inline void setNumber(QLineEdit* edit, double v)
{
    edit->setText(QString::number(v, 'g', 17));
}

// The panel with its three windows, which it leaves alive on purpose; the test deletes them.
struct Panel
{
    Panel()
        : p(std::make_unique<FourPs>())
    {
    }
    ~Panel()
    {
        Displays* d = p->displaySet();
        DispMBase* r = p->resultMapPanel();
        DispMBase* m = p->dataMapPanel();
        p.reset();
        delete d;
        delete r;
        delete m;
    }
    FourPs* operator->() const { return p.get(); }
    FourPs* get() const { return p.get(); }

    AEPoint* point(int i) const { return p->energyPoint(i); }
    ARefFile* row(int i) const { return p->refRow(i); }

    void loadReference(const QTemporaryDir& dir, int j, double jump)
    {
        choose(p->spectrum(j), writeReference(dir, j, jump));
    }
    void loadTarget(const QString& path) { choose(p->spectrum(FourPs::TargetIndex), path); }
    void loadMap(int i, const QString& path) { choose(point(i)->FileSelect, path); }

    // Only points 0 … count − 1 take part.
    void usePoints(int count)
    {
        for (int i = 0; i < FourPs::PointCount; ++i)
            point(i)->UseCB->setChecked(i < count);
    }
    void setValences(double v0, double v1)
    {
        setNumber(row(0)->ui().Valence, v0);
        setNumber(row(1)->ui().Valence, v1);
    }
    void fourPoints() { p->radioButton->setChecked(true); }
    void nonEquivalent(bool linear)
    {
        p->TypeNonEquiv->setChecked(true);
        (linear ? p->NonEquivBGLinear : p->NonEquivBGVic)->setChecked(true);
    }

    // The message lines that action adds.
    QStringList newMessages(const std::function<void()>& action) const
    {
        const int before = p->messages().size();
        action();
        return p->messages().mid(before);
    }
    QStringList calcMap() const
    {
        return newMessages([this] { p->CalcMapB->click(); });
    }
    QStringList calcTarget() const
    {
        return newMessages([this] { p->CalcTargetB->click(); });
    }
    QStringList lcf() const
    {
        return newMessages([this] { p->LCFB->click(); });
    }

    std::unique_ptr<FourPs> p;
};

// Closes every modal message box that comes up while it lives, noting title and text, so that
// a warning cannot hang a headless run.
class BoxCloser : public QObject
{
public:
    BoxCloser()
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            titles.append(box->windowTitle());
            texts.append(box->text());
            // A question is answered Yes, as the user who wants it done would.
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
            else if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->done(0);
        });
        timer.start(5);
    }

    QStringList titles;
    QStringList texts;

private:
    QTimer timer;
};

} // namespace fixture
