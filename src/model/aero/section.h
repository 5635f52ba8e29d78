// Airfoil section model: lift, drag and angle of attack with their derivatives.
#pragma once

#include <optional>

#include "model/messages.h"
#include "model/state.h"

namespace dravik {

// The square of the flight Mach number, (V / a)^2. A section at local
// velocity w (a fraction of the flight speed) works at the Mach number
// w V / a: the compressibility corrections below take this value and w.
float flightMachSquared(const Fluid &fluid, const OperatingPoint &op);

// The Prandtl-Glauert factor p = 1/sqrt(1 - M^2) of a section at local
// velocity `w` and its w-derivative, with the local Mach number capped at 0.9.
void prandtlGlauert(float flightMach2, float w, float &p, float &pW);

// The parameter set of the section model's own fields, and back.
SectionParams paramsOf(const SectionModel &section);
void storeParams(const SectionParams &params, SectionModel &section);

// Derives the stall angles from the lift-curve parameters.
void SETSTALL(SectionModel &section);
void SETSTALL(SectionParams &section);

// Section lift coefficient at angle of attack `alpha` (rad) and local
// velocity `w` (fraction of the flight speed), with its derivatives;
// `flightMach2` is flightMachSquared of the present fluid and flight speed.
void SECTCL(const SectionModel &section, float flightMach2, float alpha, float w, float &cl,
            float &clAlpha, float &clW, bool &stalled);

// The stand-in for dalpha/dcl where the lift inverse has no slope (a lift at
// or beyond a limit of the lift curve), in the arithmetic that needs a
// number: unmistakably large, and finite so that the Newton rows stay finite.
inline constexpr float kNoSlope = 999.0f;

// dalpha/dcl, or no value at all where the lift curve gives no slope.
inline float slopeOrStandIn(const std::optional<float> &alphaCl) {
  return alphaCl.value_or(kNoSlope);
}

// Angle of attack for lift coefficient `cl` at local velocity `w`, with its
// derivatives. Every lift strictly between clMin and clMax has its angle on
// the compressible lift curve of this w, and the inverse finds it at any
// Mach number. A lift at or beyond a limit returns the stored stall angle
// with `stalled` set and no dalpha/dcl (`alphaCl` empty, dalpha/dw 0); it and
// an iteration that fails to settle (also flagged `stalled`) are reported
// through `sink`.
void ALFUNC(const SectionModel &section, float flightMach2, float cl, float w, float &alpha,
            std::optional<float> &alphaCl, float &alphaW, bool &stalled, MessageSink &sink);

// Section drag coefficient at `alpha`, `w` and Reynolds number `re`, with its
// derivatives.
void SECTCD(const SectionModel &section, float flightMach2, float alpha, float w, float re,
            float &cd, float &cdAlpha, float &cdW, float &cdRe);

// The same relations for a parameter set of its own (a section along the
// span); the SectionModel forms above evaluate its own fields through these.
void SECTCL(const SectionParams &section, float flightMach2, float alpha, float w, float &cl,
            float &clAlpha, float &clW, bool &stalled);
void ALFUNC(const SectionParams &section, float flightMach2, float cl, float w, float &alpha,
            std::optional<float> &alphaCl, float &alphaW, bool &stalled, MessageSink &sink);
void SECTCD(const SectionParams &section, float flightMach2, float alpha, float w, float re,
            float &cd, float &cdAlpha, float &cdW, float &cdRe);

// Gives every blade station the section pitching-moment coefficient cmConst
// (with several sections, that of the station's own section).
void copyCmToStations(const RotorGeometry &geometry, SectionModel &section);

// Mirrors the section characteristics for a windmill, whose sections work at
// negative lift: zero-lift angle, lift at minimum drag, lift limits and
// moment change sign, and the stall angles follow. Applying it twice
// restores the parameters. The stored solution no longer holds: `converged`
// is cleared.
void reflectSection(const RotorGeometry &geometry, SectionModel &section, OperatingPoint &op);

}  // namespace dravik
