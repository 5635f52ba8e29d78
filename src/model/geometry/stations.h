// Radial station grid of the blade and far-wake radii.
//
// The blade is cut into stationCount annuli whose edges are equally spaced in
// a parameter t with edge radius e(t) = sqrt(tau sin^2 t + (h cos t)^2), which
// crowds the stations towards hub and tip. Beyond the tip the radial grid
// continues with geometrically growing intervals to outerRadiusRatio.
#pragma once

#include "menus/context.h"
#include "model/messages.h"

namespace dravik {

// Places the blade stations between hub and tip (stationAngle, stationRadius,
// stationWidth) and the outer grid beyond. Fewer than 4 stations leave the
// outer grid too short and stop the program.
void SETGRID(Context &ctx);

// Fills s(3..nn) (s points at element 1; s(1), s(2) given) so that the
// intervals grow by one constant ratio and s(nn) reaches smax. Fewer than two
// intervals stop the program; a Newton failure is reported and the last ratio
// used.
void SETEXP(Context &ctx, float *s, float smax, int nn);

// Far-wake radius and width of each station's stream tube (mass flow kept),
// and the far-wake swirl (angular momentum kept) with its derivatives.
void FARWAKE(Context &ctx);

// Spacing parameter t of the station grid whose edge radius e(t) is x
// (an r/R between hub and tip). A Newton failure is reported through `sink`
// and the last iterate returned.
float TINVRT(const RotorGeometry &geometry, float x, MessageSink &sink);

}  // namespace dravik
