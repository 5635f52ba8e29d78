// The solution report as the OPER menu and the file commands show it and
// write it; the writer itself is the text layer's (text/oper_report.h).
#pragma once

#include "menus/context.h"
#include "text/oper_report.h"

namespace dravik {

// Writes the report to `out` as written on output unit `unit` (a file opened
// by the caller, or the console when unit is kConsoleUnit).
void SOLREPT(Context &ctx, int unit, RecordWriter &out);

// Writes the report to the console, every consoleStationStride-th station,
// followed by the warning line of warnHighMach when a section's Mach number
// passes kSectionMachLimit.
void SOLSHOW(Context &ctx);

// The summary figures (reportSummary) and rotorRpm are the model's, in
// model/oper/summary.h.

}  // namespace dravik
