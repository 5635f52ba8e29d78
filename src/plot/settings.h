// The plot settings a run keeps between commands: whether a plot is open,
// the device, the hardcopy switch and the page proportions.
#pragma once

#include <cstdint>

namespace dravik {

struct PlotSettings {
  bool plotOpen = false;
  int32_t plotDevice = 0;
  bool hardcopyState = true;  // hardcopy output enabled (HARD toggles it)
  float plotSize = 0.0f;
  float plotHeightRatio = 0.0f;
  float plotCharSize = 0.0f;
};

}  // namespace dravik
