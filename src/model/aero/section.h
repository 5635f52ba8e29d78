// Airfoil section model: lift, drag and angle of attack with their derivatives.
#pragma once

#include "model/run.h"

namespace dravik {

// Derives the stall angles from the lift-curve parameters.
void SETSTALL(ModelRun &ctx);

// Section lift coefficient at angle of attack `alpha` (rad) and local
// velocity `w` (fraction of the flight speed), with its derivatives.
void SECTCL(ModelRun &ctx, float alpha, float w, float &cl, float &clAlpha, float &clW,
            bool &stalled);

// Angle of attack for lift coefficient `cl` at local velocity `w`, with its
// derivatives; outside the lift range dalpha/dcl is 999.
void ALFUNC(ModelRun &ctx, float cl, float w, float &alpha, float &alphaCl, float &alphaW,
            bool &stalled);

// Section drag coefficient at `alpha`, `w` and Reynolds number `re`, with its
// derivatives.
void SECTCD(ModelRun &ctx, float alpha, float w, float re, float &cd, float &cdAlpha, float &cdW,
            float &cdRe);

// Gives every blade station the section pitching-moment coefficient cmConst.
void copyCmToStations(RotorState &s);

// Mirrors the section characteristics for a windmill, whose sections work at
// negative lift: zero-lift angle, lift at minimum drag, lift limits and
// moment change sign, and the stall angles follow. Applying it twice
// restores the parameters. The stored solution no longer holds.
void reflectSection(ModelRun &ctx);

}  // namespace dravik
