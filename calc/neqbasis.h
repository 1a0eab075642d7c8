#pragma once

#include "calc/neqfit.h"

#include <cstddef>
#include <vector>

class DenseSystem;

// Pieces shared by solveNeq and NeqSolver, so that both compute the very same numbers.

// True when there are at most neqMaxReferences columns, one share per column and one column
// value per energy.
bool neqInputsMatch(const std::vector<std::vector<double>>& columns,
                    const std::vector<double>& energies, const std::vector<double>& shares);

// Writes the basis vector of used point i to f (neqUnknownCount values).
void neqBasis(NeqBackground background, const std::vector<std::vector<double>>& columns,
              const std::vector<double>& energies, std::size_t i, double* f);

// Reads the solved system into the fractions and background terms, scaled by P.
NeqFit neqFitFromSolution(NeqBackground background, const DenseSystem& sys,
                          const std::vector<double>& shares);
