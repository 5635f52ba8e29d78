// Operating map of a rotor over advance ratio J and power coefficient Cp at
// a fixed tip speed.
//
// At every (J, Cp) point the rotor is solved for the common pitch change
// that absorbs the prescribed power at the fixed rpm; the point's propulsive
// efficiency and blade angle are recorded. In the rotor's normalisation the
// propeller coefficients read lambda = J / pi and P / (rho V^3 R^2) =
// 4 Cp / J^3.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/messages.h"
#include "model/oper/driver.h"
#include "model/state.h"
#include "numeric/farray.h"

namespace dravik {

// Largest numbers of J and Cp values of one map.
inline constexpr int MAPJX = 71;
inline constexpr int MAPCX = 61;

// The ranges typed for a map: smallest, largest value and increment of J and Cp.
struct MapRanges {
  float jFirst = 0.0f, jLast = 0.0f, jStep = 0.0f;
  float cpFirst = 0.0f, cpLast = 0.0f, cpStep = 0.0f;
};

// Number of grid values from `lo` to `hi` in steps of `step`, and whether it
// was cut to `limit`. The count is the truncated (hi - lo) / step + 1.01, the
// 0.01 taking up the rounding of a range that is a whole number of steps. A
// range that runs against its step gives no values; a zero step (an
// unbounded count) gives `limit`, cut.
struct GridCount {
  int32_t count = 0;
  bool cut = false;
};
GridCount mapGridCount(float lo, float hi, float step, int32_t limit);

// Why a typed range gives no grid to sweep: a zero increment between two
// different ends would repeat one value, and a range that runs against its
// increment (or is not a number) holds none.
enum class RangeFault { None, ZeroStep, Empty };
RangeFault mapRangeFault(float lo, float hi, float step);

// One computed map. Indices: I over J (1..jCount), K over Cp (1..cpCount).
// Points K = 1..lastIndex(I) of each J were computed in this run; every
// other entry is zero, and so is a point whose solve left no finite
// efficiency or blade angle (a failed point, printed as such). firstIndex(I) is the first K that
// gave a converged point of positive efficiency (0: none); a J skipped for its freestream Mach
// number keeps both indices 0.
struct MapField {
  int32_t jCount = 0;
  int32_t cpCount = 0;
  FArray<float, 1, MAPJX> jValue;
  FArray<float, 1, MAPCX> cpValue;
  FArray<int32_t, 1, MAPJX> firstIndex;
  FArray<int32_t, 1, MAPJX> lastIndex;
  FArray2<float, 1, MAPJX, 1, MAPCX> efficiency;  // thrustCoef / powerCoef
  FArray2<float, 1, MAPJX, 1, MAPCX> bladeAngle;  // 3/4-radius blade angle, degrees
  float entryAdvance = 0.0f;                      // advance ratio the tip speed was taken from
  float reynoldsTip = 0.0f;                       // rho R (Omega R) / mu, millions
  float machTip = 0.0f;                           // Omega R / a
  float beta75 = 0.0f;                            // 3/4-radius blade angle at entry, rad
};

// The grid of a map sweep: counts, first values and increments.
struct MapRequest {
  int32_t jCount = 0;
  int32_t cpCount = 0;
  float jFirst = 0.0f, jStep = 0.0f;
  float cpFirst = 0.0f, cpStep = 0.0f;
};

// Blade angle (rad) at radius r/R = x, from a spline of the blade angles over
// the stations' spacing parameter.
float bladeAngleAt(const RotorGeometry &g, float x, MessageSink &sink);

enum class MapStatus {
  Done,
  NoTipSpeed,  // flight speed, advance ratio or fluid do not give a tip speed
};

// Why the rotor's current condition gives no tip speed to hold (a flight
// speed, advance ratio, density, viscosity and speed of sound that are all
// positive are needed, and a tip speed whose Reynolds and Mach numbers stay
// finite); empty when it does.
std::string_view mapConditionFault(const RotorState &s);

// Solves the rotor's current operating point with the power coefficient
// `prescribedValue` held at fixed advance ratio, the blade angles moving by
// one common pitch change, with the driver options given (the sweep names
// each iteration limit by its point itself). Called once per map point;
// returns the driver's summary.
class MapPointSolve {
 public:
  template <typename F>
  MapPointSolve(F &f)  // NOLINT: a reference to any callable
      : obj_(&f), call_([](void *o, const DriveOptions &opt) -> DriveSummary {
          return (*static_cast<F *>(o))(opt);
        }) {}
  DriveSummary operator()(const DriveOptions &opt) const { return call_(obj_, opt); }

 private:
  void *obj_;
  DriveSummary (*call_)(void *, const DriveOptions &);
};

// The blade a map started from: both blade-angle arrays at entry.
struct MapEntry {
  StationArray beta0;
  StationArray betaRef0;
};

// The steps of a sweep, for sweeps that share the J rows out (JMAPSWEEP
// runs them in order on one state).
//
// mapPrelude: clears `field`, refuses a condition without a tip speed
// (false, with its message), else records the grid, the tip speed's
// Reynolds and Mach numbers and the entry blade, and prints the tip
// parameters.
bool mapPrelude(RotorState &s, const MapRequest &req, MapField &field, MapEntry &entry,
                MessageSink &sink);
// mapRowCondition: the advance ratio and flight speed of J number `ij` at
// the map's tip speed.
void mapRowCondition(RotorState &s, const MapField &field, int ij);
// sweepMapRow: J number `ij` from its starting pitch through its Cp values,
// into row `ij` of `field` (and nothing else of it); the radii of the high
// Mach warning of each solved point are appended to `highMach`. False when
// the J is skipped (no point solved).
bool sweepMapRow(RotorState &s, const MapEntry &entry, MapField &field, int ij,
                 std::vector<float> &highMach, MessageSink &sink, MapPointSolve solve);
// mapFinish: the high Mach warning (innermost radius over the points, in
// their order), the entry blade back, `converged` false.
void mapFinish(RotorState &s, const MapEntry &entry, const std::vector<float> &highMach,
               MessageSink &sink);

// Sweeps the map. Keeps the tip speed of the entry condition, prints the tip
// parameters and one line per point through `sink` (an iteration limit a
// point ran into gets a line of its own that names the point, and a point
// that did not converge is a failed point: its line says so, it is not
// recorded, and after a good point of its J it ends that J), then, once, the
// warning of warnHighMach when the sections of some solved point pass the
// section model's Mach range (innermost r/R over the map), and returns the
// field in
// `field` (cleared first). Afterwards the blade angles (working and static)
// are those at entry, the advance ratio and flight speed those of the last J
// swept, and `converged` is false: the stored solution belongs to the last
// map point, not to the restored blade.
MapStatus JMAPSWEEP(RotorState &s, const MapRequest &req, MapField &field, MessageSink &sink,
                    MapPointSolve solve);

}  // namespace dravik
