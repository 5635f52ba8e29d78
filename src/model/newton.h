// What the Newton solvers of the program (operating point, design, beam)
// take and give back: their limits in an options record, and a summary of
// how the solve ended instead of figures left behind in the workspace.
#pragma once

#include <string>

namespace dravik {

// Iteration limits and tolerance of a Newton solve.
struct NewtonOptions {
  int maxIterations = 20;
  int maxHalvings = 8;      // step halvings of the line search per iteration
  float tolerance = 0.0f;   // on the solver's own measure of the step
  bool isValid() const { return maxIterations >= 1 && maxHalvings >= 0 && tolerance > 0.0f; }
};

// How a Newton solve ended (`End` is the solver's own list of ends), how many
// iterations it ran, the size and relaxation of its last step, and the line
// it reported when it ended otherwise than converged (empty when it said
// nothing).
template <class End>
struct NewtonSummary {
  End end{};
  int iterations = 0;
  float lastStep = 0.0f;
  float relax = 1.0f;
  std::string message;
};

}  // namespace dravik
