#pragma once

#include "calc/neqfit.h"

#include <cstddef>
#include <vector>

// Pieces shared by solveNeq and NeqSolver, so that both compute the very same numbers.

// True when there are at most neqMaxReferences columns, one share per column and one column
// value per energy.
bool neqInputsMatch(const std::vector<std::vector<double>>& columns,
                    const std::vector<double>& energies, const std::vector<double>& shares);

// Writes the basis vector of used point i to f (neqUnknownCount values).
void neqBasis(NeqBackground background, const std::vector<std::vector<double>>& columns,
              const std::vector<double>& energies, std::size_t i, double* f);

// Turns the solution components (amounts, then background terms) into the fractions and
// background terms of a fit, with the scale P.
NeqFit neqFitFromSolution(NeqBackground background, const double* solution,
                          const std::vector<double>& shares);
