// The file commands of the rotor and its slipstream: SAVE and LOAD of the
// restart file, VSAV and VLOA of the slipstream velocity profiles.
#include "menus/files/save_load.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "io/restart.h"
#include "io/restart_check.h"
#include "io/slipstream_file.h"
#include "menus/file_prompts.h"
#include "menus/oper/report.h"
#include "menus/prompts.h"
#include "model/aero/section.h"
#include "model/aero/span.h"
#include "model/design/design.h"
#include "model/geometry/stations.h"
#include "model/oper/driver.h"
#include "model/oper/rebuild.h"
#include "model/oper/slipstream.h"

namespace dravik {

namespace {

constexpr int kSlipUnit = 9;  // unit number shown when a profile file name is asked again

// Closes a written file and reports a write that did not reach the disk.
bool closeWritten(Context &ctx, OutFile &f, const std::string &name, std::string_view what) {
  if (f.close()) return true;
  ctx.con.write("(' File  ',A,' could not be written completely'/1X,A/)",
                {name, std::string(what)});
  ctx.con.noteFailure("file " + name + " could not be written completely");
  return false;
}

}  // namespace

void SAVEROT(Context &ctx) {
  RotorState &s = ctx.s;
  if (!s.op.converged) {
    ctx.con.write("(/' *** Converged operating solution does not exist ***')");
    return;
  }
  // A fluid, duct or slipstream command keeps the solution marked as it
  // was; a file is written only from inputs that were solved.
  if (!solutionCurrent(s)) {
    ctx.con.write("(/' *** Operating solution does not match the current inputs ***')");
    return;
  }

  const auto typed =
      askFileName(ctx, "Enter filename^", ctx.session.inputFileName, ctx.session.fileUnit);
  if (typed) saveRotorFile(ctx, *typed);
}

bool saveRotorFile(Context &ctx, const std::string &name) {
  const RotorState &s = ctx.s;
  // Only a rotor that LOAD would take back is written: a refused one leaves
  // no file behind (not even an empty one).
  const std::string why = restartRefusal(s);
  if (!why.empty()) {
    ctx.con.list({why});
    ctx.con.write("(' File  ',A,' not written'/' Rotor not saved'/)", {name});
    return false;
  }
  // Nor one whose operating point LOAD would not find again.
  if (!reloadSolves(s)) {
    ctx.con.list({"The rotor would load without a solution of its operating point"});
    ctx.con.write("(' File  ',A,' not written'/' Rotor not saved'/)", {name});
    return false;
  }
  OutFile f;
  if (!f.open(name)) {
    ctx.con.write("(' File  ',A,' could not be created'/' Rotor not saved'/)", {name});
    return false;
  }
  writeRestart(f, s);
  if (!closeWritten(ctx, f, name, "Restart file is incomplete")) return false;
  if (s.external.slipProfileCount >= 2) ctx.con.list({"External slipstream included in save file"});
  return true;
}

void LOADROT(Context &ctx) {
  const auto typed =
      askFileName(ctx, "Enter filename^", ctx.session.inputFileName, ctx.session.fileUnit);
  if (typed) loadRotorFile(ctx, *typed);
}

bool loadRotorFile(Context &ctx, const std::string &name) {
  RotorState &s = ctx.s;
  InFile f;
  if (!f.open(name)) {
    ctx.con.write("(' File  ',A,' not found'/)", {shownName(name)});
    return false;
  }

  // A file that fails to read or is refused leaves everything as it was
  // before the LOAD: the rotor, its solution and the options. Only a file
  // read and accepted whole replaces the rotor.
  const RotorState before = s;
  const RestartRead read = readRestart(f, s);
  f.close();
  // The options are shown as soon as they are read, ahead of the stations.
  if (read.optionsRead) {
    ctx.con.list({s.op.freeWake ? "Self-deforming wake option set" : "Rigid wake option set"});
    ctx.con.list({s.op.ductOn ? "Duct option set" : "Free-tip option set"});
    ctx.con.list({" "});
  }
  if (read.status != RestartStatus::Ok) {
    // A value that reads as a number but that no rotor can have (a zero tip
    // radius, a negative chord, a reversed flow...) would only give a
    // solution of NaNs: such a file is refused whole with the reason.
    s = before;
    if (read.status == RestartStatus::Refused) ctx.con.list({read.why});
    ctx.con.write(
        "(' File  ',A,' has incompatible format'/"
        "                         ' Loading not completed'/)",
        {shownName(name)});
    return false;
  }
  const SlipProfile &w = read.slip;
  if (w.n >= 2) {
    if (!radiiIncrease(w)) {
      ctx.con.list({"Slipstream profile radii do not increase; profile not loaded"});
    } else {
      stopOnSplineFailure(ctx, storeSlipstream(s.external, w));
      ctx.con.list({" "});
      ctx.con.list({"Slipstream profiles read in"});
    }
  }

  s.fluid.altitudeKnown = false;  // fluid properties given directly
  stopOnGridFailure(ctx, rebuildRotor(ctx));
  // Each station takes the moment of its own section.
  if (!spanUniform(s.section)) copyCmToStations(s.geometry, s.section);

  OPDRIVE(ctx, Prescribed::AdvanceRatio, Held::BladeAngle);
  if (s.op.converged)
    SOLSHOW(ctx);
  else
    ctx.con.list({"Rotor loaded, but no solution found for its operating point"});

  presetDesignInputs(s);
  return true;
}

void VELSAVE(Context &ctx) {
  RotorState &s = ctx.s;
  if (s.geometry.tipRadius == 0.0f || !s.op.converged) {
    ctx.con.list({"Must define operating point first."});
    return;
  }

  const auto typed =
      askFileName(ctx, "Enter output filename^", ctx.session.inputFileName, kSlipUnit);
  if (!typed) return;
  const std::string &name = *typed;
  OutFile f;
  if (!f.open(name)) {
    ctx.con.write("(' File  ',A,' could not be created'/' Slipstream profiles not saved'/)",
                  {name});
    return;
  }

  SlipProfile p;
  developedSlipstream(s.geometry, s.op, s.external, s.solution, p);
  writeSlipProfile(f, p);
  closeWritten(ctx, f, name, "Slipstream profile file is incomplete");
}

void VELLOAD(Context &ctx) {
  RotorState &s = ctx.s;

  const auto typed =
      askFileName(ctx, "Enter input filename^", ctx.session.inputFileName, kSlipUnit);
  if (!typed) return;
  const std::string &name = *typed;
  InFile f;
  SlipProfile w;
  const bool opened = f.open(name);
  if (!opened || readSlipProfile(f, w) == ReadStatus::Error) {
    if (opened) f.close();
    ctx.con.list({"File read error"});
    ctx.con.list({"New wake velocities not read"});
    return;
  }
  f.close();
  if (w.n < 2) {
    ctx.con.list({"New wake velocities not read"});
    return;
  }
  // The spline through the profile needs strictly increasing radii.
  if (!radiiIncrease(w)) {
    ctx.con.list({"Profile radii must increase from line to line"});
    ctx.con.list({"New wake velocities not read"});
    return;
  }

  if (s.external.slipProfileCount >= 2) {
    ctx.con.list({" "});
    ctx.con.list({"*** Current slipstream profiles overwritten"});
  }

  // The profile is weighted before it is stored; a weight is a fraction of
  // the profile (the tangential one may turn the swirl round), so a weighted
  // velocity never exceeds the one read.
  float &wa = ctx.kept.slipAxialWeight;
  float &wt = ctx.kept.slipTanWeight;
  readRealUntil(
      ctx, "Enter axial velocity weight (0 ===> 1)^", wa,
      [](float v) { return v >= 0.0f && v <= 1.0f; },
      "Axial velocity weight must lie between 0 and 1");
  readRealUntil(
      ctx, "Enter tang. velocity weight (0 , +/-1)^", wt,
      [](float v) { return v >= -1.0f && v <= 1.0f; },
      "Tangential velocity weight must lie between -1 and 1");
  for (int k = 1; k <= w.n; ++k) {
    w.axial(k) = wa * w.axial(k);
    w.tangential(k) = wt * w.tangential(k);
  }
  stopOnSplineFailure(ctx, storeSlipstream(s.external, w));
  const int m = s.external.slipProfileCount;

  ctx.con.write(
      "(/' External slipstream velocity profiles:'"
      "                        /'      r (m)     Vaxi (m/s)  Vrot (m/s)')");
  for (int k = 1; k <= m; ++k)
    ctx.con.write("(1X, 3F12.5)",
                  {s.external.slipRadius(k), s.external.slipAxialVel(k), s.external.slipTanVel(k)});
}

}  // namespace dravik
