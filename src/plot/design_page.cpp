// The designed-blade page.
#include "plot/design_page.h"

#include <cstdio>
#include <string>

namespace dravik {

namespace {

// Each of the three views gets a fixed phrase, which becomes part of the outline curve's name,
// such as "outline, lateral view".
const char *viewName(BladeView v) {
  switch (v) {
    case BladeView::Axial:
      return "axial view";
    case BladeView::Lateral:
      return "lateral view";
    case BladeView::Untwisted:
      return "untwisted";
  }
  // Reached only for a value outside the three enumerators; the outline is then named just
  // "outline, ".
  return "";
}

// The design point the blade was designed for, as far as INPU has given
// one: blade count and radius always, then speed, advance ratio or rpm,
// the lift coefficients and the prescribed thrust or power.
std::string designPoint(const RotorState &s) {
  // One 200-byte buffer is reused by every snprintf below, and snprintf cuts a long result short
  // rather than writing past it.
  char buf[200];
  std::snprintf(buf, sizeof buf, "B = %d, R = %.3f m", s.geometry.bladeCount,
                static_cast<double>(s.geometry.tipRadius));
  std::string t = buf;
  // The negated test also stops on a NaN speed, so without a positive design speed the subtitle
  // gives only blade count and radius.
  if (!(s.design.desSpeed > 0.0f)) return t;
  // The same stored value is printed either as rpm or as the advance ratio V/ΩR, depending on
  // which one it holds.
  if (s.design.desAdvanceOrRpm.isRpm())
    std::snprintf(buf, sizeof buf, ", design V = %.2f m/s at %.0f rpm",
                  static_cast<double>(s.design.desSpeed),
                  static_cast<double>(s.design.desAdvanceOrRpm.value));
  else
    std::snprintf(buf, sizeof buf, ", design V = %.2f m/s at V/ΩR = %.4f",
                  static_cast<double>(s.design.desSpeed),
                  static_cast<double>(s.design.desAdvanceOrRpm.value));
  t += buf;
  std::snprintf(buf, sizeof buf, ", CL %.3f hub to %.3f tip",
                static_cast<double>(s.design.desHubCl), static_cast<double>(s.design.desTipCl));
  t += buf;
  // Thrust is tested first, so it wins if both flags are set; with neither set the buffer is
  // emptied and the return appends nothing.
  if (s.design.thrustPrescribed)
    std::snprintf(buf, sizeof buf, ", thrust %.1f N", static_cast<double>(s.design.desThrust));
  else if (s.design.powerPrescribed)
    std::snprintf(buf, sizeof buf, ", power %.1f W", static_cast<double>(s.design.desPower));
  else
    buf[0] = '\0';
  return t + buf;
}

}  // namespace

ChartPage designChart(const RotorState &s, BladeView view) {
  ChartPage p;
  p.name = "design-blade";
  // A case name that is blank after trimming gives the plain title "Designed blade".
  const std::string_view name = s.report.caseName.trimmed();
  p.title = name.empty() ? std::string("Designed blade") : "Designed blade: " + std::string(name);
  p.subtitle = designPoint(s);
  p.xQuantity = "r/R";
  p.xFixed = true;
  // Stations are numbered from 1 to n, and every loop below runs over that range.
  const int n = s.geometry.stationCount;

  // The outline, closed: leading edge root to tip, the tip edge, trailing
  // edge tip to root and the root edge.
  ChartCurve outline{std::string("outline, ") + viewName(view), {}, {}};
  // The leading edge runs root to tip and the trailing edge comes back tip to root, so n stations
  // give 2n+1 outline points once the curve is closed: 3 stations give 7.
  for (int i = 1; i <= n; ++i) {
    float le, te;
    bladeEdges(s.geometry, view, i, le, te);
    outline.x.push_back(s.geometry.stationRadius(i));
    outline.y.push_back(le);
  }
  for (int i = n; i >= 1; --i) {
    float le, te;
    bladeEdges(s.geometry, view, i, le, te);
    outline.x.push_back(s.geometry.stationRadius(i));
    outline.y.push_back(te);
  }
  // The closing point copies the first point, so it is added only when there is one; front() on an
  // empty vector is undefined.
  if (n >= 1) {
    outline.x.push_back(outline.x.front());
    outline.y.push_back(outline.y.front());
  }
  ChartCurve chord{"chord c/R", {}, {}}, angle{"blade angle β", {}, {}};
  for (int i = 1; i <= n; ++i) {
    chord.x.push_back(s.geometry.stationRadius(i));
    chord.y.push_back(s.geometry.chord(i));
    angle.x.push_back(s.geometry.stationRadius(i));
    angle.y.push_back(degrees(s.geometry.bladeAngle(i)));
  }
  // The three frames are laid out in this order, each holding one curve that shares the station
  // radii as its abscissa.
  p.frames = {ChartFrame{"Leading and trailing edge y/R", "", true, 0, {outline}},
              ChartFrame{"Chord c/R", "", true, 0, {chord}},
              ChartFrame{"Blade angle β", "deg", true, 0, {angle}}};
  return p;
}

void PLOTDESI(PlotLog &out, const PlotSettings &ps, const RotorState &s, BladeView view) {
  drawChart(out, ps, designChart(s, view));
}

}  // namespace dravik
