// Dense linear solver for the Newton systems of the operating-point and
// design solvers: Gaussian elimination with row pivoting.
//
// Matrices are stored by columns with a leading dimension nsiz: element (i, j)
// (1-based) lives at z[(i - 1) + (j - 1) * nsiz]. An FArray2 is handed over as
// `m.v`, a right-hand-side vector as `r.v`.
#pragma once

namespace dravik {

// Solves Z x = R for the leading square block of z of the given order and
// nrhs right-hand sides (stored by columns with the same leading dimension nsiz); each
// column of r is replaced by its solution and z is destroyed.
// Returns false when a pivot is exactly zero (the matrix is singular): the
// elimination stops there, nothing is divided by zero, and z and r hold
// partly eliminated values that must not be used.
[[nodiscard]] bool PIVSOLVE(int nsiz, int order, float *z, float *r, int nrhs);

}  // namespace dravik
