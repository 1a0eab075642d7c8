// The calculations of the analysis panel: target and map results and linear combination
// fitting. The result map file is written in calc/fourpswrite.cpp.
#include "calc/fourpoints.h"
#include "calc/lcffit.h"
#include "calc/neqfit.h"
#include "calc/neqsolver.h"
#include "calc/valencemix.h"
#include "data/aepoint.h"
#include "data/amute.h"
#include "data/tddata0.h"
#include "panel/fourps.h"
#include "plot/disparea.h"
#include "plot/dispmbase.h"
#include "plot/histgram.h"
#include "selectors/areffile.h"
#include "selectors/axafsfileselect.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace {

// The used reference rows, in row order.
QList<int> usedRows(const QList<ARefFile*>& refs)
{
    // Goes by the check box alone, so an invalid reference is still listed; the callers test
    // validity themselves.
    QList<int> rows;
    for (int r = 0; r < refs.size(); ++r) {
        if (refs.at(r)->ui().UseCB->isChecked())
            rows.append(r);
    }
    return rows;
}

// The energy points of one calculation: the V point (the last used row with "VPointCB"),
// the ordinary points (the other used rows without it) and how many rows count as selected.
struct PointRoles
{
    int selected = 0;
    int vRow = -1;
    QList<int> ordinary;
};

PointRoles pointRoles(const QList<AEPoint*>& points, bool loadedOnly)
{
    // With rows 0 to 3 checked and V boxes on rows 1 and 3, this gives selected = 4, vRow = 3 and
    // ordinary = {0, 2}. Row 1 still counts as selected although it has no role, which is why the
    // callers test the number of ordinary points again.
    PointRoles roles;
    for (int i = 0; i < points.size(); ++i) {
        const AEPoint* p = points.at(i);
        if (!p->UseCB->isChecked() || (loadedOnly && !p->loaded))
            continue;
        ++roles.selected;
        if (p->VPointCB->isChecked())
            roles.vRow = i;
        else
            roles.ordinary.append(i);
    }
    return roles;
}

// The pixel absorbance of one energy point: -1 outside its own map.
class PixelSource
{
public:
    // Keeps a reference to the map but copies its size, so the map must outlive this object and
    // must not be resized while a pixel loop reads it.
    explicit PixelSource(const A2DData& data)
        : d(data)
        , count(data.points.size())
        , width(data.width)
    {
    }

    double at(int x, int y) const
    {
        const qint64 i = x + qint64(y) * width;
        return i < 0 || i >= count ? -1.0 : d.muT(int(i));
    }

private:
    const A2DData& d;
    qint64 count;
    qint64 width;
};

// Coordinates of pixel (x, y) of the map the result takes its geometry from; 0, 0 beyond it.
void copyCoordinates(const A2DData& source, qint64 index, MapPoint& out)
{
    // The result is sized from the source's width and height, not from its list of points, so a
    // map with fewer points than its size promises can be asked for an index past its end.
    if (index < source.points.size()) {
        const MapPoint& s = source.points.at(index);
        out.x = s.x;
        out.y = s.y;
    } else {
        out.x = 0.0;
        out.y = 0.0;
    }
}

// Pixels of a w × h result; none for a size that is not positive.
qint64 pixelCount(int w, int h)
{
    // Widened before multiplying, so a large size cannot overflow int ahead of the limit test in
    // takeMapGeometry.
    return w > 0 && h > 0 ? qint64(w) * h : 0;
}

// Several checked "VPointCB" boxes can leave a form fewer ordinary points than it needs.
QString tooFewOrdinaryPoints(qsizetype have, int needed)
{
    return FourPs::tr("Number of selected data sets other than V Points %1 is less than %2.")
        .arg(have)
        .arg(needed);
}

// The pixel loop of both four points maps: solve(px, py) gives the (a, t/ts) of a pixel, which
// becomes its point of the result and is counted into the two histograms.
template <typename Solve>
void fillFourPsMap(A2DData& result, const A2DData& vMap, Histgram& histA, Histgram& histT,
                   const ValenceMix& mix, Solve solve)
{
    // The points must already number w * h, as takeMapGeometry leaves them. The output pointer
    // advances once per pixel in row order, which keeps it in step with the index px + py * w used
    // for the coordinates.
    const int w = result.width;
    const int h = result.height;
    MapPoint* out = result.points.data();
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px, ++out) {
            const auto [a, thickness] = solve(px, py);
            copyCoordinates(vMap, px + qint64(py) * w, *out);
            out->it = a;
            out->i0 = thickness;
            // Points are reused between maps, so a list from an earlier non-equivalent result may
            // still hang on this one. Testing the capacity also catches an empty list that still
            // holds memory, and skips the assignment where there is nothing to release.
            if (out->extra.capacity() != 0)
                out->extra = QList<double>();
            // The first histogram collects the valence made from a, while the point itself stores
            // a.
            histA.add(mix(a));
            histT.add(thickness);
        }
    }
    // Marks a result without the per-pixel lists in extra; neqMap sets this to true after filling
    // them.
    result.valid = false;
}

QString fixed3(double v)
{
    // The blank in the format holds the place of a plus sign, so 0.25 and -0.25 both take six
    // characters and columns of results line up.
    return QString::asprintf("% 6.3f", v);
}

} // namespace

// ---- Target and map slots ----

void FourPs::calcTarget()
{
    // Loaded maps are not required here, because a target calculation works from the panel's
    // fields and the spectra.
    const PointRoles roles = pointRoles(ePoints, false);
    const int n = roles.selected;
    if (roles.vRow < 0) {
        showMessage(tr("V Point is not selected."));
        return;
    }
    const QList<int> refs = usedRows(refFiles.refs);
    const int c = validUsedRefCount();
    // Too few valid references end the calculation at this point only if fewer than two rows are
    // checked. Otherwise it goes on, so that the tests below can say which of the first two is
    // invalid.
    if (c < 2) {
        showMessage(tr("Number of valied Ref Files is %1, which is less than 2.").arg(c));
        if (refs.size() < 2)
            return;
    }
    if (!spectra.at(refs.at(0))->valid) {
        showMessage(tr("The 1st Ref File is not valid."));
        return;
    }
    if (!spectra.at(refs.at(1))->valid) {
        showMessage(tr("The 2nd Ref File is not valid."));
        return;
    }
    if (!spectra.at(TargetIndex)->valid) {
        showMessage(tr("Target File1 is not valid."));
        return;
    }
    // The count includes the V point: three rows are the V point and two ordinary ones for the
    // three-point form, and from four rows on the least-squares form is used.
    if (radioButton->isChecked()) {
        if (n == 3)
            threePsTarget();
        else if (n >= 4)
            fourPsLSTarget();
        else
            showMessage(tr("Number of selected data sets %1 is not %2.").arg(n).arg(4));
    }
    if (TypeNonEquiv->isChecked()) {
        const bool linear = NonEquivBGLinear->isChecked();
        const int needed = linear ? 4 : 5;
        if (n >= needed)
            neqTarget(linear ? NeqBackground::Linear : NeqBackground::Victoreen);
        else
            showMessage(tr("Number of selected data sets %1 is not %2.").arg(n).arg(needed));
    }
}

void FourPs::calcMap()
{
    // Counts loaded points only, so a checked row without a map does not help to reach the number
    // a method needs.
    const PointRoles roles = pointRoles(ePoints, true);
    const int n = roles.selected;
    // The V point matters to the four points method alone; collectNeqInputs does not look at the V
    // boxes and takes such a row like the others.
    if (radioButton->isChecked() && roles.vRow < 0) {
        showMessage(tr("V Point is not selected"));
        return;
    }
    const int c = validUsedRefCount();
    // This is a message without a return: the non-equivalent branch goes on with c references, and
    // the four points branch has its own test for two used rows.
    if (c < 2)
        showMessage(tr("Number of valied Ref Files is %1, which is less than 2.").arg(c));
    const QList<int> refs = usedRows(refFiles.refs);
    // Stricter than calcTarget, which tests the first two used references: here one invalid used
    // row stops the map.
    for (int r : refs) {
        if (!spectra.at(r)->valid) {
            showMessage(tr("Ref File %1 is not valid.").arg(r));
            return;
        }
    }
    if (TypeNonEquiv->isChecked()) {
        const NeqBackground background =
            NonEquivBGLinear->isChecked() ? NeqBackground::Linear : NeqBackground::Victoreen;
        const int needed = neqUnknownCount(background, c);
        if (n >= needed)
            neqMap(background);
        else
            showMessage(tr("Number of selected data sets %1 is less than %2.").arg(n).arg(needed));
    }
    if (radioButton->isChecked()) {
        if (refs.size() < 2)
            return;
        if (n == 3)
            threePsMap();
        else if (n >= 4)
            fourPsLSMap();
        else
            showMessage(tr("Number of selected data sets %1 is not %2.").arg(n).arg(4));
    }
}

// ---- Four points method ----

double FourPs::valenceFromA(double a) const
{
    return valenceMix()(a);
}

ValenceMix FourPs::valenceMix() const
{
    // Gathered into a small value so that a map can fetch the count and the valences once, before
    // its pixel loop, and then apply them to each pixel without going back to the panel.
    ValenceMix mix;
    mix.enough = validUsedRefCount() >= 2;
    mix.vX = refFiles.usedValence(0);
    mix.vY = refFiles.usedValence(1);
    return mix;
}

double FourPs::edgeJumpRatio() const
{
    const QList<int> refs = usedRows(refFiles.refs);
    // The four points forms never run without two used rows.
    if (refs.size() < 2)
        return std::numeric_limits<double>::quiet_NaN();
    // First used reference over second, the m of solveFourPsLS: jumps of 1.2 and 0.8 give 1.5.
    // Swapping the two rows inverts it.
    return spectra.at(refs.at(0))->edgeJump() / spectra.at(refs.at(1))->edgeJump();
}

FourPs::FourPsInputs FourPs::collectFourPsInputs() const
{
    // The lists x, y, e and rows grow together, so entry k of each belongs to the same energy
    // point. With fewer than two used references they stay empty, and the callers stop at their
    // own test of rows or vRow. If several V boxes are checked, the last one overwrites the
    // others, in agreement with pointRoles.
    FourPsInputs in;
    const QList<int> refs = usedRows(refFiles.refs);
    if (refs.size() < 2)
        return in;
    const int rx = refs.at(0);
    const int ry = refs.at(1);
    for (int i = 0; i < ePoints.size(); ++i) {
        const AEPoint* p = ePoints.at(i);
        if (!p->UseCB->isChecked())
            continue;
        double e = 0.0;
        double x = 0.0;
        double y = 0.0;
        p->readEnergyAndMus(rx, ry, e, x, y);
        if (p->VPointCB->isChecked()) {
            in.eV = e;
            in.xV = x;
            in.yV = y;
            in.vRow = i;
        } else {
            in.x.push_back(x);
            in.y.push_back(y);
            in.e.push_back(e);
            in.rows.append(i);
        }
    }
    in.m = edgeJumpRatio();
    return in;
}

void FourPs::threePsTarget()
{
    const PointRoles roles = pointRoles(ePoints, false);
    // Three selected rows can still be too few: with two V boxes checked one ordinary point
    // remains, and the loop below would read past the list.
    if (roles.ordinary.size() < threePsMinPoints) {
        showMessage(tooFewOrdinaryPoints(roles.ordinary.size(), threePsMinPoints));
        return;
    }
    const QList<int> refs = usedRows(refFiles.refs);
    std::vector<double> t, x, y;
    for (int k = 0; k < threePsMinPoints; ++k) {
        const AEPoint* p = ePoints.at(roles.ordinary.at(k));
        double e = 0.0;
        double xi = 0.0;
        double yi = 0.0;
        p->readEnergyAndMus(refs.at(0), refs.at(1), e, xi, yi);
        x.push_back(xi);
        y.push_back(yi);
        // Text that is empty or not a number converts to 0 and enters the formula as a measured
        // value of 0.
        t.push_back(p->MutT->text().toDouble());
    }
    const AEPoint* v = ePoints.at(roles.vRow);
    double eV = 0.0;
    double xV = 0.0;
    double yV = 0.0;
    v->readEnergyAndMus(refs.at(0), refs.at(1), eV, xV, yV);
    const double tV = v->MutT->text().toDouble();

    const std::optional<ThreePsResult> r = threePs(tV, xV, yV, t, x, y);
    if (!r)
        return;
    const double valence = valenceFromA(r->a);
    const QString text =
        tr("3ps: a = %1, Valence = %2").arg(r->a, 0, 'g', -1).arg(valence, 0, 'g', -1);
    CalcRes->setText(text);
    showMessage(text);
    // Kept for lcf, which plots the latest target result against its own fit.
    lastResult.a = r->a;
    lastResult.valence = valence;
}

void FourPs::fourPsLSTarget()
{
    const FourPsInputs in = collectFourPsInputs();
    if (in.rows.size() < fourPsLSMinPoints) {
        showMessage(tooFewOrdinaryPoints(in.rows.size(), fourPsLSMinPoints));
        return;
    }
    // Filled in the order of in.rows, so t[k] matches x[k], y[k] and e[k]. The V row is valid here
    // because calcTarget has already returned without one.
    std::vector<double> t;
    for (int row : in.rows)
        t.push_back(ePoints.at(row)->MutT->text().toDouble());
    const double tV = ePoints.at(in.vRow)->MutT->text().toDouble();

    const std::optional<FourPsLSResult> r =
        solveFourPsLS(tV, in.xV, in.yV, in.eV, t, in.x, in.y, in.e, in.m);
    if (!r)
        return;
    const double valence = valenceFromA(r->a);
    const QString text = tr("4ps2: a = %1, Valence = %2, t/ts = %3")
                             .arg(r->a, 0, 'g', -1)
                             .arg(valence, 0, 'g', -1)
                             .arg(r->thickness, 0, 'g', -1);
    CalcRes->setText(text);
    showMessage(text);
    lastResult.a = r->a;
    lastResult.valence = valence;
}

bool FourPs::takeMapGeometry(const A2DData& source)
{
    // Tested before the result is touched, so a refused map leaves the previous result in place.
    if (pixelCount(source.width, source.height) > TDData0::MaxPixels) {
        showMessage(tr("Map size %1 x %2 is too large.").arg(source.width).arg(source.height));
        return false;
    }
    // The points of the last map are kept, extra lists included, so that a map of the same
    // size fills them in place instead of allocating a million of them again.
    QList<MapPoint> points = std::move(resultData.points);
    // The points have been moved out by now, so clearing does not drop them. After the resize,
    // points that were kept still hold the values of the last map, so the pixel loops must
    // overwrite each field they use.
    resultData.clear();
    resultData.headerLines = source.headerLines;
    resultData.width = source.width;
    resultData.height = source.height;
    points.resize(pixelCount(source.width, source.height));
    resultData.points = std::move(points);
    return true;
}

void FourPs::threePsMap()
{
    const PointRoles roles = pointRoles(ePoints, false);
    const QList<int> refs = usedRows(refFiles.refs);
    // calcMap has made sure of the V point and the two used references.
    if (roles.vRow < 0 || refs.size() < 2)
        return;
    if (roles.ordinary.size() < threePsMinPoints) {
        showMessage(tooFewOrdinaryPoints(roles.ordinary.size(), threePsMinPoints));
        return;
    }
    const AEPoint* v = ePoints.at(roles.vRow);
    const A2DData& vMap = *v;
    // Comes before the histograms are prepared, so a refused size leaves them as they were too.
    if (!takeMapGeometry(vMap))
        return;
    histA->prepare();
    histT->prepare();

    // The reference values depend on the energy point and not on the pixel, so they are read once.
    // Each pass of the loop adds to x, y and sources together, which keeps index k the same point
    // in all three.
    std::vector<double> x, y;
    std::vector<PixelSource> sources;
    for (int k = 0; k < threePsMinPoints; ++k) {
        const AEPoint* p = ePoints.at(roles.ordinary.at(k));
        double e = 0.0;
        double xi = 0.0;
        double yi = 0.0;
        p->readEnergyAndMus(refs.at(0), refs.at(1), e, xi, yi);
        x.push_back(xi);
        y.push_back(yi);
        sources.emplace_back(*p);
    }
    double eV = 0.0;
    double xV = 0.0;
    double yV = 0.0;
    v->readEnergyAndMus(refs.at(0), refs.at(1), eV, xV, yV);
    const PixelSource vSource(vMap);
    const ValenceMix mix = valenceMix();

    // Allocated once and overwritten for each pixel, which spares an allocation per pixel.
    std::vector<double> t(threePsMinPoints);
    fillFourPsMap(resultData, vMap, *histA, *histT, mix, [&](int px, int py) {
        for (int k = 0; k < threePsMinPoints; ++k)
            t[k] = sources[k].at(px, py);
        // Dereferenced without a test because t, x and y each have exactly threePsMinPoints
        // entries, the length threePs asks for. A pixel beyond a point's map arrives as -1 and is
        // calculated like any other.
        const ThreePsResult r = *threePs(vSource.at(px, py), xV, yV, t, x, y);
        return std::pair(r.a, r.thickness);
    });
    displays->update();
}

void FourPs::fourPsLSMap()
{
    const FourPsInputs in = collectFourPsInputs();
    if (in.vRow < 0)
        return; // calcMap has made sure of the V point
    if (in.rows.size() < fourPsLSMinPoints) {
        showMessage(tooFewOrdinaryPoints(in.rows.size(), fourPsLSMinPoints));
        return;
    }
    const A2DData& vMap = *ePoints.at(in.vRow);
    if (!takeMapGeometry(vMap))
        return;
    histA->prepare();
    histT->prepare();

    std::vector<PixelSource> sources;
    for (int row : in.rows)
        sources.emplace_back(*ePoints.at(row));
    const PixelSource vSource(vMap);
    const ValenceMix mix = valenceMix();

    std::vector<double> t(sources.size());
    fillFourPsMap(resultData, vMap, *histA, *histT, mix, [&](int px, int py) {
        for (std::size_t k = 0; k < sources.size(); ++k)
            t[k] = sources[k].at(px, py);
        // The result cannot be empty: t, in.x, in.y and in.e have one entry per ordinary row, and
        // their number was tested above.
        const FourPsLSResult r =
            *solveFourPsLS(vSource.at(px, py), in.xV, in.yV, in.eV, t, in.x, in.y, in.e, in.m);
        return std::pair(r.a, r.thickness);
    });
    displays->update();
}

// ---- Non-equivalent method ----

FourPs::NeqInputs FourPs::collectNeqInputs() const
{
    NeqInputs in;
    for (int i = 0; i < ePoints.size(); ++i) {
        const AEPoint* p = ePoints.at(i);
        if (!p->UseCB->isChecked())
            continue;
        // Noted while the list is still empty, so it is the first used row; neqMap takes the size
        // and coordinates of the result from that row's map.
        if (in.rows.isEmpty())
            in.firstRow = i;
        in.rows.append(i);
        in.energies.push_back(p->Energy->text().toDouble());
    }

    const int kind = SubPostEforRef->isChecked() ? MuSubPost : MuSubPre;
    // Used rows in order, cut to the number of valid ones. This order fixes the meaning of index j
    // in columns, shares and valences, and neqTarget relies on it when it writes back to the rows.
    const QList<int> refs = usedRows(refFiles.refs).mid(0, validUsedRefCount());
    std::vector<double> jumps;
    for (int r : refs) {
        const AXafsFileSelect* s = spectra.at(r);
        std::vector<double> column;
        // One column per reference with one value per used energy, so columns[j][k] is reference j
        // at energy k.
        for (double e : in.energies)
            column.push_back(s->valueAt(kind, e));
        in.columns.push_back(std::move(column));
        jumps.push_back(s->edgeJump());
        in.valences.push_back(refFiles.refs.at(r)->ui().Valence->text().toDouble());
    }
    for (double j : jumps)
        in.sumJ += j;
    // Needs the finished sum, hence the second loop. Jumps of 1.2 and 0.8 give sumJ = 2 and shares
    // of 0.6 and 0.4, which add up to 1.
    for (double j : jumps)
        in.shares.push_back(j / in.sumJ);
    return in;
}

double FourPs::valenceFromFractions(const NeqValues& values, int count) const
{
    // Mean valence weighted by the fractions: 0.25 of valence 2 and 0.75 of valence 3 give 2.75.
    double valence = 0.0;
    for (int j = 0; j < count; ++j)
        valence += values[NeqAlpha + j] * refFiles.usedValence(j);
    return valence;
}

void FourPs::neqTarget(NeqBackground background)
{
    const NeqInputs in = collectNeqInputs();
    const AXafsFileSelect* target = spectra.at(TargetIndex);
    const int kind = SubPostEforTarget->isChecked() ? MuSubPost : MuSubPre;
    std::vector<double> t;
    for (double e : in.energies)
        t.push_back(target->valueAt(kind, e));

    std::optional<NeqFit> fit = solveNeq(background, t, in.columns, in.energies, in.shares);
    // The values are read only after completeNeqResult has succeeded; on failure the fields and
    // lastResult keep their earlier contents.
    if (!fit || !completeNeqResult(*fit, in.sumJ, in.valences))
        return;
    const NeqValues& l = fit->values;
    const int c = fit->referenceCount;
    const double total = l[NeqTotal];
    const double valence = l[NeqValence];

    TargetDMut->setText(QString::number(total, 'g', 6));
    // Setting the text leaves the cursor at the end, so a narrow field would show the last digits;
    // moving it to the start shows the leading ones.
    TargetDMut->setCursorPosition(0);
    const QList<int> refs = usedRows(refFiles.refs);
    for (int j = 0; j < c; ++j) {
        const Ui_ARefFile& row = refFiles.refs.at(refs.at(j))->ui();
        row.RatioDisp->setText(QString::number(l[NeqAlpha + j], 'g', 6));
        row.RatioDisp->setCursorPosition(0);
        row.AmountDisp->setText(QString::number(l[NeqDMut + j], 'g', 6));
        row.AmountDisp->setCursorPosition(0);
    }

    QString text = fixed3(l[NeqAlpha]);
    for (int j = 1; j < c; ++j)
        text += QStringLiteral(" : ") + fixed3(l[NeqAlpha + j]);
    text += tr(", Valence = %1, t = %2").arg(fixed3(valence), fixed3(total));
    const QString line = tr("Result of NEQ :: ") + text;
    showMessage(line);
    CalcRes->setText(line);
    // The first reference's fraction plays the part of a, so lcf can use the result of either
    // method.
    lastResult.a = l[NeqAlpha];
    lastResult.valence = valence;
}

void FourPs::neqMap(NeqBackground background)
{
    const NeqInputs in = collectNeqInputs();
    const A2DData& first = *ePoints.at(in.firstRow);
    // Factorised once: the normal matrix depends on the references and energies only.
    const NeqSolver solver(background, in.columns, in.energies, in.shares);
    // The solver is tested first, so an unusable set of references and energies leaves the last
    // result untouched.
    if (!solver.isValid() || !takeMapGeometry(first))
        return;
    histA->prepare();
    histT->prepare();
    // The histograms of all references are prepared, although only the first c of them receive
    // values below.
    for (Histgram* hist : std::as_const(refHistA))
        hist->prepare();
    for (Histgram* hist : std::as_const(refHistT))
        hist->prepare();

    std::vector<PixelSource> sources;
    for (int row : in.rows)
        sources.emplace_back(*ePoints.at(row));
    const int c = static_cast<int>(in.columns.size());
    QList<Histgram*> ratioHists = refHistA.mid(0, c);
    QList<Histgram*> dMutHists = refHistT.mid(0, c);

    const int w = resultData.width;
    const int h = resultData.height;
    std::vector<double> t(sources.size());
    MapPoint* out = resultData.points.data();
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px, ++out) {
            for (std::size_t k = 0; k < sources.size(); ++k)
                t[k] = sources[k].at(px, py);
            // The solver was built from one energy per used row and t has one value per used row,
            // so their lengths agree.
            NeqFit fit = *solver.solve(t);
            completeNeqResult(fit, in.sumJ, in.valences);
            const NeqValues& l = fit.values;
            copyCoordinates(first, px + qint64(py) * w, *out);
            out->it = l[NeqAlpha];
            out->i0 = l[NeqTotal];
            // Resized only on a different length, so repeating a map of the same size reuses the
            // lists. The copy below needs exactly this many places, and an index such as NeqAlpha
            // then means the same in extra as in the fit.
            if (out->extra.size() != neqResultCount)
                out->extra.resize(neqResultCount);
            std::copy(l.begin(), l.end(), out->extra.data());
            histA->add(l[NeqValence]);
            histT->add(l[NeqTotal]);
            for (int j = 0; j < c; ++j) {
                ratioHists.at(j)->add(l[NeqAlpha + j]);
                dMutHists.at(j)->add(l[NeqDMut + j]);
            }
        }
    }
    resultData.valid = true;
    displays->update();
    // Released before the repaint is requested, so the new map is not drawn on a scale fixed for
    // the previous one.
    resultMap->area()->scaleFixed = false;
    resultMap->update();
}

// ---- Linear combination fitting ----

void FourPs::lcf()
{
    // Starting limits beyond any real energy, so the first checked row replaces both. Rows at
    // 8390, 8340 and 8460 give the range 8340 to 8460, whatever their order.
    double eMin = 1e300;
    double eMax = -1e300;
    int checked = 0;
    for (const AEPoint* p : std::as_const(ePoints)) {
        if (!p->LCFCB->isChecked())
            continue;
        const double e = p->Energy->text().toDouble();
        if (e < eMin)
            eMin = e;
        if (e > eMax)
            eMax = e;
        ++checked;
    }
    // Energies that are not numbers fail both comparisons and leave the starting limits crossed,
    // which the second test catches.
    if (checked < 2 || eMin > eMax) {
        showMessage(tr("Energy Range is not selected, which should by selected by CB of TR."));
        return;
    }
    const int c = validUsedRefCount();
    if (c <= 1) {
        showMessage(tr("Number of Valid Reference files is %1, which is less than 2").arg(c));
        return;
    }

    const QList<int> refs = usedRows(refFiles.refs).mid(0, c);
    const AXafsFileSelect* target = spectra.at(TargetIndex);
    std::vector<std::vector<double>> columns(refs.size());
    std::vector<double> y;
    std::vector<double> valences;
    QList<MuPoint> fitted;
    for (int i = 0; i < target->points.size(); ++i) {
        const MuPoint& p = target->points.at(i);
        // The target's shift is taken off first, so the range test and the look-up in the
        // references use the corrected energy: 8340.5 with a shift of 0.5 is treated as 8340.
        const double e = p.energy - target->energyShift;
        // Both ends belong to the range. The negated form also skips an energy that is not a
        // number.
        if (!(eMin <= e && e <= eMax))
            continue;
        for (int j = 0; j < refs.size(); ++j)
            columns[j].push_back(spectra.at(refs.at(j))->valueAt(MuBy2Vics, e));
        // The target is read at its own point i, while the references are looked up by energy.
        // Each accepted point adds one entry to every column, to y and to fitted, so a row of the
        // fit keeps its index throughout.
        y.push_back(target->value(MuBy2Vics, i));
        MuPoint f;
        f.angle = p.angle;
        f.energy = e;
        fitted.append(f);
    }
    for (int r : refs)
        valences.push_back(refFiles.refs.at(r)->ui().Valence->text().toDouble());

    const std::optional<LcfFit> fit = solveLcf(columns, y, valences);
    if (!fit)
        return;
    QString text = fixed3(fit->fractions.at(0));
    for (std::size_t j = 1; j < fit->fractions.size(); ++j)
        text += QStringLiteral(" : ") + fixed3(fit->fractions.at(j));
    text += tr(", Valence = %1, Base = %2").arg(fixed3(fit->valence), fixed3(fit->base));
    const QString line = tr("Result of LCF :: ") + text;
    showMessage(line);
    LCFRes->setText(line);

    // Pairs this fit with the latest target calculation, whichever method made it, so the target
    // should be calculated before the fit for the two to belong together.
    LcfPoint point;
    point.fourPsA = lastResult.a;
    point.fourPsValence = lastResult.valence;
    point.lcfFraction = fit->fractions.at(0);
    point.lcfValence = fit->valence;
    point.colorIndex = lcfColor;
    lcfPoints.append(point);

    auto* spectrum = new AMutE();
    // The fit has one value per accepted point, in the order in which they were collected.
    for (int i = 0; i < fitted.size(); ++i)
        fitted[i].mu = fit->fitted.at(i);
    spectrum->points = fitted;
    // The new curve is complete before the old one is deleted, and the pointer is replaced before
    // the displays are asked to repaint, so they do not meet a deleted spectrum.
    delete lcfSpectrum;
    lcfSpectrum = spectrum;
    displays->update();
}
