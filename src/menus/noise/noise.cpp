// NOIS: acoustic signature of the current operating point.
#include "menus/noise/noise.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "menus/geometry/arbi.h"
#include "menus/prompts.h"
#include "model/noise/signature.h"
#include "numeric/periodic.h"
#include "plot/libplot.h"
#include "plot/noise_pages.h"
#include "plot/plot.h"
#include "text/noise_report.h"

namespace dravik {

namespace {

// Sketch of the aircraft-fixed axes, shown before the observer prompt.
constexpr const char *kAxesPicture[] = {
    "                                   ",   //
    "Cartesian system fixed to airplane:",   //
    "                                   ",   //
    "                         z         ",   //
    "                                   ",   //
    "                         .         ",   //
    "                    x              ",   //
    "                     .   .         ",   //
    "                      .            ",   //
    "                       . .         ",   //
    "                        .          ",   //
    "  y   .    .    . _______\\________ ",  //
    "                          \\        ",  //
    "                         __\\__     ",  //
    "                                   ",   //
};

constexpr const char *kObserverPrompt = "Enter observer x,y,z coordinates (in meters): ";

// The current operating point can be listened to: a converged solution of a
// rotor moving through the air and turning.
bool signatureAvailable(Context &ctx) {
  if (!rotorDefined(ctx)) return false;
  const RotorState &s = ctx.s;
  const auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
  if (s.op.converged && positive(s.op.flightSpeed) && positive(s.op.advanceRatio) &&
      positive(s.fluid.speedOfSound) && positive(s.fluid.density) && s.geometry.bladeCount >= 1)
    return true;
  ctx.con.list({"No operating point calculated yet"});
  return false;
}

// Observer position, list-directed over one or more lines; a slash keeps
// the values of the last NOIS, a line that does not read asks again.
void readObserver(Context &ctx) {
  for (const char *line : kAxesPicture) ctx.con.list({line});
  for (;;) {
    ctx.con.list({kObserverPrompt});
    float x = ctx.kept.noiseX;
    float y = ctx.kept.noiseY;
    float z = ctx.kept.noiseZ;
    const ReadStatus st = readList(ctx.con, {x, y, z});
    if (st == ReadStatus::End) ctx.con.endOfInput();
    if (st == ReadStatus::Ok) {
      ctx.kept.noiseX = x;
      ctx.kept.noiseY = y;
      ctx.kept.noiseZ = z;
      return;
    }
  }
}

// Says why no signature came out. The fit's and the analysis's array limits
// are the defined stops of the program.
void reportFailure(Context &ctx, const NoiseSignature &sig) {
  switch (sig.status) {
    case NoiseStatus::Ok:
      return;
    case NoiseStatus::SonicApproach:
      ctx.con.list({"Approach Mach number exactly 1: infinite Doppler factor."});
      break;
    case NoiseStatus::ObserverOnSource:
      ctx.con.list({"Observer lies on the path of a blade section."});
      break;
    case NoiseStatus::ObserverTooFar:
      ctx.con.list({"Observer too far from the rotor: distance or arrival times not finite."});
      break;
    case NoiseStatus::NotFinite:
      ctx.con.list({"Acoustic pressure not finite at the observer."});
      break;
    case NoiseStatus::FitFailed:
      if (sig.numericStatus == PeriodicStatus::ArrayOverflow ||
          sig.numericStatus == PeriodicStatus::NotPeriodic)
        fatalStop(ctx, psplinMessage(sig.numericStatus));
      // Observer times that do not increase (a supersonic approach).
      ctx.con.list({psplinMessage(sig.numericStatus)});
      break;
    case NoiseStatus::AnalysisFailed:
      if (sig.numericStatus == PeriodicStatus::ArrayOverflow)
        fatalStop(ctx, sftMessage(sig.numericStatus));
      ctx.con.list({sftMessage(sig.numericStatus)});
      break;
  }
  ctx.con.list({"No acoustic signature calculated."});
}

void waitForReturn(Context &ctx) {
  std::string answer;
  READCMD(ctx, "Hit <return>^", answer);
}

}  // namespace

void NOISSIG(Context &ctx) {
  RotorState &s = ctx.s;
  if (!signatureAvailable(ctx)) return;

  readObserver(ctx);
  // A section's area is a part of the square on its chord.
  readRealUntil(
      ctx, "Enter blade airfoil  (cross-sectional area)/chord**2^", ctx.kept.noiseAreaRatio,
      [](float a) { return a >= 0.0f && a <= 1.0f; }, "Area ratio must lie between 0 and 1");

  NoiseObserver obs;
  obs.x = ctx.kept.noiseX;
  obs.y = ctx.kept.noiseY;
  obs.z = ctx.kept.noiseZ;
  obs.areaRatio = ctx.kept.noiseAreaRatio;
  NoiseSources work;
  NoiseSignature sig;
  computeNoiseSignature(s.geometry, s.fluid, s.op, s.external, s.solution, obs, work, sig,
                        ctx.sink);
  if (sig.status != NoiseStatus::Ok) {
    reportFailure(ctx, sig);
    return;
  }

  PLOTSET(ctx.plotSettings);
  const float lam = s.op.advanceRatio;
  NoiseLegend legend;
  legend.caseName = s.report.caseName.view();
  legend.flightMach = s.op.flightSpeed / s.fluid.speedOfSound;
  legend.advanceRatio = lam;
  // Power coefficient on rotational speed and diameter, P / (rho n^3 D^5).
  const float j = advanceJ(lam);
  legend.powerCoef = j * j * j * s.coef.powerCoef / 4.0f;
  legend.x = obs.x;
  legend.y = obs.y;
  legend.z = obs.z;
  drawNoiseHistory(ctx.plot, ctx.plotSettings, legend, sig);
  waitForReturn(ctx);
  PLMOVE(ctx.plot, 0.0f, 0.0f, PenCode::EndOfPage);

  drawNoiseSpectrum(ctx.plot, ctx.plotSettings, legend, sig);
  writeNoiseLevels(ctx.con, sig);
  waitForReturn(ctx);
  PLMOVE(ctx.plot, 0.0f, 0.0f, PenCode::EndOfPage);
}

}  // namespace dravik
