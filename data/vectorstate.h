#pragma once

// Code of the libraries around (Qt's among them) can leave the upper halves of the AVX
// registers in use. Until something clears them, plain SSE code (this program's arithmetic,
// the maths library's logarithm) runs several times slower on some processors, for reasons
// nothing in that code controls. The readers and every task of the work pool call this first.
void clearUpperVectorState();
