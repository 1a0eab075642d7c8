#pragma once

class AMutE;

// The absorbance the energy-point table shows for spectrum s at energy e (on the shifted
// scale): the points interpolated linearly from the point before (0 at 0 eV before the first)
// to the first point at or above e, minus the pre-edge curve, or the post-edge curve with
// subtractPost. False, with out untouched, when no point lies at or above e.
bool subtractedMuAt(const AMutE& s, double e, bool subtractPost, double* out);
