// The command line of the program: options, script files as console input,
// the plot directory, and the choice of line editing at a terminal.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace dravik {

// Most threads an operating map can use: one per J row.
inline constexpr int kMaxThreads = 71;

// What the command line asks for.
struct CommandLine {
  std::string plotDir;               // --plots DIR: SVG pages go there; empty: none
  bool echo = false;                 // --echo: show each line read after its prompt
  std::vector<std::string> scripts;  // read in order as the console input
  int threads = 1;                   // --threads N: JMAP computes its J rows on N threads
};

// Exit status of a usage error (unknown option, missing script file, plot
// directory that cannot be used, a thread count out of range).
inline constexpr int kUsageError = 2;

// Exit status of a run whose input or output failed: standard input that
// could not be read, standard output, a report file or a plot page that
// could not be written completely. Each failure is named on the error
// stream.
inline constexpr int kFailedOutput = 1;

// The one-line summary of the options.
inline constexpr const char *kUsageLine =
    "Usage: dravik [--plots DIR] [--echo] [--threads N] [SCRIPT ...]";

// Parses the arguments into `cl`. Returns -1 when the program should run;
// otherwise the exit status after --help or --version (0, text on `out`) or
// a usage error (kUsageError, a message and the usage line on `err`).
int parseCommandLine(int argc, const char *const *argv, CommandLine &cl, std::ostream &out,
                     std::ostream &err);

// The whole program: parses the arguments, reads the script files (or
// `in` when there are none; `terminal` says whether `in` is a terminal, in
// which case lines are edited and kept in the history file `historyPath`,
// empty for none), runs the command loop and returns the exit status. A
// read error on the input, and output that could not be written (standard
// output, a report file, a plot page), are named on `err` and the status is
// then kFailedOutput unless the run stopped with a status of its own.
int runDravik(int argc, const char *const *argv, std::istream &in, std::ostream &out,
              std::ostream &err, bool terminal, const std::string &historyPath);

}  // namespace dravik
