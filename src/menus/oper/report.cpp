// The solution report on the console and in report files of the menus.
#include "menus/oper/report.h"

namespace dravik {

void SOLREPT(Context &ctx, int unit, RecordWriter &out) {
  writeSolutionReport(ctx.s, out, unit == kConsoleUnit ? ctx.s.report.consoleStationStride : 1,
                      false, ctx.session.terseOutput);
}

void SOLSHOW(Context &ctx) {
  writeSolutionReport(ctx.s, ctx.con, ctx.s.report.consoleStationStride, true,
                      ctx.session.terseOutput);
  // Sections past the Mach range of the section model: the numbers above
  // hold no drag rise there.
  if (const auto r = highMachRadius(ctx.s)) warnHighMach(*r, ctx.sink);
}

}  // namespace dravik
