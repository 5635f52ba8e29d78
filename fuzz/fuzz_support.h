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
// and empties it before each input, so no input sees another's files. Then
// plants what a file prompt may meet besides plain files: a folder
// ("folder", holding "folder/inside.txt"), a link to it ("folder.lnk"), a
// link to a file ("file.lnk" to "folder/inside.txt"), a dangling link
// ("dangling.lnk") and a link to itself ("loop.lnk"). Every link points
// inside the scratch folder.
void freshScratch();

// True when every JMAP of a console script asks for a small grid (at most
// `points` operating points): the six lines after the word are plain
// numbers and give that few J and Cp values. A map's cost follows its grid,
// so larger ones (up to 4331 points) are not tried.
bool mapsSmall(std::string_view script, int points);

// Aborts when a file in the scratch folder (links not followed) holds a
// number that is not finite: the map dump by its values, every other file
// by its text (`typed` as for requireNoNonFinite).
void requireWrittenFilesFinite(std::string_view typed);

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
// refuses the state with a message), that file loads back into the session
// and re-solves, the loaded rotor saves to the same bytes, and a fresh
// program loads it without a complaint.
void requireSaveLoadsBack(Program &p);

// Every field SAVE writes, as SAVE writes it (empty when there is no
// solution to save); used to see that a refused file changed nothing.
std::string savedImage(Program &p);

// Aborts with a message.
[[noreturn]] void fail(const char *what, const std::string &detail);

std::string readWhole(const std::string &name);
void writeWhole(const std::string &name, const uint8_t *data, size_t size);

}  // namespace dravik::fuzz
