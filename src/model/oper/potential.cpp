// Potential-formulation influence matrix.
//
// Each harmonic L of the blade passage gives the radial equation of the
// wake potential, discretised on the extended station grid as
//   am phi(i-1) - (am + b + ap) phi(i) + ap phi(i+1) = b g(i),
// with b = (1/x + x/lw^2) (B L)^2 dx. It is solved by one forward elimination
// and one back substitution for the unit circulation of every station at
// once, plus the wake-advance-ratio derivative as one more right-hand side.
//
// potinflReference carries out these recurrences as they read, one
// right-hand side at a time in the state's column-major work arrays; it is
// the definition. POTINFL computes the same values, bit for bit, with a
// layout chosen for speed (the tests compare the two on every bit).
//
// Layout for speed: the right-hand sides of one node are stored side by side
// (work row i, column 0 the lw-derivative, columns 1..II the stations), so
// each sweep step is a contiguous vector operation across right-hand sides;
// the pivots, which depend only on the node and the harmonic, are formed
// for a block of harmonics at a time so that their divisions run side by
// side instead of as one long dependent chain. Every value is computed with
// exactly the operations, in exactly the order, of the scalar recurrences.
#include "model/oper/potential.h"

#include <algorithm>

#include "numeric/simd.h"

namespace dravik {
namespace {

constexpr int LDW = 48;    // work-row length: the lw column plus up to IX stations, padded
constexpr int HBLOCK = 8;  // harmonics whose pivots are formed together
constexpr float TIP_SHEET = -0.33333f;  // strength of the sheet node past the tip

// Forward elimination of node i for columns j = 0..n-1:
//   row(j) = (rhs(j) - am * prev(j)) * p,
// where rhs is zero except rhs(0) = rhs0 and rhs(diag) = diagVal, and only
// the first `prevValid` columns of the previous row are stored (the others
// are zero). The right-hand side is blended in rather than stored first, so
// that the row is written by whole vectors only: a narrow store followed by
// a wide load of the same bytes stalls the processor.
inline void forwardRow(float *__restrict row, const float *__restrict prev, float rhs0, int diag,
                       float diagVal, int prevValid, float am, float p, int n) {
  for (int j = 0; j < n; ++j) {
    const float rhs = j == 0 ? rhs0 : (j == diag ? diagVal : 0.0f);
    const float pv = j < prevValid ? prev[j] : 0.0f;
    row[j] = (rhs - am * pv) * p;
  }
}

// Back substitution of node i for columns j = 0..n-1:
//   row(j) = row(j) - c * next(j), with row(j) = 0 for j >= valid.
inline void backRow(float *__restrict row, const float *__restrict next, int valid, float c,
                    int n) {
  for (int j = 0; j < n; ++j) {
    const float v = j < valid ? row[j] : 0.0f;
    row[j] = v - c * next[j];
  }
}

// acc(j) = acc(j) + row(j) for j = 0..n-1, then acc(diag) = acc(diag) + 1.
// Off the diagonal 0 is added instead of 1, which leaves the sum's bits
// unchanged (a sum that starts at +0 is never -0), and the loop needs no
// branch.
inline void addRow(float *__restrict acc, const float *__restrict row, int diag, int n) {
  for (int j = 0; j < n; ++j) acc[j] = (acc[j] + row[j]) + (j == diag ? 1.0f : 0.0f);
}

}  // namespace

void potinflReference(const RotorGeometry &geometry, const BladeSolution &sol, OperatingPoint &op,
                      SolverWorkspace &work) {
  const int stations = geometry.stationCount;
  const int wakeNodes = geometry.wakeStationCount;
  const float blades = geometry.bladeCountReal;
  const float lw = op.wakeAdvanceRatio;
  const GridArray &x = geometry.stationRadius;
  for (int j = 1; j <= stations; ++j)
    for (int i = 1; i <= stations; ++i) work.inducedTanGam(i, j) = 0.0f;
  for (int i = 1; i <= stations; ++i) work.inducedTanAdw(i) = 0.0f;
  const float kw = 1.0f / (lw * lw);
  const int lastNode = op.ductOn ? stations + 1 : wakeNodes;

  for (int harm = 1; harm <= geometry.nxLimitCount; ++harm) {
    const float h = 0.5f * blades * static_cast<float>(2 * harm);
    const float sq = h * h;  // (B L)^2
    for (int j = 1; j <= stations; ++j)
      for (int i = 0; i <= wakeNodes; ++i) work.unitResponse(i, j) = 0.0f;
    for (int i = 0; i <= wakeNodes; ++i) work.potRhsAdw(i) = 0.0f;

    // Forward elimination; the mirror node makes phi(0) = phi(1).
    work.potSweepCoef(0) = -1.0f;
    for (int i = 1; i <= lastNode - 1; ++i) {
      const float dm = x(i) - x(i - 1);
      const float dp = x(i + 1) - x(i);
      const float d2 = x(i + 1) - x(i - 1);
      const float am = (x(i) + x(i - 1)) / dm;
      const float ap = (x(i) + x(i + 1)) / dp;
      const float b = (1.0f / x(i) + kw * x(i)) * sq * d2;
      const float bAdw = -(2.0f / lw) * x(i) * sq * kw * d2;
      float g = 0.0f;
      if (i <= stations) {
        g = sol.gam(i);
        work.unitResponse(i, i) = b;
      } else if (i == stations + 1 && !op.ductOn) {
        g = TIP_SHEET * sol.gam(stations);
        work.unitResponse(i, stations) = TIP_SHEET * b;
      }
      work.potRhsAdw(i) = (g + work.harmonicPotential(i, harm)) * bAdw;
      const float p = -1.0f / (am * work.potSweepCoef(i - 1) + am + b + ap);
      work.potSweepCoef(i) = ap * p;
      for (int j = 1; j <= std::min(stations, i); ++j)
        work.unitResponse(i, j) = (work.unitResponse(i, j) - am * work.unitResponse(i - 1, j)) * p;
      work.potRhsAdw(i) = (work.potRhsAdw(i) - am * work.potRhsAdw(i - 1)) * p;
    }

    // Outer boundary: zero gradient at a duct wall; zero potential at the
    // edge of a free wake (the cleared values).
    if (op.ductOn) {
      const float p = 1.0f / (1.0f + work.potSweepCoef(lastNode - 1));
      for (int j = 1; j <= stations; ++j)
        work.unitResponse(lastNode, j) = p * work.unitResponse(lastNode - 1, j);
      work.potRhsAdw(lastNode) = p * work.potRhsAdw(lastNode - 1);
    }

    // Back substitution.
    for (int i = lastNode - 1; i >= 0; --i) {
      for (int j = 1; j <= stations; ++j)
        work.unitResponse(i, j) =
            work.unitResponse(i, j) - work.potSweepCoef(i) * work.unitResponse(i + 1, j);
      work.potRhsAdw(i) = work.potRhsAdw(i) - work.potSweepCoef(i) * work.potRhsAdw(i + 1);
    }

    // Sum over the harmonics; keep this harmonic's potential of the present
    // circulation for the next call's sensitivity.
    for (int i = 1; i <= stations; ++i) {
      work.harmonicPotential(i, harm) = 0.0f;
      for (int j = 1; j <= stations; ++j) {
        work.inducedTanGam(i, j) = work.inducedTanGam(i, j) + work.unitResponse(i, j);
        work.harmonicPotential(i, harm) =
            work.harmonicPotential(i, harm) + work.unitResponse(i, j) * sol.gam(j);
      }
      work.inducedTanGam(i, i) = work.inducedTanGam(i, i) + 1.0f;
      work.inducedTanAdw(i) = work.inducedTanAdw(i) + work.potRhsAdw(i);
    }
  }

  // Induced tangential velocity from the potential: the 1/2 is the bound
  // sheet's own share at its station.
  for (int i = 1; i <= stations; ++i) {
    const float f = 0.5f * blades / kPi / x(i);
    work.inducedTanGam(i, i) = work.inducedTanGam(i, i) + 0.5f;
    for (int j = 1; j <= stations; ++j) work.inducedTanGam(i, j) = f * work.inducedTanGam(i, j);
    work.inducedTanAdw(i) = f * work.inducedTanAdw(i);
  }
  op.influenceKind = Influence::Potential;
}

VECTOR_CLONES void POTINFL(const RotorGeometry &geometry, const BladeSolution &sol,
                           OperatingPoint &op, SolverWorkspace &work) {
  const int stations = geometry.stationCount;
  const int wakeNodes = geometry.wakeStationCount;
  const int nharm = geometry.nxLimitCount;
  const float blades = geometry.bladeCountReal;
  const float lw = op.wakeAdvanceRatio;
  const GridArray &x = geometry.stationRadius;

  const float kw = 1.0f / (lw * lw);
  // Outer node: the edge of the grid for a free tip, the duct wall one node
  // past the tip for a ducted rotor.
  const bool ducted = op.ductOn;
  const int lastNode = ducted ? stations + 1 : wakeNodes;
  const int ncol = stations + 1;  // lw column and the stations

  // Node coefficients that do not depend on the harmonic.
  alignas(64) float am[JX + 1], ap[JX + 1], b0[JX + 1], d2[JX + 1], bq[JX + 1];
  const float bqFactor = -(2.0f / lw);
  for (int i = 1; i <= lastNode - 1; ++i) {
    const float dm = x(i) - x(i - 1);
    const float dp = x(i + 1) - x(i);
    d2[i] = x(i + 1) - x(i - 1);
    am[i] = (x(i) + x(i - 1)) / dm;
    ap[i] = (x(i) + x(i + 1)) / dp;
    b0[i] = 1.0f / x(i) + kw * x(i);
    bq[i] = bqFactor * x(i);
  }

  alignas(64) float gam[LDW];  // gam(j) at index j
  for (int j = 1; j <= stations; ++j) gam[j] = sol.gam(j);

  // Sums over the harmonics, rows i = station, columns as in the work rows.
  alignas(64) float acc[IX + 1][LDW];
  for (int i = 1; i <= stations; ++i) std::fill(acc[i], acc[i] + ncol, 0.0f);

  alignas(64) float w[JX + 1][LDW];               // solutions of the current harmonic
  for (int j = 0; j < ncol; ++j) w[0][j] = 0.0f;  // the hub mirror row stays zero

  alignas(64) float pivot[JX + 1][HBLOCK], sweep[JX + 1][HBLOCK];
  for (int first = 1; first <= nharm; first += HBLOCK) {
    // (B L)^2 for the harmonics of this block, then their forward-sweep
    // pivots and coefficients, node by node.
    float sq[HBLOCK];
    for (int l = 0; l < HBLOCK; ++l) {
      const float h = 0.5f * blades * static_cast<float>(2 * (first + l));
      sq[l] = h * h;
    }
    for (int l = 0; l < HBLOCK; ++l) sweep[0][l] = -1.0f;  // mirror node: phi(0) = phi(1)
    for (int i = 1; i <= lastNode - 1; ++i)
      for (int l = 0; l < HBLOCK; ++l) {
        const float b = b0[i] * sq[l] * d2[i];
        pivot[i][l] = -1.0f / (am[i] * sweep[i - 1][l] + am[i] + b + ap[i]);
        sweep[i][l] = ap[i] * pivot[i][l];
      }

    const int last = std::min(nharm, first + HBLOCK - 1);
    for (int harm = first; harm <= last; ++harm) {
      const int l = harm - first;
      const float sqh = sq[l];

      // Forward elimination. Row i's right-hand side: b at the station's own
      // column (the node past a free tip carries -1/3 of the tip station's
      // sheet) and the lw-derivative of b times the source. Of row i only
      // the columns 0..min(II, i) are stored; the rest are zero until the
      // back substitution fills them.
      auto stored = [stations](int i) { return i == 0 ? stations + 1 : std::min(stations, i) + 1; };
      for (int i = 1; i <= lastNode - 1; ++i) {
        const float b = b0[i] * sqh * d2[i];
        const float bAdw = bq[i] * sqh * kw * d2[i];
        float g = 0.0f;
        int diag = -1;
        float diagVal = 0.0f;
        if (i <= stations) {
          g = gam[i];
          diag = i;
          diagVal = b;
        } else if (i == stations + 1 && !ducted) {
          g = TIP_SHEET * gam[stations];
          diag = stations;
          diagVal = TIP_SHEET * b;
        }
        const float rhs0 = (g + work.harmonicPotential(i, harm)) * bAdw;
        forwardRow(w[i], w[i - 1], rhs0, diag, diagVal, stored(i - 1), am[i], pivot[i][l],
                   stored(i));
      }

      // Outer boundary: zero gradient at a duct wall, zero potential at the
      // edge of a free wake. (Row lastNode - 1 is complete: lastNode - 1 >= II.)
      if (ducted) {
        const float p = 1.0f / (1.0f + sweep[lastNode - 1][l]);
        for (int j = 0; j < ncol; ++j) w[lastNode][j] = p * w[lastNode - 1][j];
      } else {
        for (int j = 0; j < ncol; ++j) w[lastNode][j] = 0.0f;
      }

      // Back substitution. The hub mirror node 0 is not needed afterwards.
      for (int i = lastNode - 1; i >= 1; --i) backRow(w[i], w[i + 1], stored(i), sweep[i][l], ncol);

      // Accumulate the induced potential at the stations and keep this
      // harmonic's potential of the present circulation. The dot products
      // run four stations side by side, each summed over j in order.
      for (int i = 1; i <= stations; ++i) {
        addRow(acc[i], w[i], i, ncol);
      }
      int i = 1;
      for (; i + 3 <= stations; i += 4) {
        float h0 = 0.0f, h1 = 0.0f, h2 = 0.0f, h3 = 0.0f;
        for (int j = 1; j <= stations; ++j) {
          h0 = h0 + w[i][j] * gam[j];
          h1 = h1 + w[i + 1][j] * gam[j];
          h2 = h2 + w[i + 2][j] * gam[j];
          h3 = h3 + w[i + 3][j] * gam[j];
        }
        work.harmonicPotential(i, harm) = h0;
        work.harmonicPotential(i + 1, harm) = h1;
        work.harmonicPotential(i + 2, harm) = h2;
        work.harmonicPotential(i + 3, harm) = h3;
      }
      for (; i <= stations; ++i) {
        float h = 0.0f;
        for (int j = 1; j <= stations; ++j) h = h + w[i][j] * gam[j];
        work.harmonicPotential(i, harm) = h;
      }
    }
  }

  // Induced tangential velocity from the potential: the 1/2 is the bound
  // sheet's own share at its station.
  for (int i = 1; i <= stations; ++i) {
    const float f = 0.5f * blades / kPi / x(i);
    acc[i][i] = acc[i][i] + 0.5f;
    for (int j = 1; j <= stations; ++j) work.inducedTanGam(i, j) = f * acc[i][j];
    work.inducedTanAdw(i) = f * acc[i][0];
  }
  op.influenceKind = Influence::Potential;
}

}  // namespace dravik
