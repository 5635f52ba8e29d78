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
#include "plot/plot.h"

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

// Decimals for axis numbers spaced `step` apart.
int axisDecimals(float step) {
  if (!(step > 0.0f)) return 1;
  return std::clamp(static_cast<int>(1.0f - std::floor(std::log10(step))), 0, 6);
}

// Pressure history over one blade passage: abscissa t/Tb, ordinate the
// acoustic pressure on a round scale symmetric about zero.
void plotHistory(Context &ctx, const NoiseSignature &sig) {
  const float ch = ctx.plotSettings.plotCharSize;
  const float h = ctx.plotSettings.plotHeightRatio;
  constexpr int np = NOISE_SAMPLES + 1;
  FArray<float, 1, np> tt;
  for (int m = 1; m <= np; ++m) tt(m) = sig.time(m) / sig.bladePassage;
  float scale = 1.0f, digit = 1.0f;
  PLRANGE(np, sig.pressure.at(1), 0.0f, scale, digit);
  const float pmax = 1.0f / scale;  // top of the ordinate, Pa

  plotPageName(ctx, "noise-history");
  PLBEGIN(ctx, 0, ctx.plotSettings.hardcopyState, ctx.plotSettings.plotDevice);
  PLSCALE(ctx, ctx.plotSettings.plotSize);
  PLMOVE(ctx, 0.15f, 0.15f, -3);
  PLPEN(ctx, 2);
  // t/Tb axis through the middle of the frame, pressure axis on the left.
  PLXAXIS(ctx, 0.0f, 0.5f * h, -1.0f, 0.1f, 0.0f, 0.1f, ch, 1);
  PLTEXT(ctx, 0.80f, 0.5f * h - 4.0f * ch, 1.2f * ch, "T/T", 0.0f, 3);
  PLTEXT(ctx, 0.80f + 3.0f * 1.2f * ch, 0.5f * h - 4.6f * ch, 0.8f * ch, "BLADE PASS", 0.0f, 10);
  PLYAXIS(ctx, 0.0f, 0.0f, h, 0.25f * h, -pmax, 0.5f * pmax, ch, axisDecimals(0.5f * pmax));
  PLTEXT(ctx, -6.0f * ch, h + 1.0f * ch, 1.2f * ch, "P (PA)", 0.0f, 6);
  NOISLEG(ctx, ch, 0.0f, h + 4.0f * ch, ctx.kept.noiseX, ctx.kept.noiseY, ctx.kept.noiseZ);
  PLBREAK(ctx);
  PLPEN(ctx, 3);
  PLCURVE(ctx, np, tt.at(1), sig.pressure.at(1), 0.0f, 1.0f, -pmax, 0.5f * h * scale);
  PLDONE(ctx);
}

// Levels as a bar chart over the harmonic number, 0 to 120 dB up the frame.
void plotSpectrum(Context &ctx, const NoiseSignature &sig) {
  const float ch = ctx.plotSettings.plotCharSize;
  const float h = ctx.plotSettings.plotHeightRatio;
  const float dx = 1.0f / static_cast<float>(NOISE_HARMONICS + 1);  // bar spacing
  const float half = 0.25f * dx;                                    // half bar width

  plotPageName(ctx, "noise-spectrum");
  PLBEGIN(ctx, 0, ctx.plotSettings.hardcopyState, ctx.plotSettings.plotDevice);
  PLSCALE(ctx, ctx.plotSettings.plotSize);
  PLMOVE(ctx, 0.15f, 0.15f, -3);
  PLPEN(ctx, 2);
  PLXAXIS(ctx, 0.0f, 0.0f, 1.0f, dx, 0.0f, 1.0f, ch, -1);
  PLTEXT(ctx, 0.2f, -4.5f * ch, 1.2f * ch, "HARMONICS OF BLADE-PASSING FREQUENCY", 0.0f, 36);
  PLYAXIS(ctx, 0.0f, 0.0f, h, h / 6.0f, 0.0f, 20.0f, ch, -1);
  PLTEXT(ctx, -6.0f * ch, h + 4.0f * ch, 1.2f * ch, "DB", 0.0f, 2);
  PLTEXT(ctx, -6.0f * ch, h + 2.5f * ch, 0.8f * ch, "REL. TO", 0.0f, 7);
  PLTEXT(ctx, -6.0f * ch, h + 1.2f * ch, 0.8f * ch, "20 bPA", 0.0f, 6);
  NOISLEG(ctx, ch, 0.3f, h + 4.0f * ch, ctx.kept.noiseX, ctx.kept.noiseY, ctx.kept.noiseZ);
  PLBREAK(ctx);
  PLPEN(ctx, 3);
  for (int n = 1; n <= NOISE_HARMONICS; ++n) {
    if (!(sig.level(n) > 0.0f)) continue;  // silent or below the reference
    const float x = static_cast<float>(n) * dx;
    const float top = sig.level(n) / 120.0f * h;
    PLMOVE(ctx, x - half, 0.0f, 3);
    PLMOVE(ctx, x - half, top, 2);
    PLMOVE(ctx, x + half, top, 2);
    PLMOVE(ctx, x + half, 0.0f, 2);
  }
  PLDONE(ctx);
}

// Level of each multiple of the blade-passing frequency. A silent harmonic
// (zero amplitude, or rounding far below the signal) has no level in
// decibels and its row says so in the level column; the table keeps its
// layout, the empty line after the last row included.
void showLevels(Context &ctx, const NoiseSignature &sig) {
  bool anySilent = false;
  for (int n = 1; n <= NOISE_HARMONICS; ++n) anySilent = anySilent || sig.silent(n);
  FmtList pairs;
  for (int n = 1; n <= NOISE_HARMONICS; ++n) {
    pairs.emplace_back(n);
    if (!anySilent)
      pairs.emplace_back(sig.level(n));
    else if (sig.silent(n))
      pairs.emplace_back(std::string("   zero amplitude"));
    else
      pairs.emplace_back(editF(sig.level(n), 9, 2));
  }
  if (!anySilent) {
    ctx.con.write(
        "(/' Sound level for each multiple of blade-passing frequency'//'   n      dB',  "
        "32(/1X,I3,F9.2) )",
        pairs);
    return;
  }
  ctx.con.write(
      "(/' Sound level for each multiple of blade-passing frequency'//'   n      dB',  "
      "32(/1X,I3,A) )",
      pairs);
}

void waitForReturn(Context &ctx) {
  std::string answer;
  READCMD(ctx, "Hit <return>^", answer);
}

}  // namespace

void NOISLEG(Context &ctx, float ch, float x, float y, float ox, float oy, float oz) {
  const RotorState &s = ctx.s;
  const float pi = kPi;
  const float lam = s.op.advanceRatio;
  // Power coefficient on rotational speed and diameter, P / (rho n^3 D^5).
  const float cp = (pi * lam) * (pi * lam) * (pi * lam) * s.coef.powerCoef / 4.0f;
  const float dy = 2.0f * ch;
  PLTEXT(ctx, x, y + 4.0f * dy, 1.2f * ch, s.report.caseName.view().substr(0, 31), 0.0f, 31);
  PLTEXT(ctx, x, y + 3.0f * dy, ch, "M", 0.0f, 1);
  legendItem(ctx, x + ch, y + 3.0f * dy, ch, " = ", s.op.flightSpeed / s.fluid.speedOfSound, 3);
  legendItem(ctx, x, y + 2.0f * dy, ch, "V/hR = ", lam, 4);
  PLTEXT(ctx, x, y + dy, ch, "C", 0.0f, 1);
  PLTEXT(ctx, x + ch, y + dy - 0.4f * ch, 0.7f * ch, "P", 0.0f, 1);
  legendItem(ctx, x + ch, y + dy, ch, " = ", cp, 4);
  PLTEXT(ctx, x, y, ch, "OBSRVR (X Y Z) = ", 0.0f, 17);
  const float xo = x + 17.0f * ch;
  PLTEXT(ctx, xo, y, ch, "( ", 0.0f, 2);
  PLNUMBER(ctx, xo + 2.0f * ch, y, ch, ox, 0.0f, 2);
  PLNUMBER(ctx, xo + 10.0f * ch, y, ch, oy, 0.0f, 2);
  PLNUMBER(ctx, xo + 18.0f * ch, y, ch, oz, 0.0f, 2);
  PLTEXT(ctx, xo + 26.0f * ch, y, ch, ")", 0.0f, 1);
}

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
  computeNoiseSignature(s.geometry, s.fluid, s.op, s.external, s.solution, obs, work, sig, ctx.sink);
  if (sig.status != NoiseStatus::Ok) {
    reportFailure(ctx, sig);
    return;
  }

  PLOTSET(ctx);
  plotHistory(ctx, sig);
  waitForReturn(ctx);
  PLMOVE(ctx, 0.0f, 0.0f, -999);

  plotSpectrum(ctx, sig);
  showLevels(ctx, sig);
  waitForReturn(ctx);
  PLMOVE(ctx, 0.0f, 0.0f, -999);
}

}  // namespace dravik
