// The one bridge from the Python module to the console program: the whole
// program (menus and command line included) run in-process on a script.
// Everything else in the module uses the model, io, text and format layers.
#pragma once

#include <string>

namespace dravik::python {

// Runs the console program in-process on `script` (the typed lines) and
// returns everything it printed, as the program run on a pipe would.
std::string runConsoleProgram(const std::string &script);

}  // namespace dravik::python
