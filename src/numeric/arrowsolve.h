// Linear solver for Newton systems whose unknowns couple only through a few
// border rows and columns: a diagonal leading block bordered by nb dense
// rows and columns (an arrowhead), as the operating-point system is when
// each station's induced velocity depends on its own circulation alone.
//
// Storage as for PIVSOLVE: by columns with leading dimension nsiz, one
// right-hand side.
#pragma once

namespace dravik {

// Solves Z x = R for the leading square block of z of the given order, whose
// leading (order - nb) block must be diagonal (its off-diagonal entries exact zeros;
// checked where index checks are on), replacing r by the solution and
// destroying z, with the result of PIVSOLVE. The elimination visits only
// the entries that can be non-zero, in O(order nb^2) (O(order^2) once a border row
// has to be exchanged into the block), with the same row exchanges and the
// same roundings on every one of them as PIVSOLVE; the entries it passes
// over would only lose or gain a product with an exact zero. So every
// non-zero element of a finite solution is PIVSOLVE's bit for bit, and a
// zero one may differ only in its sign. When the diagonal, a border row or
// column or the right-hand side holds a number that is not finite, the
// system is handed to PIVSOLVE whole.
// Returns false, as PIVSOLVE does, when a pivot is exactly zero.
[[nodiscard]] bool ARROWSOLVE(int nsiz, int order, int nb, float *z, float *r);

}  // namespace dravik
