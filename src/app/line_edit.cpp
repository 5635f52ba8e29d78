// Terminal line editing with libedit.
#include "app/line_edit.h"

#include <cstdio>
#include <cstdlib>
// libedit's readline-compatible header declares C functions that take FILE.
#include <editline/readline.h>

namespace dravik {

namespace {
constexpr int kHistoryLines = 1000;  // lines kept in the history file
}

TerminalLineEditor::TerminalLineEditor(std::string historyPath)
    : historyPath_(std::move(historyPath)) {
  using_history();
  stifle_history(kHistoryLines);
  if (!historyPath_.empty()) read_history(historyPath_.c_str());
}

bool TerminalLineEditor::readLine(const std::string &prompt, std::string &line) {
  char *typed = readline(prompt.c_str());
  if (typed == nullptr) return false;
  line = typed;
  std::free(typed);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.find_first_not_of(' ') != std::string::npos) {
    add_history(line.c_str());
    if (!historyPath_.empty()) write_history(historyPath_.c_str());
  }
  return true;
}

std::string defaultHistoryPath() {
  const char *home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  return std::string(home) + "/.dravik_history";
}

}  // namespace dravik
