// Operating map over advance ratio and power coefficient.
#include "menus/map/jmap.h"

#include <limits>
#include <string>
#include <vector>

#include "io/dump.h"
#include "menus/file_prompts.h"
#include "menus/geometry/arbi.h"
#include "menus/prompts.h"
#include "model/map/map_threads.h"
#include "model/map/opmap.h"
#include "model/oper/driver.h"
#include "plot/contour.h"
#include "plot/libplot.h"
#include "plot/plot.h"

namespace dravik {
namespace {

// Asks for a range of values and counts them, cut to `limit` with a notice.
// A range that gives no grid (a zero increment between two ends, or ends
// against the increment) is said to and counts -1: no map is computed.
int32_t readRange(Context &ctx, const char *lowPrompt, const char *highPrompt,
                  const char *stepPrompt, float &lo, float &hi, float &step, int32_t limit,
                  const char *cutText, const char *what) {
  READREAL(ctx, lowPrompt, lo);
  READREAL(ctx, highPrompt, hi);
  READREAL(ctx, stepPrompt, step);
  switch (mapRangeFault(lo, hi, step)) {
    case RangeFault::None:
      break;
    case RangeFault::ZeroStep:
      ctx.con.list({std::string(what) + " increment is zero: map not calculated"});
      return -1;
    case RangeFault::Empty:
      ctx.con.list({std::string(what) + " range runs against its increment: map not calculated"});
      return -1;
  }
  const GridCount n = mapGridCount(lo, hi, step, limit);
  if (n.cut) {
    ctx.con.list({" "});
    ctx.con.list({"Array overflow."});
    ctx.con.list({cutText, n.count});
  }
  return n.count;
}

// The efficiency-map page of a computed map, drawn only when a back end
// is attached: the map is resampled onto a full J x Cp grid in which the
// points that were not computed, or gave no converged point of positive
// efficiency, are holes (not finite) that the contours pass around.
void drawMapPage(Context &ctx, const MapField &f) {
  if (!plotDrawing(ctx.plot) || f.jCount < 2 || f.cpCount < 2) return;
  const float hole = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> jv(f.jCount), cp(f.cpCount);
  std::vector<float> eff(static_cast<size_t>(f.jCount) * f.cpCount, hole);
  std::vector<float> beta(eff.size(), hole);
  for (int ij = 1; ij <= f.jCount; ++ij) jv[ij - 1] = f.jValue(ij);
  for (int kc = 1; kc <= f.cpCount; ++kc) cp[kc - 1] = f.cpValue(kc);
  for (int ij = 1; ij <= f.jCount; ++ij) {
    if (f.firstIndex(ij) == 0) continue;
    for (int kc = f.firstIndex(ij); kc <= f.lastIndex(ij); ++kc) {
      const size_t at = static_cast<size_t>(ij - 1) + static_cast<size_t>(f.jCount) * (kc - 1);
      eff[at] = f.efficiency(ij, kc);
      beta[at] = f.bladeAngle(ij, kc);
    }
  }
  const EfficiencyMap page{f.jCount, f.cpCount, jv.data(), cp.data(), eff.data(), beta.data()};
  PLOTSET(ctx.plotSettings);
  PLOTMAP(ctx.plot, ctx.plotSettings, ctx.s.report.caseName.view(), page);
}

}  // namespace

void JMAPRUN(Context &ctx) {
  RotorState &s = ctx.s;
  if (!rotorDefined(ctx)) return;
  if (const std::string_view fault = mapConditionFault(s); !fault.empty()) {
    ctx.con.list({fault});
    return;
  }

  MapRanges &r = ctx.mapRanges;
  MapRequest req;
  req.jCount = readRange(ctx, "Enter smallest J (advance ratio * pi) ^",
                         "Enter  largest J (advance ratio * pi) ^", "Enter J increment ^", r.jFirst,
                         r.jLast, r.jStep, MAPJX, "Number of J`s set to", "J");
  if (req.jCount < 0) return;
  req.cpCount = readRange(ctx, "Enter smallest Cp^", "Enter  largest Cp^", "Enter Cp increment ^",
                          r.cpFirst, r.cpLast, r.cpStep, MAPCX, "Number of Cp`s set to", "Cp");
  if (req.cpCount < 0) return;
  const auto typed =
      askFileName(ctx, "Enter dump filename^", ctx.session.inputFileName, ctx.session.fileUnit);
  if (!typed) return;
  const std::string &name = *typed;
  req.jFirst = r.jFirst;
  req.jStep = r.jStep;
  req.cpFirst = r.cpFirst;
  req.cpStep = r.cpStep;

  MapField &field = ctx.map;
  if (sweepMap(ctx, req, field, ctx.mapThreads) != MapStatus::Done) return;

  // The map is on the console already; a file that cannot be written loses
  // only the copy.
  const DumpWrite written = writeMapDump(name, s.report.caseName, field, kPi);
  if (written != DumpWrite::Written)
    ctx.con.list({"Dump file " + name + " could not be written.  The map is not saved"});
  if (written == DumpWrite::Incomplete) ctx.con.noteFailure("dump file " + name + " is incomplete");
  drawMapPage(ctx, field);
}

}  // namespace dravik
