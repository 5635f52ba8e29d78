// Airfoil section model: lift, drag and angle of attack with their derivatives,
// including the compressibility corrections and the stall roundings.
#include "model/aero/section.h"

#include <algorithm>
#include <cmath>

#include "model/aero/span.h"

namespace dravik {

namespace {

// Local-Mach effects shared by the lift and drag curves: the Prandtl-Glauert
// factor and the stall and zero-lift angles pulled towards the centre of the
// linear range, each with its derivative with respect to the local velocity W.
struct Compressibility {
  float p = 1.0f;  // Prandtl-Glauert factor 1/sqrt(1 - M^2)
  float pW = 0.0f;
  float a0 = 0.0f, a0W = 0.0f;  // zero-lift angle
  float a1 = 0.0f, a1W = 0.0f;  // lower stall, fully stalled side
  float a2 = 0.0f, a2W = 0.0f;  // lower stall, linear side
  float a3 = 0.0f, a3W = 0.0f;  // upper stall, linear side
  float a4 = 0.0f, a4W = 0.0f;  // upper stall, fully stalled side
  float d = 0.0f, dW = 0.0f;    // width of the stall rounding band
};

Compressibility compressibility(const SectionParams &s, float flightMach2, float w) {
  Compressibility c;
  prandtlGlauert(flightMach2, w, c.p, c.pW);

  // Angles move towards the centre of the linear lift range by 1/P.
  const float centre = (s.alphaClMinHi + s.alphaClMaxLo) / 2.0f;
  const auto pull = [&](float a, float &ae, float &aeW) {
    ae = (a - centre) / c.p + centre;
    aeW = -(a - centre) / (c.p * c.p) * c.pW;
  };
  pull(s.alphaZeroLift, c.a0, c.a0W);
  pull(s.alphaClMinLo, c.a1, c.a1W);
  pull(s.alphaClMinHi, c.a2, c.a2W);
  pull(s.alphaClMaxLo, c.a3, c.a3W);
  pull(s.alphaClMaxHi, c.a4, c.a4W);

  c.d = s.alphaStallWidth / c.p;
  c.dW = -s.alphaStallWidth / (c.p * c.p) * c.pW;
  return c;
}

// Lift curve for given compressibility terms.
void liftCurve(const SectionParams &s, const Compressibility &c, float alpha, float &cl,
               float &clAlpha, float &clW, bool &stalled) {
  const float sd = s.clStallDelta;
  if (alpha < c.a1) {
    cl = s.clMin;
    clAlpha = 0.0f;
    clW = 0.0f;
    stalled = true;
  } else if (alpha < c.a2) {
    // parabola rising from clMin with zero slope at A1
    const float da = alpha - c.a1;
    const float x = da / c.d;
    cl = s.clMin + sd * x * x;
    clAlpha = 2.0f * sd * da / (c.d * c.d);
    clW = 2.0f * sd * da / c.d * (-da * c.dW / c.d - c.a1W) / c.d;
    stalled = false;
  } else if (alpha < c.a3) {
    cl = (alpha - c.a0) * s.liftSlope * c.p;
    clAlpha = c.p * s.liftSlope;
    clW = ((alpha - c.a0) * c.pW - c.p * c.a0W) * s.liftSlope;
    stalled = false;
  } else if (alpha < c.a4) {
    // parabola reaching clMax with zero slope at A4
    const float da = alpha - c.a4;
    const float x = da / c.d;
    cl = s.clMax - sd * x * x;
    clAlpha = -2.0f * sd * da / (c.d * c.d);
    clW = -(2.0f * sd * da / c.d * (-da * c.dW / c.d - c.a4W) / c.d);
    stalled = false;
  } else {
    cl = s.clMax;
    clAlpha = 0.0f;
    clW = 0.0f;
    stalled = true;
  }
}

// Evaluations of the inverse at most: Newton's iteration needs a few, each
// bisection halves a bracket at most about 0.4 rad wide.
constexpr int kInverseIterations = 40;

}  // namespace

void prandtlGlauert(float flightMach2, float w, float &p, float &pW) {
  float m2 = w * w * flightMach2;
  float m2W = 2.0f * w * flightMach2;
  if (m2 >= 0.81f) {  // local Mach number capped at 0.9
    m2 = 0.81f;
    m2W = 0.0f;
  }
  p = 1.0f / std::sqrt(1.0f - m2);
  pW = 0.5f * p * p * p * m2W;
}

SectionParams paramsOf(const SectionModel &m) {
  SectionParams p;
  p.alphaZeroLift = m.alphaZeroLift;
  p.liftSlope = m.liftSlope;
  p.clMax = m.clMax;
  p.clMin = m.clMin;
  p.clStallDelta = m.clStallDelta;
  p.alphaStallWidth = m.alphaStallWidth;
  p.alphaClMinLo = m.alphaClMinLo;
  p.alphaClMinHi = m.alphaClMinHi;
  p.alphaClMaxLo = m.alphaClMaxLo;
  p.alphaClMaxHi = m.alphaClMaxHi;
  p.cmConst = m.cmConst;
  p.cdMin = m.cdMin;
  p.clAtCdMin = m.clAtCdMin;
  p.dCdDCl2 = m.dCdDCl2;
  p.reynoldsRef = m.reynoldsRef;
  p.reynoldsExp = m.reynoldsExp;
  return p;
}

void storeParams(const SectionParams &p, SectionModel &m) {
  m.alphaZeroLift = p.alphaZeroLift;
  m.liftSlope = p.liftSlope;
  m.clMax = p.clMax;
  m.clMin = p.clMin;
  m.clStallDelta = p.clStallDelta;
  m.alphaStallWidth = p.alphaStallWidth;
  m.alphaClMinLo = p.alphaClMinLo;
  m.alphaClMinHi = p.alphaClMinHi;
  m.alphaClMaxLo = p.alphaClMaxLo;
  m.alphaClMaxHi = p.alphaClMaxHi;
  m.cmConst = p.cmConst;
  m.cdMin = p.cdMin;
  m.clAtCdMin = p.clAtCdMin;
  m.dCdDCl2 = p.dCdDCl2;
  m.reynoldsRef = p.reynoldsRef;
  m.reynoldsExp = p.reynoldsExp;
}

float flightMachSquared(const Fluid &fluid, const OperatingPoint &op) {
  return (op.flightSpeed * op.flightSpeed) / (fluid.speedOfSound * fluid.speedOfSound);
}

void SETSTALL(SectionModel &s) {
  SectionParams p = paramsOf(s);
  SETSTALL(p);
  storeParams(p, s);
}

void SETSTALL(SectionParams &s) {
  s.alphaStallWidth = 2.0f * s.clStallDelta / s.liftSlope;
  s.alphaClMinLo = s.clMin / s.liftSlope + s.alphaZeroLift - s.alphaStallWidth / 2.0f;
  s.alphaClMinHi = s.clMin / s.liftSlope + s.alphaZeroLift + s.alphaStallWidth / 2.0f;
  s.alphaClMaxLo = s.clMax / s.liftSlope + s.alphaZeroLift - s.alphaStallWidth / 2.0f;
  s.alphaClMaxHi = s.clMax / s.liftSlope + s.alphaZeroLift + s.alphaStallWidth / 2.0f;
}

void SECTCL(const SectionModel &section, float flightMach2, float alpha, float w, float &cl,
            float &clAlpha, float &clW, bool &stalled) {
  SECTCL(paramsOf(section), flightMach2, alpha, w, cl, clAlpha, clW, stalled);
}

void ALFUNC(const SectionModel &section, float flightMach2, float cl, float w, float &alpha,
            std::optional<float> &alphaCl, float &alphaW, bool &stalled, MessageSink &sink) {
  ALFUNC(paramsOf(section), flightMach2, cl, w, alpha, alphaCl, alphaW, stalled, sink);
}

void SECTCD(const SectionModel &section, float flightMach2, float alpha, float w, float re,
            float &cd, float &cdAlpha, float &cdW, float &cdRe) {
  SECTCD(paramsOf(section), flightMach2, alpha, w, re, cd, cdAlpha, cdW, cdRe);
}

void SECTCL(const SectionParams &section, float flightMach2, float alpha, float w, float &cl,
            float &clAlpha, float &clW, bool &stalled) {
  const Compressibility c = compressibility(section, flightMach2, w);
  liftCurve(section, c, alpha, cl, clAlpha, clW, stalled);
}

void ALFUNC(const SectionParams &s, float flightMach2, float cl, float w, float &alpha,
            std::optional<float> &alphaCl, float &alphaW, bool &stalled, MessageSink &sink) {
  stalled = false;
  alphaCl = 0.0f;
  alphaW = 0.0f;
  if (cl >= s.clMax) {
    alpha = s.alphaClMaxHi;
    alphaCl.reset();
    alphaW = 0.0f;
    stalled = true;
    sink.list({"ALFUNC: CLmax exceeded"});
    return;
  }
  if (cl <= s.clMin) {
    alpha = s.alphaClMinLo;
    alphaCl.reset();
    alphaW = 0.0f;
    stalled = true;
    sink.list({"ALFUNC: CLmin exceeded"});
    return;
  }

  // Between the two fully stalled plateaus the lift rises monotonically from
  // clMin at A1 to clMax at A4, the stall angles of this W (compressibility
  // pulls them in towards the centre of the linear range), so a lift inside
  // the limits has exactly one angle in (A1, A4). Newton's iteration finds
  // it inside a bracket that every evaluation narrows; a step that would
  // leave the bracket is replaced by bisection. The iteration starts from
  // the zero-lift angle, or from the centre of the linear range when high
  // Mach numbers have pulled the lower stall angle past the zero-lift angle.
  const Compressibility comp = compressibility(s, flightMach2, w);
  float lo = comp.a1;
  float hi = comp.a4;
  alpha = s.alphaZeroLift;
  if (!(alpha > lo && alpha < hi)) alpha = 0.5f * (comp.a2 + comp.a3);
  for (int iter = 1; iter <= kInverseIterations; ++iter) {
    float c = 0.0f, cAlpha = 0.0f, cW = 0.0f;
    liftCurve(s, comp, alpha, c, cAlpha, cW, stalled);
    if (c < cl)
      lo = alpha;
    else
      hi = alpha;
    // Stalled or flat (on a plateau or exactly at a stall angle, reachable
    // only by rounding): no Newton step, halve the bracket.
    if (stalled || !(cAlpha > 0.0f)) {
      stalled = false;
      alpha = 0.5f * (lo + hi);
      continue;
    }
    const float step = -(c - cl) / cAlpha;
    alphaCl = 1.0f / cAlpha;
    alphaW = -cW / cAlpha;
    if (std::fabs(step) < 1.0e-5f) {
      alpha = alpha + step;
      alpha = std::max(s.alphaClMinLo + 1.0e-5f, alpha);
      alpha = std::min(s.alphaClMaxHi - 1.0e-5f, alpha);
      return;
    }
    const float next = alpha + step;
    alpha = next > lo && next < hi ? next : 0.5f * (lo + hi);
  }
  stalled = true;
  sink.list({"ALFUNC: alpha(CL) function failed"});
}

void SECTCD(const SectionParams &s, float flightMach2, float alpha, float w, float re, float &cd,
            float &cdAlpha, float &cdW, float &cdRe) {
  const float f = std::pow(re / s.reynoldsRef, s.reynoldsExp);  // Reynolds factor
  const Compressibility c = compressibility(s, flightMach2, w);

  // Drag polar at lift coefficient cl, scaled with Reynolds number.
  const auto polar = [&](float cl) {
    const float dc = cl - s.clAtCdMin;
    return (s.cdMin + s.dCdDCl2 * dc * dc) * f;
  };

  // Quadratic blend beyond a stall rounding: from the drag polar at the end
  // `a` of the rounded lift curve to the flat-plate drag clPlate * alphaPlate
  // * P at the far end `b`; both ends move with W under compressibility.
  const auto stallBlend = [&](float a, float aW, float b, float bW, float clPlate,
                              float alphaPlate) {
    float ca = 0.0f, caAlpha = 0.0f, caW = 0.0f;
    bool st = false;
    liftCurve(s, c, a, ca, caAlpha, caW, st);
    const float ea = polar(ca);
    const float eaW = 2.0f * s.dCdDCl2 * (ca - s.clAtCdMin) * f * caW;
    const float eaRe = ea * s.reynoldsExp / re;
    const float eb = clPlate * alphaPlate * c.p;
    const float ebW = clPlate * alphaPlate * c.pW;
    const float span = b - a;
    const float k = (eb - ea) / (span * span);
    const float kW = (ebW - eaW) / (span * span) - 2.0f * k * (bW - aW) / span;
    const float kRe = -eaRe / (span * span);
    const float da = alpha - a;
    cd = k * da * da + ea;
    cdAlpha = 2.0f * k * da;
    cdW = kW * da * da - 2.0f * k * da * aW + eaW;
    cdRe = kRe * da * da + eaRe;
  };

  if (alpha < c.a1) {
    cd = s.clMin * alpha * c.p;
    cdAlpha = c.p * s.clMin;
    cdW = s.clMin * alpha * c.pW;
    cdRe = 0.0f;
  } else if (alpha < c.a2) {
    stallBlend(c.a2, c.a2W, c.a1, c.a1W, s.clMin, s.alphaClMinLo);
  } else if (alpha < c.a3) {
    float cl = 0.0f, clAlpha = 0.0f, clW = 0.0f;
    bool st = false;
    liftCurve(s, c, alpha, cl, clAlpha, clW, st);
    cd = polar(cl);
    cdAlpha = 2.0f * s.dCdDCl2 * (cl - s.clAtCdMin) * clAlpha * f;
    cdW = 2.0f * s.dCdDCl2 * (cl - s.clAtCdMin) * clW * f;
    cdRe = cd * s.reynoldsExp / re;
  } else if (alpha < c.a4) {
    // The blend ends where the lift curve stalls, A4, as the lower blend
    // starts at A1: compressibility pulls A4 below the stored upper stall
    // angle, and running the parabola on to that angle would carry it far
    // past its anchor (drag above 1 at moderate Mach numbers).
    stallBlend(c.a3, c.a3W, c.a4, c.a4W, s.clMax, s.alphaClMaxHi);
  } else {
    cd = s.clMax * alpha * c.p;
    cdAlpha = c.p * s.clMax;
    cdW = s.clMax * alpha * c.pW;
    cdRe = 0.0f;
  }
}

void reflectSection(const RotorGeometry &geometry, SectionModel &s, OperatingPoint &op) {
  s.alphaZeroLift = -s.alphaZeroLift;
  s.clAtCdMin = -s.clAtCdMin;
  const float oldMax = s.clMax;
  s.clMax = -s.clMin;
  s.clMin = -oldMax;
  s.cmConst = -s.cmConst;
  op.converged = false;
  SETSTALL(s);
  reflectSpan(s);
  copyCmToStations(geometry, s);
  s.aeroReflected = !s.aeroReflected;
}

void copyCmToStations(const RotorGeometry &geometry, SectionModel &section) {
  if (!spanUniform(section)) {
    spanCmToStations(geometry, section);
    return;
  }
  for (int i = 1; i <= geometry.stationCount; ++i) section.sectionCm(i) = section.cmConst;
}

}  // namespace dravik
