// The solution report: case name and formulation, dimensional thrust,
// torque, power and efficiencies, fluid properties, classical propeller
// coefficients and the section state at the blade stations. The report only
// reads the rotor state; the section velocities it prints are recomputed
// from the stored solution.
#pragma once

#include "model/oper/summary.h"
#include "model/state.h"
#include "text/console.h"

namespace dravik {

// Logical unit number of the console. A report written to it shows every
// consoleStationStride-th station; any other unit shows every station.
inline constexpr int kConsoleUnit = 6;

// Writes the report of `s` to `out`, every `stride`-th station. `console`
// selects the console's opening and closing lines (a file's report opens
// and closes with an empty record instead); a `terse` report ends before
// the station table.
void writeSolutionReport(const RotorState &s, RecordWriter &out, int stride, bool console,
                         bool terse = false);

// The two station columns that are not state fields: the section Mach
// number W V / a and the induced efficiency of the station's stream tube.
struct ReportStation {
  float mach, effInduced;
};
ReportStation reportStation(const RotorState &s, int i);

// True when the state holds an operating point the report can show without
// dividing by zero: a rotor of positive radius with stations, a positive
// flight speed, fluid density and speed of sound, and non-zero advance ratio,
// power coefficient and inviscid power. A stale solution (converged false)
// still counts: the report marks it NOT CONVERGED.
bool solutionShowable(const RotorState &s);

}  // namespace dravik
