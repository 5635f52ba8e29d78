// Operating map over advance ratio and power coefficient.
#include "menus/map/jmap.h"

#include <string>

#include "io/dump.h"
#include "io/io.h"
#include "menus/geometry/arbi.h"
#include "model/map/opmap.h"
#include "model/oper/driver.h"
#include "text/prompts.h"

namespace dravik {
namespace {

// Asks for a range of values and counts them, cut to `limit` with a notice.
int32_t readRange(Context &ctx, const char *lowPrompt, const char *highPrompt,
                  const char *stepPrompt, float &lo, float &hi, float &step, int32_t limit,
                  const char *cutText) {
  READREAL(ctx, lowPrompt, lo);
  READREAL(ctx, highPrompt, hi);
  READREAL(ctx, stepPrompt, step);
  const GridCount n = mapGridCount(lo, hi, step, limit);
  if (n.cut) {
    ctx.con.list({" "});
    ctx.con.list({"Array overflow."});
    ctx.con.list({cutText, n.count});
  }
  return n.count;
}

}  // namespace

void JMAPRUN(Context &ctx) {
  RotorState &s = ctx.s;
  s.commandUnmatched = false;
  if (!rotorDefined(ctx)) return;
  if (const std::string_view fault = mapConditionFault(s); !fault.empty()) {
    ctx.con.list({fault});
    return;
  }

  MapRanges &r = ctx.mapRanges;
  MapRequest req;
  req.jCount = readRange(ctx, "Enter smallest J (advance ratio * pi) ^",
                         "Enter  largest J (advance ratio * pi) ^", "Enter J increment ^", r.j1,
                         r.j2, r.dj, MAPJX, "Number of J`s set to");
  req.cpCount = readRange(ctx, "Enter smallest Cp^", "Enter  largest Cp^", "Enter Cp increment ^",
                          r.c1, r.c2, r.dc, MAPCX, "Number of Cp`s set to");
  READSTR(ctx, "Enter dump filename^", s.inputFileName);
  const std::string name = fileNameForOpen(ctx, s.inputFileName, s.fileUnit);
  req.j1 = r.j1;
  req.dj = r.dj;
  req.c1 = r.c1;
  req.dc = r.dc;

  auto solvePoint = [&ctx] { OPDRIVE(ctx, 3, 1); };
  MapField &field = ctx.map;
  if (JMAPSWEEP(s, req, field, ctx.sink, solvePoint) != MapStatus::Done) return;

  // The map is on the console already; a file that cannot be written loses
  // only the copy.
  if (!writeMapDump(name, s.caseName, field, s.pi))
    ctx.con.list({"Dump file " + name + " could not be written.  The map is not saved"});
}

}  // namespace dravik
