// The blade outline: where the leading and trailing edges of each station
// lie about the pitch axis, seen along the rotor axis, from the side, or
// with the twist taken out.
#pragma once

#include "model/state.h"

namespace dravik {

enum class BladeView { Axial, Lateral, Untwisted };

// Leading- and trailing-edge ordinates (over R, positive towards the
// leading edge) of station i seen in `view`: the chord's ends about the
// pitch axis, foreshortened by the cosine (axial view) or the sine (side
// view) of the blade angle.
void bladeEdges(const RotorGeometry &g, BladeView view, int i, float &le, float &te);

}  // namespace dravik
