// Whole-program runs for tests: a scripted console session in-process, in a
// scratch directory of its own, with the printed output captured.
#pragma once

#include <filesystem>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "menus/context.h"

namespace dravik::testing {

// A scratch directory that becomes the current directory for the lifetime
// of the object (the program opens its files in the current directory).
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir &) = delete;
  ScratchDir &operator=(const ScratchDir &) = delete;
  const std::filesystem::path &path() const { return dir_; }
  void writeFile(const std::string &name, const std::string &text) const;
  std::string readFile(const std::string &name) const;
  bool exists(const std::string &name) const;

 private:
  std::filesystem::path dir_;
  std::filesystem::path old_;
};

struct SessionResult {
  int status = 0;
  std::string output;
  std::vector<std::string> lines() const;
  // Index of the first line equal to `line`, or -1.
  int find(const std::string &line) const;
  bool has(const std::string &line) const { return find(line) >= 0; }
  bool contains(const std::string &text) const { return output.find(text) != std::string::npos; }
};

// Runs the whole program on `input` in the current directory.
SessionResult runProgram(const std::string &input);

// A context on string streams, for driving single routines.
// Printed lines of a run, with the lookups the menu tests share.
struct PrintedLines {
  std::vector<std::string> lines;
  // How many lines equal `line`.
  int count(const std::string &line) const;
  bool has(const std::string &line) const { return count(line) > 0; }
  // Index of the k-th line (0-based) that starts with `prefix`, or -1.
  int find(const std::string &prefix, int k = 0) const;
  // How many lines start with `prefix`.
  int occurrences(const std::string &prefix) const;
};

struct Harness {
  explicit Harness(const std::string &input = "")
      : in(input), ctx(std::make_unique<Context>(in, out)) {}
  std::istringstream in;
  std::ostringstream out;
  std::unique_ptr<Context> ctx;
  std::string output() const { return out.str(); }
};

// The whole program run to the end of `input`, keeping its final state.
struct ProgramRun {
  // With `recordPlot` the plot calls of the run are logged in
  // h.ctx->plot.calls.
  explicit ProgramRun(const std::string &input, bool recordPlot = false);
  Harness h;
  int status = -1;
  const RotorState &s() const { return h.ctx->s; }
  const Context &ctx() const { return *h.ctx; }
  std::string output() const { return h.output(); }
  SessionResult result() const { return {status, output()}; }
};

// Lines of a text.
std::vector<std::string> splitLines(const std::string &text);

// A program in its start-up state in a scratch directory of its own, with
// `input` as the console input of the commands the test then calls.
struct CommandSession {
  ScratchDir dir;
  Harness h;
  RotorState &s;
  explicit CommandSession(const std::string &input = "");
  Context &ctx() { return *h.ctx; }
  std::vector<std::string> lines() const { return splitLines(h.output()); }
  // How many printed lines equal `line`.
  int count(const std::string &line) const;
  bool has(const std::string &line) const { return count(line) > 0; }
};

// Path of a file in the examples folder.
std::string examplePath(const std::string &name);

// The whole text of a file (empty when it cannot be read).
std::string readText(const std::filesystem::path &path);

// The whole text of a file in the examples folder.
std::string exampleText(const std::string &name);

// Reference values in the tests are computed in double precision.
inline constexpr double kPi = std::numbers::pi;

}  // namespace dravik::testing
