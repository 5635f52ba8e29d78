// The solution report: case name and formulation, dimensional thrust,
// torque, power and efficiencies, fluid properties, classical propeller
// coefficients and the section state at the blade stations. The report only
// reads the rotor state; the section velocities it prints are recomputed
// from the stored solution.
#pragma once

#include "menus/context.h"
#include "model/oper/summary.h"

namespace dravik {

// Logical unit number of the console. A report written to it shows every
// consoleStationStride-th station; any other unit shows every station.
inline constexpr int kConsoleUnit = 6;

// Writes the report to `out` as written on output unit `unit` (a file opened
// by the caller, or the console when unit is kConsoleUnit).
void SOLREPT(Context &ctx, int unit, RecordWriter &out);

// Writes the report to the console, every consoleStationStride-th station,
// followed by the warning line of warnHighMach when a section's Mach number
// passes kSectionMachLimit.
void SOLSHOW(Context &ctx);

// The console report of SOLSHOW without the warning line (the Python
// module's report text, which hands the warning on among its messages).
void showReportOnly(Context &ctx);

// The summary figures (reportSummary) and rotorRpm are the model's, in
// model/oper/summary.h.

// The two station columns that are not state fields: the section Mach
// number W V / a and the induced efficiency of the station's stream tube.
struct ReportStation {
  float mach, effInduced;
};
ReportStation reportStation(const Context &ctx, int i);

// True when the state holds an operating point the report can show without
// dividing by zero: a rotor of positive radius with stations, a positive
// flight speed, fluid density and speed of sound, and non-zero advance ratio,
// power coefficient and inviscid power. A stale solution (converged false)
// still counts: the report marks it NOT CONVERGED.
bool solutionShowable(const RotorState &s);

}  // namespace dravik
