// Shared pieces of the fuzz targets: a scratch folder per process, programs
// on string streams, and the invariants every target checks.
//
// A failed invariant aborts with a message on standard error; libFuzzer then
// keeps the input that caused it, as it does for a crash.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "menus/context.h"

namespace dravik::fuzz {

// Makes a fresh temporary folder the current directory (once per process)
// and empties it before each input, so no input sees another's files.
void freshScratch();

// A program on string streams, started as the executable starts it
// (file unit, version, start-up values), without the banner.
struct Program {
  explicit Program(const std::string &input);
  std::stringstream in;
  std::ostringstream out;
  std::unique_ptr<Context> ctx;
  // Replaces what is left of the console input.
  void feed(const std::string &input);
  // Runs one command routine to its end; end of input or a stop ends it too.
  template <typename F>
  void run(F &&routine) {
    try {
      routine(*ctx);
    } catch (const ProgramStop &) {
    }
  }
};

// True when a console script only names files inside the scratch folder: no
// line that could be a file name starts with '/' or holds "..". (A slash
// alone is an answer at a number prompt and stays allowed.)
bool namesStayInside(std::string_view script);

// Aborts with `what` when a printed line shows a NaN or an infinity as a
// number; `typed` is what was typed or read (words in it may be echoed).
void requireNoNonFinite(const std::string &printed, std::string_view typed, const char *what);

// When the program holds a solution: SAVE writes a file (unless SAVE
// refuses the state), that file loads back without a complaint, and the
// loaded rotor saves to the same bytes.
void requireSaveLoadsBack(Program &p);

// Every field SAVE writes, as SAVE writes it (empty when there is no
// solution to save); used to see that a refused file changed nothing.
std::string savedImage(Program &p);

// Aborts with a message.
[[noreturn]] void fail(const char *what, const std::string &detail);

std::string readWhole(const std::string &name);
void writeWhole(const std::string &name, const uint8_t *data, size_t size);

}  // namespace dravik::fuzz
