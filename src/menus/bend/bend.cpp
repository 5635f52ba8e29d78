// Structural properties of the blade and the BEND menu.
#include "menus/bend/bend.h"

#include <memory>
#include <string>

#include "io/structural.h"
#include "menus/bend/report.h"
#include "menus/file_prompts.h"
#include "menus/geometry/arbi.h"
#include "menus/menu.h"
#include "menus/prompts.h"
#include "model/bend/structure.h"
#include "model/bend/twist_transfer.h"
#include "model/geometry/blade_edits.h"
#include "numeric/spline.h"
#include "plot/bend_pages.h"
#include "plot/plot.h"

namespace dravik {

namespace {

void evaluate(Context &ctx) {
  RotorState &s = ctx.s;
  if (!s.structure.structLoaded) {
    ctx.con.list({"Structural properties not available"});
    return;
  }
  if (!rotorDefined(ctx)) return;
  // The loads come from the operating point: without a converged one there
  // is nothing to load the blade with.
  if (!s.op.converged) {
    ctx.con.list({"No operating point calculated yet"});
    return;
  }
  // The Newton blocks are large; they live only while EVAL runs.
  auto sys = std::make_unique<BeamSystem>();
  // A failed solve leaves the deflections as they were; so does one whose
  // report would show a figure that is not finite.
  const StructuralData before = s.structure;
  const StructResult r = STCALC(aeroInputs(s), s.structure, *sys, ctx.sink);
  if (r.status == StructStatus::SingularBlock) {
    ctx.con.list({"Singular A block, i = ", r.where});
    ctx.con.list({"Structural solution failed: previous deflections kept"});
    return;
  }
  if (r.status == StructStatus::NotFinite) {
    ctx.con.list({"Structural solution not finite: previous deflections kept"});
    return;
  }
  if (!r.solved()) return;
  if (!structReportFinite(s)) {
    s.structure = before;
    ctx.con.list({"Structural loads out of range: previous deflections kept"});
    return;
  }
  // The last iterate of an EVAL that ran out of iterations is reported
  // (a repeated EVAL continues from it) under the NOT CONVERGED banner.
  s.structure.deflectionUnconverged = r.status != StructStatus::Converged;
  STRREPT(s, ctx.con, s.report.consoleStationStride);
}

void restoreAngles(Context &ctx) { restoreStaticAngles(ctx.s.geometry, ctx.s.op); }

void selectPlot(Context &ctx) {
  ctx.con.write(
      "(/'  0   CANCEL'/'  1   Structural properties'/'  2   Deflections'/'  3   Material "
      "stresses'/)");
  int32_t choice = -1;
  do {
    choice = -1;
    READINT(ctx, "select plot number^", choice);
  } while (choice < 0 || choice > 3);
  // Without properties there is no blade to draw: the pages need the
  // stiffnesses (and the deflections computed from them).
  if (choice == 0 || !ctx.s.structure.structLoaded) return;
  PLOTSET(ctx.plotSettings);
  PLOTBEND(ctx.plot, ctx.plotSettings, ctx.s, static_cast<BendPage>(choice));
}

void writeReport(Context &ctx) {
  // Without a blade (or with figures past single precision) the report
  // would be a table of NaN: no file is asked for.
  if (!(ctx.s.geometry.tipRadius > 0.0f) || !structReportFinite(ctx.s)) {
    ctx.con.list({"No structural solution to write"});
    return;
  }
  OutFile f;
  if (!OPENOUT(ctx, ctx.session.fileUnit, f)) return;
  STRREPT(ctx.s, f, 1);
  CLOSEOUT(ctx, f);
}

void showAvailability(Context &ctx) {
  ctx.con.list({" "});
  ctx.con.list({ctx.s.structure.structLoaded ? "Structural properties available"
                                             : "Structural properties not available"});
}

constexpr MenuCommand kBendCommands[] = {
    {"READ", "Read in blade structural properties", EILOAD},
    {"CLR", "Clear structural deflections", STRCLEAR},
    {"EVAL", "Eva*ate structural loads and deflections", evaluate},
    {"DEFL", "Set new twist  =  static + structural twist", SETWORK},
    {"REST", "Restore blade angles to static geometry", restoreAngles},
    {"PLOT", "Plot various structural parameters", selectPlot},
    {"WRIT", "Write structural so*tion to disk file", writeReport},
    {"SETS", "Set static twist = current - structural twist", SETSTAT},
};

constexpr Menu kBendMenu{".BEND^", kBendCommands, "Return to TOP LEVEL", 1, showAvailability};

}  // namespace

void BENDMENU(Context &ctx) { runMenu(ctx, kBendMenu); }

void EILOAD(Context &ctx) {
  RotorState &s = ctx.s;
  const auto typed =
      askFileName(ctx, "Enter input filename^", ctx.session.inputFileName, ctx.session.fileUnit);
  if (!typed) return;
  const std::string &name = *typed;
  const std::string shown = shownName(name);
  InFile f;
  if (!f.open(name)) {
    ctx.con.write("(' File  ',A,' not found'/)", {shown});
    return;
  }
  // The stations are interpolated onto the blade, so a blade must exist.
  if (!rotorDefined(ctx)) return;

  StructuralTable table;
  const StructuralFileResult r = readStructuralFile(f, table);
  f.close();
  if (r.overflow) ctx.con.list({"EILOAD: Array overflow.  Too many radial stations."});
  // A refused file: the reason where there is one, then the format lines.
  const auto refuse = [&](const char *why) {
    if (why) ctx.con.list({why});
    ctx.con.write("(' File  ',A,' has incompatible format'/' Loading not completed'/)", {shown});
    s.op.converged = false;
  };
  if (r.status == StructuralFileStatus::NotPhysical) {
    ctx.con.list(
        {std::string(propertyName(r.column)) + " not physical at file station", r.station});
    refuse(nullptr);
    return;
  }
  if (!r.ok()) {
    // The console gives no reason line for a value that is not a number:
    // the format lines say it.
    refuse(r.status == StructuralFileStatus::NotANumber ? nullptr : structuralFileReason(r.status));
    return;
  }
  // A file that cannot be placed on the blade leaves the properties held
  // before.
  const PropertyFitResult fit = fitStructuralProperties(s.geometry, table, s.structure);
  switch (fit.status) {
    case PropertyFit::Ok:
      break;
    case PropertyFit::NotCovered:
      ctx.con.write(
          "(' File radii must cover the blade stations, r/R from',F7.4,' to',F7.4)",
          {s.geometry.stationRadius(1), s.geometry.stationRadius(s.geometry.stationCount)});
      refuse(nullptr);
      return;
    case PropertyFit::SplineFailed:
      // The reader has checked the radii, so the fit cannot fail on them.
      fatalStop(ctx, splineFailure(fit.spline));
    case PropertyFit::Overflow:
      refuse("The properties overflow at the blade stations.");
      return;
    case PropertyFit::NotPhysical:
      ctx.con.list({"Interpolated properties not physical at blade station", fit.station});
      refuse(nullptr);
      return;
  }
  const BladeMass b = fit.mass;
  ctx.con.write("(' Blade mass =', F9.3,'    rotational inertia =',F9.3)", {b.mass, b.inertia});
  s.structure.structLoaded = true;
}

void STRCLEAR(Context &ctx) { STRCLEAR(ctx.s.structure, ctx.s.geometry.stationCount); }

// DEFL and SETS: the elastic twist onto the working or the static blade
// angles, or the reason the blade keeps its angles.
namespace {

void showTransfer(Context &ctx, const TwistTransferResult &r, const char *format) {
  if (r.status != TwistTransfer::Done) {
    ctx.con.list({twistTransferRefusal(r.status)});
    return;
  }
  ctx.con.write(format, {r.tipDeg});
}

}  // namespace

void SETWORK(Context &ctx) {
  showTransfer(ctx, SETWORK(ctx.s.structure, ctx.s.geometry, ctx.s.op),
               "(/' New working blade angles set.'/' Tip angle deflection =', F8.3,'  deg.')");
}

void SETSTAT(Context &ctx) {
  showTransfer(ctx, SETSTAT(ctx.s.structure, ctx.s.geometry, ctx.s.op),
               "(/' New static blade angles set.'/' Tip angle deflection =', F8.3,'  deg.')");
}

}  // namespace dravik
