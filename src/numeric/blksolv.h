// Block-tridiagonal linear solver for the beam equations of the structural
// solution: a block Thomas algorithm whose diagonal blocks are reduced by
// Gaussian elimination with partial (row) pivoting.
//
// Block j of the system couples the unknowns x(j-1), x(j), x(j+1):
//   B(j) x(j-1) + A(j) x(j) + C(j) x(j+1) = R(j),   j = 1..nb,
// with 11 unknowns per block. B(1) and C(nb) take no part in the result.
#pragma once

#include "numeric/farray.h"

namespace dravik {

inline constexpr int NBLK = 11;  // unknowns per block
inline constexpr int NBX = 41;   // largest number of blocks

// One 11 x 11 block, column-major: (r, c) is row r, column c.
using Block = FArray2<float, 1, NBLK, 1, NBLK>;
// Blocks 1..NBX; element (r, c) of block j is B(j)(r, c).
using BlockArray = FArray<Block, 1, NBX>;
// Right-hand side (and solution), (r, j) for row r of block j.
using BlockVector = FArray2<float, 1, NBLK, 1, NBX>;

// Outcome of a block solve: 0 when solved, otherwise the number of the
// first diagonal block found singular (an exactly zero pivot).
struct BlockSolveStatus {
  int singularBlock = 0;
  bool ok() const { return singularBlock == 0; }
};

// Solves the nb-block system in place: R receives the solution, A is
// destroyed and C(j) is replaced by the reduced A(j)^-1 C(j); B is only read.
// On a singular block the reduction stops there and R holds no solution.
[[nodiscard]] BlockSolveStatus BLKSOLV(BlockArray &A, const BlockArray &B, BlockArray &C,
                                       BlockVector &R, int nb);

}  // namespace dravik
