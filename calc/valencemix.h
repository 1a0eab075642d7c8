#pragma once

// Valence of a mixture with fraction a of reference X and 1 - a of reference Y: the four points
// method's valence, with the references' valences read once, since a map asks at every pixel.
struct ValenceMix
{
    bool enough = false; // at least two used references are valid; otherwise the valence is 0
    double vX = 0.0;
    double vY = 0.0;

    double operator()(double a) const { return enough ? vY * (1 - a) + vX * a : 0.0; }
};
