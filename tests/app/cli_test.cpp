// The command line: options, script files, --echo transcripts, usage
// errors, runs that leave the directory alone, and line editing with
// history under a pseudo-terminal.
#include "app/cli.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ext/stdio_filebuf.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <thread>

#include "app/line_edit.h"
#include "support/case_names.h"
#include "support/session.h"
#include "text/console.h"

namespace dravik {
namespace {

using testing::ScratchDir;
using testing::splitLines;

struct CliRun {
  int status;
  std::string out, err;
};

CliRun run(std::vector<std::string> args, const std::string &input = "") {
  std::vector<const char *> argv{"dravik"};
  for (const auto &a : args) argv.push_back(a.c_str());
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = runDravik(static_cast<int>(argv.size()), argv.data(), in, out, err, false, "");
  return {status, out.str(), err.str()};
}

// ---- Usage errors and the informational options ----

struct UsageCase {
  const char *name;
  std::vector<std::string> args;
  std::string message;  // start of the first line on the error stream
};
DRAVIK_PRINT_CASE_NAME(UsageCase)

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, OneLineMessageTheUsageLineAndStatusTwo) {
  ScratchDir dir;
  dir.writeFile("good.txt", "QUIT\n");
  dir.writeFile("blocker", "");
  std::filesystem::create_directory("folder");
  const CliRun r = run(GetParam().args);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");  // nothing ran
  const auto err = splitLines(r.err);
  ASSERT_GE(err.size(), 1u);
  EXPECT_EQ(err[0].rfind(GetParam().message, 0), 0u) << err[0];
  if (GetParam().message.find("plot pages") == std::string::npos) {
    ASSERT_EQ(err.size(), 2u);
    EXPECT_EQ(err[1], kUsageLine);
  } else {
    EXPECT_EQ(err.size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrors,
    ::testing::Values(
        UsageCase{"UnknownOption", {"--bogus"}, "dravik: "},
        UsageCase{"MissingScript", {"nosuch.txt"}, "dravik: cannot read script file nosuch.txt"},
        UsageCase{"MissingSecondScript",
                  {"good.txt", "nosuch.txt"},
                  "dravik: cannot read script file nosuch.txt"},
        UsageCase{"DirectoryAsScript", {"folder"}, "dravik: cannot read script file folder"},
        // A latin-1 name on the command line is named in UTF-8.
        UsageCase{"Latin1ScriptName",
                  {"caf\xE9.txt"},
                  "dravik: cannot read script file caf\xEF\xBF\xBD.txt"},
        UsageCase{"PlotsWithoutDirectory", {"--plots"}, "dravik: "},
        UsageCase{"PlotsEmptyName", {"--plots", ""}, "dravik: --plots needs a directory name"},
        UsageCase{"NoThreads", {"--threads", "0"}, "dravik: --threads: "},
        UsageCase{"MoreThreadsThanJRows", {"--threads", "72"}, "dravik: --threads: "},
        UsageCase{"ThreadsNotANumber", {"--threads", "two"}, "dravik: --threads: "},
        UsageCase{"PlotDirectoryUnderAFile",
                  {"--plots", "blocker/pages", "good.txt"},
                  "dravik: cannot write plot pages in blocker/pages: "}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CommandLine, HelpListsTheOptions) {
  const CliRun r = run({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char *word :
       {"--plots", "DIR", "--echo", "--threads", "N", "SCRIPT", "--version", "--help"})
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

TEST(CommandLine, VersionIsTheBannerVersion) {
  const CliRun r = run({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "DRAVIK Version 6.4\n");
  const CliRun banner = run({}, "QUIT\n");
  EXPECT_NE(banner.out.find("\n   DRAVIK Version 6.4\n"), std::string::npos);
}

// ---- Script files and standard input ----

TEST(CommandLine, NoScriptReadsStandardInputAsBefore) {
  ScratchDir dir;
  const std::string input = "VSOU\n300\nHARD\nQUIT\n";
  const CliRun r = run({}, input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, testing::runProgram(input).output);
  EXPECT_EQ(r.err, "");
}

TEST(CommandLine, ScriptsAreReadInOrderThenTheRunEndsCleanly) {
  ScratchDir dir;
  dir.writeFile("a.txt", "VSOU\n300\n");
  dir.writeFile("b.txt", "ATMO\n1");  // no line end after the last line
  // Standard input is not read when scripts are given.
  const CliRun r = run({"a.txt", "b.txt"}, "QUIT\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, testing::runProgram("VSOU\n300\nATMO\n1\n").output);
  EXPECT_EQ(r.out.find("Stop - Program terminated."), std::string::npos);
  EXPECT_NE(r.out.find("Speed of sound (m/s)  :"), std::string::npos);
}

TEST(CommandLine, EchoShowsEachCommandAfterItsPrompt) {
  ScratchDir dir;
  dir.writeFile("s.txt", "HARD\nVSOU\n300\nQUIT\n");
  const CliRun plain = run({"s.txt"});
  const CliRun echoed = run({"--echo", "s.txt"});
  const auto p = splitLines(plain.out), e = splitLines(echoed.out);
  ASSERT_EQ(p.size(), e.size());  // same lines, the answers added to the prompts
  std::vector<std::string> changed;
  for (size_t k = 0; k < p.size(); ++k)
    if (p[k] != e[k]) changed.push_back(p[k] + "|" + e[k]);
  EXPECT_EQ(changed, (std::vector<std::string>{" DRAVIK  c> | DRAVIK  c> HARD",
                                               " DRAVIK  c> | DRAVIK  c> VSOU",
                                               "fluid speed of sound (m/s)  r> |"
                                               "fluid speed of sound (m/s)  r> 300",
                                               " DRAVIK  c> | DRAVIK  c> QUIT"}));
  // Standard input is echoed too.
  const CliRun piped = run({"--echo"}, "QUIT\n");
  EXPECT_NE(piped.out.find(" DRAVIK  c> QUIT\n"), std::string::npos);
}

// JMAP on two threads prints the lines it prints on one, in the same
// order: each point line names the same point, and its figures agree to
// the last printed digit but for a rounding (a row on a thread of its own
// starts from the entry state, not from the previous row's last point).
TEST(CommandLine, ThreadedMapPrintsTheSerialMapsLines) {
  ScratchDir dir;
  const std::string script = testing::exampleText("propeller.arbi") +
                             "OPER\nADVA\n0.16\n\n"
                             "JMAP\n0.4\n1.6\n0.2\n0.02\n0.2\n0.02\nm.map\nQUIT\n";
  dir.writeFile("map.txt", script);
  const CliRun serial = run({"map.txt"});
  const CliRun threaded = run({"--threads", "2", "map.txt"});
  EXPECT_EQ(threaded.status, 0);
  EXPECT_EQ(threaded.err, "");
  const auto a = splitLines(serial.out), b = splitLines(threaded.out);
  ASSERT_EQ(a.size(), b.size());
  int points = 0;
  for (size_t k = 0; k < a.size(); ++k) {
    const size_t at = a[k].find("eff =");
    if (at == std::string::npos) {
      EXPECT_EQ(b[k], a[k]) << k;
      continue;
    }
    ++points;
    EXPECT_EQ(b[k].substr(0, at), a[k].substr(0, at)) << k;
    float effA = 0, btipA = 0, effB = 0, btipB = 0;
    ASSERT_EQ(std::sscanf(a[k].c_str() + at, "eff = %f Btip = %f", &effA, &btipA), 2) << a[k];
    ASSERT_EQ(std::sscanf(b[k].c_str() + at, "eff = %f Btip = %f", &effB, &btipB), 2) << b[k];
    EXPECT_LE(std::fabs(effA - effB), 1.01e-4f) << k;
    EXPECT_LE(std::fabs(btipA - btipB), 0.0101f) << k;
  }
  EXPECT_GT(points, 20);
}

TEST(CommandLine, ScriptLinesAreCutLikeStandardInput) {
  ScratchDir dir;
  // One line far past the cap: a script is read line by line, as standard
  // input is, never whole (a script of /dev/zero would fill memory).
  const std::string longLine = "HARD" + std::string(kMaxLineLength + 1000, 'x') + "\n";
  dir.writeFile("long.txt", longLine + "VSOU\n300\nQUIT\n");
  const CliRun r = run({"long.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, testing::runProgram(longLine + "VSOU\n300\nQUIT\n").output);
  EXPECT_NE(r.out.find("Input line cut to 65536 characters\nHardcopy output enabled\n"),
            std::string::npos);
}

TEST(CommandLine, ScriptIsRunAsItsLinesArriveNotReadWholeFirst) {
  ScratchDir dir;
  // A script that does not end (a pipe whose writer stays): read whole
  // before the run, as /dev/zero would be, it would hold the run back for
  // ever; read as it goes, the run ends at its QUIT.
  ASSERT_EQ(mkfifo("pipe.txt", 0600), 0);
  std::atomic<bool> returned{false};
  bool returnedWhileOpen = false;
  std::thread writer([&] {
    const int fd = ::open("pipe.txt", O_WRONLY);
    if (fd < 0) return;
    const std::string script = "HARD\nQUIT\n";
    if (::write(fd, script.data(), script.size()) == static_cast<ssize_t>(script.size())) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!returned && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      returnedWhileOpen = returned;
    }
    ::close(fd);
  });
  const CliRun r = run({"pipe.txt"});
  returned = true;
  writer.join();
  EXPECT_TRUE(returnedWhileOpen);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Hardcopy output enabled\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Stop - Program terminated."), std::string::npos);
}

// ---- Input that cannot be read, output that cannot be written ----

struct IoFailure {
  const char *name;
  std::vector<std::string> args;
  std::string script;     // console input (standard input, or the file s.txt)
  const char *stdinPath;  // read as standard input instead (nullptr: the script)
  const char *outPath;    // standard output goes there (nullptr: captured)
  std::string error;      // the line on the error stream
  const char *shown;      // a console line of the failure (nullptr: none)
};
DRAVIK_PRINT_CASE_NAME(IoFailure)

class IoFailures : public ::testing::TestWithParam<IoFailure> {};

TEST_P(IoFailures, AreNamedOnTheErrorStreamAndTheStatusIsOne) {
  const IoFailure &c = GetParam();
  ScratchDir dir;
  dir.writeFile("prop.rst", testing::exampleText("propeller.rst"));
  dir.writeFile("s.txt", c.script);
  std::filesystem::create_directory("folder");
  std::filesystem::create_directories("pages/001-aero-polar.svg");  // no page can go there
  std::vector<const char *> argv{"dravik"};
  for (const auto &a : c.args) argv.push_back(a.c_str());
  std::ifstream file;
  std::istringstream typed(c.script);
  if (c.stdinPath != nullptr) file.open(c.stdinPath);
  std::istream &in = c.stdinPath != nullptr ? static_cast<std::istream &>(file) : typed;
  std::ostringstream captured, err;
  std::ofstream full;
  if (c.outPath != nullptr) full.open(c.outPath);
  std::ostream &out = c.outPath != nullptr ? static_cast<std::ostream &>(full) : captured;
  const int status = runDravik(static_cast<int>(argv.size()), argv.data(), in, out, err, false, "");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err.str(), "dravik: " + c.error + "\n");
  if (c.shown != nullptr) {
    EXPECT_NE(captured.str().find(c.shown), std::string::npos) << captured.str();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IoFailures,
    ::testing::Values(
        IoFailure{"StandardInputIsADirectory",
                  {},
                  "",
                  "folder",
                  nullptr,
                  "cannot read the input: Is a directory",
                  " DRAVIK  c> \n"},
        // Reading the first page of a process's memory fails with EIO.
        IoFailure{"ScriptFailsToRead",
                  {"/proc/self/mem"},
                  "",
                  nullptr,
                  nullptr,
                  "cannot read the input: Input/output error",
                  " DRAVIK  c> \n"},
        IoFailure{"StandardOutputOnAFullDevice",
                  {},
                  "HARD\nQUIT\n",
                  nullptr,
                  "/dev/full",
                  "cannot write standard output",
                  nullptr},
        IoFailure{"ReportFileOnAFullDevice",
                  {"s.txt"},
                  "AERO\nWRIT\n/dev/full\n\nQUIT\n",
                  nullptr,
                  nullptr,
                  "error writing file /dev/full",
                  "Error writing file /dev/full"},
        IoFailure{"RestartFileOnAFullDevice",
                  {"s.txt"},
                  "LOAD\nprop.rst\nSAVE\n/dev/full\nQUIT\n",
                  nullptr,
                  nullptr,
                  "file /dev/full could not be written completely",
                  "File  /dev/full could not be written completely"},
        IoFailure{"MapDumpOnAFullDevice",
                  {"s.txt"},
                  "LOAD\nprop.rst\nJMAP\n0.4\n0.6\n0.2\n0.02\n0.04\n0.02\n/dev/full\nQUIT\n",
                  nullptr,
                  nullptr,
                  "dump file /dev/full is incomplete",
                  "Dump file /dev/full could not be written.  The map is not saved"},
        IoFailure{"PlotPageThatCannotBePutInPlace",
                  {"--plots", "pages", "s.txt"},
                  "AERO\nPLOT\n0.3\n\n\nQUIT\n",
                  nullptr,
                  nullptr,
                  "plot page pages/001-aero-polar.svg could not be written",
                  "*** Plot page not written: pages/001-aero-polar.svg: Is a directory"}),
    testing::caseName<IoFailure>);

TEST(CommandLine, ClosedStandardInputEndsTheRunWithStatusOne) {
  // As `dravik <&-` starts it: descriptor 0 closed, and standard input read
  // through the buffer std::cin has once it no longer syncs with stdio (a
  // file buffer on stdin), whose failed read throws.
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  std::cout.flush();
  const pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    close(STDIN_FILENO);
    __gnu_cxx::stdio_filebuf<char> buf(stdin, std::ios::in);
    std::istream in(&buf);
    std::ostringstream out, err;
    const char *argv[] = {"dravik"};
    const int status = runDravik(1, argv, in, out, err, false, "");
    const std::string said = err.str();
    const bool sent =
        write(report[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
    _exit(sent ? status : 99);
  }
  close(report[1]);
  std::string said;
  char chunk[256];
  for (ssize_t n; (n = read(report[0], chunk, sizeof chunk)) > 0;)
    said.append(chunk, static_cast<size_t>(n));
  close(report[0]);
  int status = -1;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(said, "dravik: cannot read the input: Bad file descriptor\n");
}

TEST(CommandLine, ReportFileThatCannotBeCreatedIsAnAnswerRefusedNotAFailedRun) {
  ScratchDir dir;
  std::filesystem::create_directory("folder");
  dir.writeFile("s.txt", "AERO\nWRIT\nfolder\n\nQUIT\n");
  const CliRun r = run({"s.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("File  folder could not be created"), std::string::npos) << r.out;
}

// ---- Default runs leave everything as it was ----

std::set<std::string> listing(const std::filesystem::path &dir) {
  std::set<std::string> names;
  for (const auto &e : std::filesystem::recursive_directory_iterator(dir))
    names.insert(e.path().string() + " " + std::to_string(e.is_regular_file() ? e.file_size() : 0));
  return names;
}

TEST(CommandLine, WithoutPlotsNoFileIsTouchedAndTheConsoleIsUnchanged) {
  ScratchDir dir;
  std::filesystem::create_directory("examples");
  std::filesystem::copy_file(testing::examplePath("slipstream.dat"), "examples/slipstream.dat");
  std::filesystem::copy_file(testing::examplePath("propeller.str"), "examples/propeller.str");
  const std::string script = testing::exampleText("plots.txt");
  dir.writeFile("plots.txt", script);
  const auto before = listing(dir.path());
  const CliRun r = run({"plots.txt"});
  EXPECT_EQ(r.status, 0);
  // The map dump is the script's own output (JMAP writes it with or without
  // pages); besides it nothing is added or changed.
  EXPECT_TRUE(std::filesystem::remove("plots.map"));
  EXPECT_EQ(listing(dir.path()), before);
  // The same console text as the run on the plain console input.
  const testing::ProgramRun plain(script);
  EXPECT_EQ(r.out, plain.output());
  EXPECT_EQ(r.out.find("Plot page"), std::string::npos);

  // With --plots the console gains only the lines naming the pages.
  const CliRun plotted = run({"--plots", "pages", "plots.txt"});
  std::string kept;
  int named = 0;
  for (const auto &l : splitLines(plotted.out)) {
    if (l.rfind("Plot page written: pages/", 0) == 0)
      ++named;
    else
      kept += l + "\n";
  }
  EXPECT_EQ(named, 14);
  EXPECT_EQ(kept, r.out);
}

// ---- Line editing under a pseudo-terminal ----

// Runs the program with line editing on a pseudo-terminal, typing each of
// `keys` once the previous prompt has shown; returns everything shown.
std::string terminalSession(const std::filesystem::path &home,
                            const std::vector<std::string> &keys) {
  std::cout.flush();
  std::fflush(stdout);
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    setenv("HOME", home.c_str(), 1);
    setenv("TERM", "xterm", 1);
    const char *argv[] = {"dravik"};
    const int status =
        runDravik(1, argv, std::cin, std::cout, std::cerr, true, defaultHistoryPath());
    std::cout.flush();
    _exit(status);
  }
  std::string shown;
  size_t prompts = 0;  // prompts seen and answered
  size_t next = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    // Type the next keys once one more prompt than answered has shown.
    size_t seen = 0;
    for (size_t at = shown.find("DRAVIK  c> "); at != std::string::npos;
         at = shown.find("DRAVIK  c> ", at + 1))
      ++seen;
    // Keys typed before the line editor has put the terminal into raw mode
    // may be flushed when it does; on Linux the master side reports the
    // pair's modes, so wait for canonical input to be off.
    termios mode{};
    const bool raw = tcgetattr(master, &mode) == 0 && (mode.c_lflag & ICANON) == 0;
    if (next < keys.size() && seen > prompts && raw) {
      const std::string &k = keys[next++];
      if (write(master, k.data(), k.size()) != static_cast<ssize_t>(k.size())) break;
      prompts = seen;
    }
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 200) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;  // the program has ended
    shown.append(buf, static_cast<size_t>(n));
  }
  close(master);
  int status = -1;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
  return shown;
}

int occurrences(const std::string &text, const std::string &what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Terminal, UpArrowRecallsACommandAndTheHistoryOutlivesTheRun) {
  ScratchDir home;
  const std::string ran = "XYZW command not recognized.";
  // Typed once, then recalled with the up arrow; Ctrl-D ends the input.
  const std::string first = terminalSession(home.path(), {"XYZW\r", "\x1b[A\r", "\x04"});
  EXPECT_EQ(occurrences(first, ran), 2) << first;
  EXPECT_NE(testing::readText(home.path() / ".dravik_history").find("XYZW"), std::string::npos);
  // A new run starts with the saved history.
  const std::string second = terminalSession(home.path(), {"\x1b[A\r", "\x04"});
  EXPECT_EQ(occurrences(second, ran), 1) << second;
}

}  // namespace
}  // namespace dravik
