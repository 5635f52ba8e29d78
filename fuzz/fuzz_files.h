// A rotor with a solution to start the file-reader targets from: the
// example propeller, loaded once per process and copied for each input.
#pragma once

#include "fuzz_support.h"

namespace dravik::fuzz {

// A program holding the solved example propeller.
Program &solvedExample();

// The finite-value check of the rotor's geometry, fluid and nacelle data.
void requireFiniteRotor(const RotorState &s, const char *what);

}  // namespace dravik::fuzz
