// Optional record of the calls made to the plot primitives. Off by default:
// the primitives then do nothing at all. Tests switch it on to check what a
// plot hands to the interface, and in which order.
#pragma once

#include <string>
#include <vector>

namespace dravik {

struct PlotLog {
  bool record = false;
  std::vector<std::string> calls;  // one short description per primitive call
};

}  // namespace dravik
