// Where the plot primitives send their calls: an optional record of them
// (off by default; tests switch it on to check what a plot hands to the
// interface, and in which order) and an optional drawing back end (none by
// default, so that the primitives then do nothing at all).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plot/device.h"

namespace dravik {

struct PlotLog {
  bool record = false;
  std::vector<std::string> calls;  // one short description per primitive call
  std::unique_ptr<PlotDevice> device;
};

}  // namespace dravik
