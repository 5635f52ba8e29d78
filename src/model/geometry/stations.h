// Radial station grid of the blade and far-wake radii.
//
// The blade is cut into stationCount annuli whose edges are equally spaced in
// a parameter t with edge radius e(t) = sqrt(tau sin^2 t + (h cos t)^2), which
// crowds the stations towards hub and tip. Beyond the tip the radial grid
// continues with geometrically growing intervals to outerRadiusRatio.
#pragma once

#include <string_view>

#include "model/messages.h"
#include "model/state.h"

namespace dravik {

// Why a grid could not be built; each failure stops the program with the
// message of gridFailure.
enum class GridStatus {
  Ok,
  StationOverflow,  // more blade stations than IX
  GridOverflow,     // more radial grid nodes than JX
  CannotFill,       // fewer than two intervals for the outer grid
};

// The stop message of a failed grid.
std::string_view gridFailure(GridStatus status);

// Places the blade stations between hub and tip (stationAngle, stationRadius,
// stationWidth) and the outer grid beyond. Fewer than 4 stations leave the
// outer grid too short: CannotFill, and nothing is changed.
[[nodiscard]] GridStatus SETGRID(RotorGeometry &geometry, MessageSink &sink);

// Fills s(3..points) (`s` is the address of element 1; s(1), s(2) given) so
// that the intervals grow by one constant ratio and s(points) reaches smax.
// Fewer than two intervals give CannotFill and leave s alone; a Newton failure is reported
// through `sink` and the last ratio used.
[[nodiscard]] GridStatus SETEXP(float *s, float smax, int points, MessageSink &sink);

// Far-wake radius and width of each station's stream tube (mass flow kept),
// and the far-wake swirl (angular momentum kept) with its derivatives, for
// the present blade swirl and influence matrix.
void FARWAKE(const RotorGeometry &geometry, const OperatingPoint &op, const ExternalFlow &flow,
             BladeSolution &sol, SolverWorkspace &work);

// True when the far wake FARWAKE builds for displacement body radius
// `bodyRadius` (r/R), nacelle velocities `nacelle` and duct velocity ratio
// `ductVelRatio` stays within single precision: stream-tube radii and the
// swirl factor finite. A value that fails it is refused where it is typed.
bool farWakeFinite(const RotorGeometry &geometry, const OperatingPoint &op,
                   const StationArray &nacelle, float bodyRadius, float ductVelRatio);

// Spacing parameter t of the station grid whose edge radius e(t) is x
// (an r/R between hub and tip). A Newton failure is reported through `sink`
// and the last iterate returned.
float TINVRT(const RotorGeometry &geometry, float x, MessageSink &sink);

}  // namespace dravik
