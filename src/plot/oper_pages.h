// The OPER plot pages: blade outline, spanwise distributions of one solution
// or of every stored case, the advance-ratio sweep and the external
// slipstream profiles. Each takes the figures its menu command computed and
// draws one page; none changes anything but the plot output.
#pragma once

#include <string_view>
#include <vector>

#include "model/geometry/blade_outline.h"
#include "model/state.h"
#include "plot/plotlog.h"
#include "plot/settings.h"

namespace dravik {

// ---- Blade outline ----

// Leading- and trailing-edge ordinates (fractions of R, positive towards the
// leading edge) seen in one view, against r/R.
struct BladeOutline {
  BladeView view = BladeView::Untwisted;
  int bladeCount = 1;
  std::vector<float> r, le, te;
};

// The outline closed by its root and tip edges, on equal scales across and
// up so that the blade keeps its shape; in the axial view, lines from the
// hub centre show the other blades (at most 360). The page is named
// "blade-geometry" and titled with the view.
void drawGeometryPage(PlotLog &out, const PlotSettings &plot, std::string_view caseName,
                      const BladeOutline &blade);

// ---- Spanwise distributions ----

// Section lift coefficient, circulation B Gamma / (4 pi lambda (K - 1)) and
// local efficiency against r/R.
struct SpanCurves {
  std::vector<float> r, cl, circ, eff;
};

// The figures of one operating point shown with its distributions.
struct PointFigures {
  float advanceRatio = 0.0f;
  float tipAngleDeg = 0.0f;
  float thrust = 0.0f;  // 2 Tc / pi
  float power = 0.0f;   // 2 Pc / pi
  float efficiency = 0.0f;
  float idealEfficiency = 0.0f;
};

// CL on the left axis, circulation and efficiency on the right, each curve
// in its own pen and named in a legend.
void drawDistributionPage(PlotLog &out, const PlotSettings &plot, std::string_view caseName,
                          const SpanCurves &curves, const PointFigures &point);

// One replayed case of the accumulator.
struct CaseCurves {
  int number = 0;  // its place in the accumulator
  float advanceRatio = 0.0f, tipAngleDeg = 0.0f, speed = 0.0f, altitudeKm = 0.0f;
  float thrust = 0.0f;  // 2 Tc / pi
  float efficiency = 0.0f;
  SpanCurves curves;
};

// Three frames on one r/R axis (CL at the top, circulation, efficiency at
// the bottom), scaled to hold every case, and a table of the cases above
// them, each row beginning with a sample of its case's line.
void drawCasesPage(PlotLog &out, const PlotSettings &plot, std::string_view caseName,
                   const std::vector<CaseCurves> &cases);

// ---- Advance-ratio sweep ----

// The swept points as the sweep recorded them: 2 Tc / pi, 2 Pc / pi and the
// efficiency (for a windmill the coefficients with their signs reversed and
// the efficiency Pc / Tc).
struct SweepFigures {
  bool windmill = false;
  float tipAngleDeg = 0.0f;
  std::vector<float> advanceRatio, thrust, power, efficiency;
};

// Thrust and power coefficients on the left axis, efficiency on the right,
// against V / (Omega R).
void drawSweepPage(PlotLog &out, const PlotSettings &plot, std::string_view caseName,
                   const SweepFigures &sweep);

// ---- External slipstream ----

// Stored profiles: r/R and the axial and tangential velocities over V.
struct SlipProfiles {
  std::vector<float> r, axial, tangential;
};

void drawSlipstreamPage(PlotLog &out, const PlotSettings &plot, std::string_view caseName,
                        const SlipProfiles &slip);

}  // namespace dravik
