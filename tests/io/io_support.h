// Helpers shared by the restart-file and slipstream-profile tests: a single
// command driven on a scripted console in a scratch directory, example files,
// bit patterns of reals and the last solution report of a transcript.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "menus/toplevel.h"
#include "support/session.h"

namespace dravik::testing {

inline uint32_t bitsOf(float v) { return std::bit_cast<uint32_t>(v); }

// The lines of the last solution report in a console transcript, from its
// opening rule to its closing rule (empty when there is none).
inline std::vector<std::string> lastReport(const std::string &output) {
  const auto ls = splitLines(output);
  const std::string rule(72, '=');
  std::vector<size_t> at;
  for (size_t k = 0; k < ls.size(); ++k)
    if (ls[k] == rule) at.push_back(k);
  if (at.size() < 2) return {};
  return std::vector<std::string>(ls.begin() + static_cast<long>(at[at.size() - 2]),
                                  ls.begin() + static_cast<long>(at.back()) + 1);
}

}  // namespace dravik::testing
