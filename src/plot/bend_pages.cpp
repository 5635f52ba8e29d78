// Structural pages.
#include "plot/bend_pages.h"

#include <string>

#include "model/bend/columns.h"

namespace dravik {

namespace {

// A spanwise page: r/R from 0 to 1 across, titled with the case name when
// there is one.
ChartPage spanwisePage(const RotorState &s, const char *name, const char *title) {
  // Both spanwise pages share this head; an empty trimmed case name leaves the subtitle empty, and
  // drawChart then writes only the title in the subtitle's place.
  ChartPage p;
  p.name = name;
  p.title = title;
  p.subtitle = std::string(s.report.caseName.trimmed());
  p.xQuantity = "r/R";
  // A fixed abscissa makes chartXScale use chartScale(0, 1, false, 5) instead of the curves' x
  // values, so every spanwise page shows the same axis whatever the stations are.
  p.xFixed = true;
  p.xLo = 0.0f;
  p.xHi = 1.0f;
  return p;
}

// A curve over the blade stations with values `value(i)`.
template <class F>
ChartCurve stationCurve(const RotorState &s, std::string name, F value) {
  ChartCurve c;
  c.name = std::move(name);
  // Stations run from 1 to stationCount inclusive; a count of zero gives an empty curve, and x and
  // y always grow together, so they keep the same length.
  for (int i = 1; i <= s.geometry.stationCount; ++i) {
    c.x.push_back(s.geometry.stationRadius(i));
    c.y.push_back(value(i));
  }
  return c;
}

}  // namespace

ChartPage bendPropertiesChart(const RotorState &s) {
  ChartPage p = spanwisePage(s, "bend-properties", "Blade structural properties");
  // The fields are quantity, unit, withZero, valuePower and curves; withZero true keeps zero on
  // the ordinate, and chartYScale adds no headroom below a zero edge.
  ChartFrame inPlane{"Bending stiffness in plane", "N·m²", true, 0, {}};
  inPlane.curves.push_back(
      stationCurve(s, "EI in plane (edgewise)", [&](int i) { return s.structure.eiEdgewise(i); }));
  // The flapwise and torsional stiffnesses of a blade are a small fraction
  // of the edgewise one: a frame of their own shows them.
  ChartFrame outPlane{"Bending stiffness out of plane, torsion", "N·m²", true, 0, {}};
  outPlane.curves.push_back(stationCurve(s, "EI out of plane (flapwise)",
                                         [&](int i) { return s.structure.eiFlapwise(i); }));
  outPlane.curves.push_back(
      stationCurve(s, "GJ torsion", [&](int i) { return s.structure.gjTorsion(i); }));
  ChartFrame axial{"Axial stiffness", "N", true, 0, {}};
  axial.curves.push_back(stationCurve(s, "EA", [&](int i) { return s.structure.eaAxial(i); }));
  ChartFrame mass{"Mass per length", "kg/m", true, 0, {}};
  mass.curves.push_back(
      stationCurve(s, "mass per length", [&](int i) { return s.structure.massPerLength(i); }));
  // Frames are drawn top to bottom in this order; with four frames, drawChart gives each 0.4 of
  // the plot height ratio.
  p.frames = {inPlane, outPlane, axial, mass};
  return p;
}

ChartPage bendDeflectionsChart(const RotorState &s) {
  ChartPage p = spanwisePage(s, "bend-deflections", "Blade deflections");
  // The curves still show the last iterate; only the title marks it.
  if (s.structure.deflectionUnconverged) p.title += ": last iterate, NOT CONVERGED";
  // The load rows give u and w as a fraction of the tip radius, so scaling by R in mm gives
  // millimetres; for R = 5 m and u = 0.002, 0.002 × 5000 = 10 mm.
  const float mmPerR = s.geometry.tipRadius * 1000.0f;  // displacement over R, in mm
  ChartFrame disp{"Displacement", "mm", true, 0, {}};
  disp.curves.push_back(stationCurve(s, "out of plane u (axial)",
                                     [&](int i) { return structuralLoadRow(s, i).u * mmPerR; }));
  disp.curves.push_back(stationCurve(s, "in plane w (tangential)",
                                     [&](int i) { return structuralLoadRow(s, i).w * mmPerR; }));
  ChartFrame twist{"Elastic twist", "deg", true, 0, {}};
  twist.curves.push_back(
      stationCurve(s, "twist t", [&](int i) { return structuralLoadRow(s, i).twist; }));
  p.frames = {disp, twist};
  return p;
}

ChartPage bendStrainsChart(const RotorState &s) {
  ChartPage p = spanwisePage(s, "bend-strains", "Blade material strains");
  if (s.structure.deflectionUnconverged) p.title += ": last iterate, NOT CONVERGED";
  const auto row = [&](int i) { return structuralStrainRow(s.geometry, s.structure, i); };
  // valuePower −3 is added to the scale's exponent in the title: strains near 1.5 give scale
  // exponent 0, so the axis reads "Normal strain (×10⁻³)".
  ChartFrame normal{"Normal strain", "", true, -3, {}};
  normal.curves.push_back(stationCurve(s, "Ex bending", [&](int i) { return row(i).ex; }));
  normal.curves.push_back(stationCurve(s, "Ez bending", [&](int i) { return row(i).ez; }));
  normal.curves.push_back(stationCurve(s, "Ey extension", [&](int i) { return row(i).ey; }));
  normal.curves.push_back(stationCurve(s, "Emax largest", [&](int i) { return row(i).emax; }));
  ChartFrame shear{"Shear strain", "", true, -3, {}};
  shear.curves.push_back(stationCurve(s, "g twist rate", [&](int i) { return row(i).shear; }));
  p.frames = {normal, shear};
  return p;
}

void PLOTBEND(PlotLog &out, const PlotSettings &ps, const RotorState &s, BendPage which) {
  // Each case builds its chart and draws it at once; an enum value outside the three draws
  // nothing.
  switch (which) {
    case BendPage::Properties:
      drawChart(out, ps, bendPropertiesChart(s));
      break;
    case BendPage::Deflections:
      drawChart(out, ps, bendDeflectionsChart(s));
      break;
    case BendPage::Strains:
      drawChart(out, ps, bendStrainsChart(s));
      break;
  }
}

}  // namespace dravik
