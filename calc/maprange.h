#pragma once

class Analysis;
class ResultMap;

// The value range a result map is shown in until the user changes it: the result map panel
// starts every map in it, and pictures written without the panel (zela-batch) use it, so that
// both show a map in the same colours.
class MapRange
{
public:
    // The range fixed by the kind of map m (an index of the result list): the fractions −0.1 …
    // 1.1; the amounts (dMut1 … dMut4, Mut0, Total-dMut) −s/10 … 1.1 s, s the sum of the used
    // references' edge jumps; the valence vmin − 0.5 … vmax + 0.5 over the used references'
    // valences. False for the other maps (C1, C2), whose range comes from their values.
    static bool fixed(int m, const Analysis& analysis, double& zmin, double& zmax);
    // The smallest and largest finite value of map m; false when it has none.
    static bool ofValues(const ResultMap& result, int m, double& zmin, double& zmax);
    // fixed(), else ofValues(); false when neither gives a range.
    static bool automatic(const ResultMap& result, int m, const Analysis& analysis, double& zmin,
                          double& zmax);
};
