// Radial station grid of the blade and far-wake radii.
#include "geometry/stations.h"

namespace dravik {

void SETGRID(Context &ctx) { (void)ctx; }

void FARWAKE(Context &ctx) { (void)ctx; }

}  // namespace dravik
