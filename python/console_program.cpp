// The console program run from Python on a script.
#include "console_program.h"

#include <sstream>

#include "app/cli.h"

namespace dravik::python {

std::string runConsoleProgram(const std::string &script) {
  std::istringstream in(script);
  std::ostringstream out, err;
  const char *const argv[] = {"dravik"};
  runDravik(1, argv, in, out, err, false, "");
  return out.str();
}

}  // namespace dravik::python
