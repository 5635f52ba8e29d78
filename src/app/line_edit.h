// Line editing and history at a terminal, through libedit's
// readline-compatible interface. Only ever created when the console input
// is a terminal: piped and scripted input never touches the library.
#pragma once

#include <string>

#include "text/console.h"

namespace dravik {

class TerminalLineEditor : public LineEditor {
 public:
  // Loads the history from `historyPath` (empty: no history file); a file
  // that cannot be read is passed over silently.
  explicit TerminalLineEditor(std::string historyPath);
  TerminalLineEditor(const TerminalLineEditor &) = delete;
  TerminalLineEditor &operator=(const TerminalLineEditor &) = delete;

  // Shows `prompt`, reads one edited line and adds it to the history (which
  // is saved at once, so that a fatal stop loses nothing; a file that cannot
  // be written is passed over silently).
  bool readLine(const std::string &prompt, std::string &line) override;

 private:
  std::string historyPath_;
};

// ~/.dravik_history, or empty when HOME is not set.
std::string defaultHistoryPath();

}  // namespace dravik
