// A rotor with a solution to start the file-reader targets from: the
// example propeller, loaded once per process (in LLVMFuzzerInitialize) and
// copied into a fresh program for each input.
#pragma once

#include <memory>

#include "fuzz_support.h"

namespace dravik::fuzz {

// The state of a program that holds the solved example propeller.
struct StartState {
  RotorState s;
  KeptValues kept;
};

// Loads the example propeller in a fresh program and keeps its state;
// aborts when it does not load with a solution.
std::unique_ptr<const StartState> solvedExample();

// The solved example a file-reader target starts every input from, made once
// per process before the first input (fuzz_start.cpp).
const StartState &startState();

// Puts `start` into the program: rotor, solution and prompt values.
void startFrom(Program &p, const StartState &start);

// The finite-value check of the rotor's geometry, fluid and nacelle data.
void requireFiniteRotor(const RotorState &s, const char *what);

// Fields of the rotor a refused command must leave as they were, beyond the
// restart image: solution flag, coefficients, circulation and options.
bool sameSolution(const RotorState &a, const RotorState &b);

}  // namespace dravik::fuzz
