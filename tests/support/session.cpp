/*
 * Provides the helpers that whole-program tests share: a scratch directory that becomes the
 * working directory for its lifetime, runs of the program on string-stream consoles, and lookups
 * on the captured lines. ProgramRun builds a Harness and runs DRAVIK to its end, keeping the
 * status. CommandSession declares its ScratchDir before its Harness, so the directory change
 * happens first; it then applies SETDEFS and empties the output.
 */
#include "support/session.h"

#include <algorithm>
#include <fstream>
#include <random>

#include "menus/toplevel.h"

namespace dravik::testing {

ScratchDir::ScratchDir() {
  old_ = std::filesystem::current_path();
  std::random_device rd;
  dir_ = std::filesystem::temp_directory_path() /
         ("dravik-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(dir_);
  std::filesystem::current_path(dir_);
}

ScratchDir::~ScratchDir() {
  // The error_code overloads keep the destructor from throwing; the old directory is restored
  // before the scratch one is removed.
  std::error_code ec;
  std::filesystem::current_path(old_, ec);
  std::filesystem::remove_all(dir_, ec);
}

void ScratchDir::writeFile(const std::string &name, const std::string &text) const {
  std::ofstream f(dir_ / name);
  f << text;
}

std::string ScratchDir::readFile(const std::string &name) const { return readText(dir_ / name); }

bool ScratchDir::exists(const std::string &name) const {
  return std::filesystem::exists(dir_ / name);
}

std::vector<std::string> splitLines(const std::string &text) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // Text after the last newline still counts as a line, but a final newline adds no empty one:
  // "a\nb" and "a\nb\n" both give {a, b}.
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::vector<std::string> SessionResult::lines() const { return splitLines(output); }

int SessionResult::find(const std::string &line) const {
  const auto ls = lines();
  for (size_t k = 0; k < ls.size(); ++k)
    if (ls[k] == line) return static_cast<int>(k);
  return -1;
}

SessionResult runProgram(const std::string &input) { return ProgramRun(input).result(); }

ProgramRun::ProgramRun(const std::string &input, bool recordPlot) : h(input) {
  h.ctx->plot.record = recordPlot;
  status = DRAVIK(*h.ctx);
}

CommandSession::CommandSession(const std::string &input) : h(input), s(h.ctx->s) {
  h.ctx->session.fileUnit = 3;
  SETDEFS(*h.ctx);
  // Anything printed during setup is dropped, so lines() and count() see only the test's own
  // commands.
  h.out.str("");
}

int PrintedLines::count(const std::string &line) const {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

int PrintedLines::find(const std::string &prefix, int k) const {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].compare(0, prefix.size(), prefix) == 0 && k-- == 0) return static_cast<int>(i);
  return -1;
}

int PrintedLines::occurrences(const std::string &prefix) const {
  int n = 0;
  while (find(prefix, n) >= 0) ++n;
  return n;
}

int CommandSession::count(const std::string &line) const {
  const auto ls = lines();
  return static_cast<int>(std::count(ls.begin(), ls.end(), line));
}

std::string examplePath(const std::string &name) {
  return (std::filesystem::path(DRAVIK_EXAMPLES_DIR) / name).string();
}

std::string readText(const std::filesystem::path &path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::string exampleText(const std::string &name) { return readText(examplePath(name)); }

}  // namespace dravik::testing
