// Airfoil section model and the AERO menu.
#include "aero/aero.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "io/io.h"
#include "plot/plot.h"
#include "shell/utils.h"

namespace dravik {

namespace {

// Local-Mach effects shared by the lift and drag curves: the Prandtl-Glauert
// factor and the stall and zero-lift angles pulled towards the centre of the
// linear range, each with its derivative with respect to the local velocity W.
struct Compressibility {
  float p = 1.0f;  // Prandtl-Glauert factor 1/sqrt(1 - M^2)
  float p_w = 0.0f;
  float a0 = 0.0f, a0_w = 0.0f;  // zero-lift angle
  float a1 = 0.0f, a1_w = 0.0f;  // lower stall, fully stalled side
  float a2 = 0.0f, a2_w = 0.0f;  // lower stall, linear side
  float a3 = 0.0f, a3_w = 0.0f;  // upper stall, linear side
  float a4 = 0.0f, a4_w = 0.0f;  // upper stall, fully stalled side
  float d = 0.0f, d_w = 0.0f;    // width of the stall rounding band
};

Compressibility compressibility(const RotorState &s, float w) {
  Compressibility c;
  const float vRatio2 = (s.flightSpeed * s.flightSpeed) / (s.speedOfSound * s.speedOfSound);
  float m2 = w * w * vRatio2;
  float m2_w = 2.0f * w * vRatio2;
  if (m2 >= 0.81f) {  // local Mach number capped at 0.9
    m2 = 0.81f;
    m2_w = 0.0f;
  }
  c.p = 1.0f / std::sqrt(1.0f - m2);
  c.p_w = 0.5f * c.p * c.p * c.p * m2_w;

  // Angles move towards the centre of the linear lift range by 1/P.
  const float centre = (s.alphaClMinHi + s.alphaClMaxLo) / 2.0f;
  const auto pull = [&](float a, float &ae, float &ae_w) {
    ae = (a - centre) / c.p + centre;
    ae_w = -(a - centre) / (c.p * c.p) * c.p_w;
  };
  pull(s.alphaZeroLift, c.a0, c.a0_w);
  pull(s.alphaClMinLo, c.a1, c.a1_w);
  pull(s.alphaClMinHi, c.a2, c.a2_w);
  pull(s.alphaClMaxLo, c.a3, c.a3_w);
  pull(s.alphaClMaxHi, c.a4, c.a4_w);

  c.d = s.alphaStallWidth / c.p;
  c.d_w = -s.alphaStallWidth / (c.p * c.p) * c.p_w;
  return c;
}

// Lift curve for given compressibility terms.
void liftCurve(const RotorState &s, const Compressibility &c, float alpha, float &cl,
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
    clW = 2.0f * sd * da / c.d * (-da * c.d_w / c.d - c.a1_w) / c.d;
    stalled = false;
  } else if (alpha < c.a3) {
    cl = (alpha - c.a0) * s.liftSlope * c.p;
    clAlpha = c.p * s.liftSlope;
    clW = ((alpha - c.a0) * c.p_w - c.p * c.a0_w) * s.liftSlope;
    stalled = false;
  } else if (alpha < c.a4) {
    // parabola reaching clMax with zero slope at A4
    const float da = alpha - c.a4;
    const float x = da / c.d;
    cl = s.clMax - sd * x * x;
    clAlpha = -2.0f * sd * da / (c.d * c.d);
    clW = -(2.0f * sd * da / c.d * (-da * c.d_w / c.d - c.a4_w) / c.d);
    stalled = false;
  } else {
    cl = s.clMax;
    clAlpha = 0.0f;
    clW = 0.0f;
    stalled = true;
  }
}

}  // namespace

void SETSTALL(Context &ctx) {
  RotorState &s = ctx.s;
  s.alphaStallWidth = 2.0f * s.clStallDelta / s.liftSlope;
  s.alphaClMinLo = s.clMin / s.liftSlope + s.alphaZeroLift - s.alphaStallWidth / 2.0f;
  s.alphaClMinHi = s.clMin / s.liftSlope + s.alphaZeroLift + s.alphaStallWidth / 2.0f;
  s.alphaClMaxLo = s.clMax / s.liftSlope + s.alphaZeroLift - s.alphaStallWidth / 2.0f;
  s.alphaClMaxHi = s.clMax / s.liftSlope + s.alphaZeroLift + s.alphaStallWidth / 2.0f;
}

void SECTCL(Context &ctx, float alpha, float w, float &cl, float &clAlpha, float &clW,
            bool &stalled) {
  const Compressibility c = compressibility(ctx.s, w);
  liftCurve(ctx.s, c, alpha, cl, clAlpha, clW, stalled);
}

void ALFUNC(Context &ctx, float cl, float w, float &alpha, float &alphaCl, float &alphaW,
            bool &stalled) {
  const RotorState &s = ctx.s;
  stalled = false;
  alphaCl = 0.0f;
  alphaW = 0.0f;
  if (cl >= s.clMax) {
    alpha = s.alphaClMaxHi;
    alphaCl = 999.0f;
    alphaW = 0.0f;
    stalled = true;
    ctx.con.list({"ALFUNC: CLmax exceeded"});
    return;
  }
  if (cl <= s.clMin) {
    alpha = s.alphaClMinLo;
    alphaCl = 999.0f;
    alphaW = 0.0f;
    stalled = true;
    ctx.con.list({"ALFUNC: CLmin exceeded"});
    return;
  }

  // Newton iteration on the lift curve from the zero-lift angle.
  alpha = s.alphaZeroLift;
  for (int iter = 1; iter <= 10; ++iter) {
    float c = 0.0f, c_a = 0.0f, c_w = 0.0f;
    SECTCL(ctx, alpha, w, c, c_a, c_w, stalled);
    // A zero slope (exactly at the foot of the lower rounding) gives no
    // Newton step: treat it like a stalled section.
    if (c_a == 0.0f) stalled = true;
    if (stalled) {
      ctx.con.list({"ALFUNC: alpha(CL) function failed"});
      return;
    }
    const float step = -(c - cl) / c_a;
    alpha = alpha + step;
    alpha = std::max(s.alphaClMinLo + 1.0e-5f, alpha);
    alpha = std::min(s.alphaClMaxHi - 1.0e-5f, alpha);
    alphaCl = 1.0f / c_a;
    alphaW = -c_w / c_a;
    if (std::fabs(step) < 1.0e-5f) return;
  }
  ctx.con.list({"ALFUNC: alpha(CL) function failed"});
}

void SECTCD(Context &ctx, float alpha, float w, float re, float &cd, float &cdAlpha, float &cdW,
            float &cdRe) {
  const RotorState &s = ctx.s;
  const float f = std::pow(re / s.reynoldsRef, s.reynoldsExp);  // Reynolds factor
  const Compressibility c = compressibility(s, w);

  // Drag polar at lift coefficient cl, scaled with Reynolds number.
  const auto polar = [&](float cl) {
    const float dc = cl - s.clAtCdMin;
    return (s.cdMin + s.dCdDCl2 * dc * dc) * f;
  };

  // Quadratic blend beyond a stall rounding: from the drag polar at the end
  // `a` of the rounded lift curve to the flat-plate drag clPlate * alphaPlate
  // * P at the far end `b`; both ends move with W under compressibility.
  const auto stallBlend = [&](float a, float a_w, float b, float b_w, float clPlate,
                              float alphaPlate) {
    float ca = 0.0f, ca_a = 0.0f, ca_w = 0.0f;
    bool st = false;
    liftCurve(s, c, a, ca, ca_a, ca_w, st);
    const float ea = polar(ca);
    const float ea_w = 2.0f * s.dCdDCl2 * (ca - s.clAtCdMin) * f * ca_w;
    const float ea_re = ea * s.reynoldsExp / re;
    const float eb = clPlate * alphaPlate * c.p;
    const float eb_w = clPlate * alphaPlate * c.p_w;
    const float span = b - a;
    const float k = (eb - ea) / (span * span);
    const float k_w = (eb_w - ea_w) / (span * span) - 2.0f * k * (b_w - a_w) / span;
    const float k_re = -ea_re / (span * span);
    const float da = alpha - a;
    cd = k * da * da + ea;
    cdAlpha = 2.0f * k * da;
    cdW = k_w * da * da - 2.0f * k * da * a_w + ea_w;
    cdRe = k_re * da * da + ea_re;
  };

  if (alpha < c.a1) {
    cd = s.clMin * alpha * c.p;
    cdAlpha = c.p * s.clMin;
    cdW = s.clMin * alpha * c.p_w;
    cdRe = 0.0f;
  } else if (alpha < c.a2) {
    stallBlend(c.a2, c.a2_w, c.a1, c.a1_w, s.clMin, s.alphaClMinLo);
  } else if (alpha < c.a3) {
    float cl = 0.0f, cl_a = 0.0f, cl_w = 0.0f;
    bool st = false;
    liftCurve(s, c, alpha, cl, cl_a, cl_w, st);
    cd = polar(cl);
    cdAlpha = 2.0f * s.dCdDCl2 * (cl - s.clAtCdMin) * cl_a * f;
    cdW = 2.0f * s.dCdDCl2 * (cl - s.clAtCdMin) * cl_w * f;
    cdRe = cd * s.reynoldsExp / re;
  } else if (alpha < s.alphaClMaxHi) {
    stallBlend(c.a3, c.a3_w, c.a4, c.a4_w, s.clMax, s.alphaClMaxHi);
  } else {
    cd = s.clMax * alpha * c.p;
    cdAlpha = c.p * s.clMax;
    cdW = s.clMax * alpha * c.p_w;
    cdRe = 0.0f;
  }
}

void copyCmToStations(RotorState &s) {
  for (int i = 1; i <= s.stationCount; ++i) s.sectionCm(i) = s.cmConst;
}

namespace {

// The section-parameter display, on the console or in a file.
void showSection(Context &ctx, RecordWriter &out) {
  const RotorState &s = ctx.s;
  out.write("(/1X,72('=')//' Zero-lift alpha (deg):',F7.2,8X,'Minimum Cd           :',F7.4)",
            {180.0f * s.alphaZeroLift / s.pi, s.cdMin});
  out.write("(' d(Cl)/d(alpha)       :',F7.3,8X,'Cl at minimum Cd     :',F6.3)",
            {s.liftSlope, s.clAtCdMin});
  out.write("(' Maximum Cl           :',F6.2,9X,'d(Cd)/d(Cl**2)       :',F7.4)",
            {s.clMax, s.dCdDCl2});
  out.write("(' Minimum Cl           :',F6.2,9X,'Reference Re number  :',F9.0)",
            {s.clMin, s.reynoldsRef});
  out.write("(' Cm                   :',F7.3,8X,'Re scaling exponent  :',F7.4//1X,72('=')/)",
            {s.cmConst, s.reynoldsExp});
}

void writeSection(Context &ctx) {
  OutFile f;
  OPENOUT(ctx, ctx.s.fileUnit, f);
  showSection(ctx, f);
  CLOSEOUT(ctx, f);
}

void enterLift(Context &ctx) {
  RotorState &s = ctx.s;
  // A slash keeps the last degree value typed, not the current angle.
  READREAL(ctx, "Zero-lift alpha (deg)  ^", ctx.kept.zeroLiftDeg);
  s.alphaZeroLift = ctx.kept.zeroLiftDeg * s.pi / 180.0f;
  // The stall angles are lift coefficients divided by the slope, so only a
  // positive slope is taken.
  readRealUntil(
      ctx, "d(Cl)/d(alpha)  (/rad) ^", s.liftSlope, [](float a) { return a > 0.0f; },
      "d(Cl)/d(alpha) must be positive");
  READREAL(ctx, "Maximum Cl             ^", s.clMax);
  READREAL(ctx, "Minimum Cl             ^", s.clMin);
  READREAL(ctx, "Cm                     ^", s.cmConst);
  copyCmToStations(s);
  s.converged = false;
  SETSTALL(ctx);
}

void enterDrag(Context &ctx) {
  RotorState &s = ctx.s;
  READREAL(ctx, "Minimum Cd             ^", s.cdMin);
  READREAL(ctx, "Cl at minimum Cd       ^", s.clAtCdMin);
  READREAL(ctx, "d(Cd)/d(Cl**2)         ^", s.dCdDCl2);
  // The drag scales with a real power of Re / reference Re: a positive
  // reference is needed.
  readRealUntil(
      ctx, "Reference Re number    ^", s.reynoldsRef, [](float re) { return re > 0.0f; },
      "Reference Re number must be positive");
  READREAL(ctx, "Re scaling exponent    ^", s.reynoldsExp);
  s.converged = false;
}

// Mirrors the section characteristics for a windmill, whose sections work at
// negative lift. Applying it twice restores the parameters.
void reflectSection(Context &ctx) {
  RotorState &s = ctx.s;
  s.alphaZeroLift = -s.alphaZeroLift;
  s.clAtCdMin = -s.clAtCdMin;
  const float oldMax = s.clMax;
  s.clMax = -s.clMin;
  s.clMin = -oldMax;
  s.cmConst = -s.cmConst;
  s.converged = false;
  SETSTALL(ctx);
  copyCmToStations(s);
  s.aeroReflected = !s.aeroReflected;
  showSection(ctx, ctx.con);
}

}  // namespace

void AEROMENU(Context &ctx) {
  ctx.s.commandUnmatched = false;
  std::string word;
  for (int count = 1; count <= kMaxMenuWords; ++count) {
    if (count == 1) {
      showSection(ctx, ctx.con);
      continue;
    }
    READCMD(ctx, ".AERO^", word);
    if (word == "    ") return;
    if (word == "?   ") {
      ctx.con.write(
          "(/'   <cr>  Return to TOP LEVEL'/'   DISP  Display airfoil characteristics'"
          "/'   WRIT  Write airfoil characteristics to disk file'"
          "/'   LIFT  Input or change lift curve characteristics'"
          "/'   DRAG  Input or change drag curve characteristics'"
          "/'   REFL  Reflect CL and CD curves (for windmill)'"
          "/'   PLOT  Plot airfoil characteristics'/)");
    } else if (word == "DISP") {
      showSection(ctx, ctx.con);
    } else if (word == "WRIT") {
      writeSection(ctx);
    } else if (word == "LIFT") {
      enterLift(ctx);
    } else if (word == "DRAG") {
      enterDrag(ctx);
    } else if (word == "REFL") {
      reflectSection(ctx);
    } else if (word == "PLOT") {
      PLOTSET(ctx);
      PLOTPOLR(ctx);
    } else {
      ctx.con.write("(1X,A4,' command not recognized.  Type a \"?\" for list')", {word});
    }
  }
}

}  // namespace dravik
