// The section-polar page.
#include "plot/polar_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "model/aero/section.h"
#include "model/aero/span.h"
#include "plot/axes.h"
#include "plot/libplot.h"

namespace dravik {

namespace {

constexpr int kPolarPoints = 201;

}  // namespace

SectionPolar sectionPolar(const SectionModel &section, const Fluid &fluid, const OperatingPoint &op,
                          float mach) {
  OperatingPoint flight = op;
  // A zero flight speed would divide below, so the sound speed stands in and the curves are those
  // of V = a.
  if (flight.flightSpeed == 0.0f) flight.flightSpeed = fluid.speedOfSound;
  // Chosen so that w V / a equals `mach`: for mach 0.3, a = 340 and V = 100, w = 0.3 * 340 / 100 =
  // 1.02.
  const float w = mach * fluid.speedOfSound / flight.flightSpeed;
  const float mach2 = flightMachSquared(fluid, flight);
  const float degPerRad = kDegreesPerRadian;
  // Whole steps of 2 degrees covering the stall angles with 0.02 rad to spare.
  const float aTick = 2.0f;
  // The 1.0e-3 slack keeps a bound that lands on a multiple of 2 degrees from being pushed a whole
  // step out by rounding: -9.9995 / 2 + 0.001 floors to -5, giving -10 rather than -12.
  const float aLo =
      aTick * std::floor((section.alphaClMinLo - 0.02f) * degPerRad / aTick + 1.0e-3f);
  float aHi = aTick * std::ceil((section.alphaClMaxHi + 0.02f) * degPerRad / aTick - 1.0e-3f);
  // A stall range that is inverted, empty or NaN still gets one 2-degree step, so the lift axis
  // has a width.
  if (!(aHi > aLo)) aHi = aLo + aTick;

  SectionPolar p;
  p.mach = mach;
  p.reynolds = section.reynoldsRef;
  p.cdMin = section.cdMin;
  p.alphaDeg.resize(kPolarPoints);
  p.cl.resize(kPolarPoints);
  p.cd.resize(kPolarPoints);
  for (int k = 0; k < kPolarPoints; ++k) {
    // k = 0 gives aLo exactly and k = kPolarPoints - 1 gives aHi.
    p.alphaDeg[k] =
        aLo + (aHi - aLo) * static_cast<float>(k) / static_cast<float>(kPolarPoints - 1);
    const float alpha = p.alphaDeg[k] / degPerRad;
    float clA, clW, cdA, cdW, cdRe;
    bool stalled;
    editedLift(section, mach2, alpha, w, p.cl[k], clA, clW, stalled);
    editedDrag(section, mach2, alpha, w, p.reynolds, p.cd[k], cdA, cdW, cdRe);
  }
  return p;
}

void drawPolarPage(PlotLog &out, const PlotSettings &plot, const SectionPolar &p) {
  const int n = static_cast<int>(p.alphaDeg.size());
  // At least two points are needed for a curve and an alpha range.
  if (n < 2) return;
  const float ch = plot.plotCharSize;
  const float h = plot.plotHeightRatio;

  // CD from 0 to three times the least drag to the nearest 0.01; CL over
  // the whole curve and zero; alpha over the sampled range.
  const float cdHi = 0.01f * std::max(1.0f, std::round(3.0f * p.cdMin / 0.01f));
  Frame polar;
  polar.w = 0.35f;
  polar.h = h;
  polar.x = roundAxis(0.0f, cdHi, 4);
  polar.y = dataAxis(p.cl.data(), n, {0.0f}, 8);
  // The lift frame copies the polar's height and CL axis, so both frames share one CL scale; only
  // its place, width and x axis change.
  Frame lift = polar;
  lift.x0 = polar.w + 0.15f;
  lift.w = 0.55f;
  lift.x = roundAxis(p.alphaDeg.front(), p.alphaDeg.back(), 8);

  plotPageName(out, "aero-polar");
  PLBEGIN(out, 0, plot.hardcopyState, plot.plotDevice);
  PLSCALE(out, plot.plotSize);
  PLMOVE(out, 0.1f, 0.1f, PenCode::NewOrigin);
  PLPEN(out, 2);
  frameAxis(out, polar, Side::Bottom, ch, "CD");
  frameAxis(out, polar, Side::Left, ch, "CL");
  frameAxis(out, lift, Side::Bottom, ch, "\u03B1 (deg)");
  frameAxis(out, lift, Side::Left, ch, "CL");
  char head[96];
  std::snprintf(head, sizeof head, "Section lift and drag   M = %.3f   Re = %.0f",
                static_cast<double>(p.mach), static_cast<double>(p.reynolds));
  PLPEN(out, 4);
  plotText(out, 0.0f, h + 5.0f * ch, 1.2f * ch, head);
  PLBREAK(out);

  // Drag polar: the points beyond the CD axis are left out and the line is
  // lifted across them.
  std::vector<float> cd(p.cd);
  for (float &v : cd)
    if (!(v <= polar.x.hi)) v = NAN;
  frameCurve(out, polar, cd.data(), p.cl.data(), n, {3, 0.0f});
  frameCurve(out, lift, p.alphaDeg.data(), p.cl.data(), n, {3, 0.0f});
  PLDONE(out);
  // Closes the page; the SVG back end completes and renames its file at this call.
  PLMOVE(out, 0.0f, 0.0f, PenCode::EndOfPage);
}

}  // namespace dravik
