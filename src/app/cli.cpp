// Command line and the run of the program on scripts or standard input.
#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <system_error>
#include <vector>

#include "app/line_edit.h"
#include "menus/toplevel.h"
#include "model/map/opmap.h"
#include "plot/svg.h"
#include "format/utf8.h"

namespace dravik {

namespace {

// The version the banner shows.
constexpr const char *kVersionText = "DRAVIK Version 6.4";

int usageError(std::ostream &err, const std::string &message) {
  err << "dravik: " << validUtf8(message) << '\n' << kUsageLine << '\n';
  return kUsageError;
}

// The script files read one after the other as one stream, a line end
// added after a file whose last line has none. The files are read as the
// run goes, through the same bounded line reader as standard input, so a
// device without line ends (/dev/zero) cannot fill memory.
class ScriptStream : public std::streambuf {
 public:
  // Opens every file first; false (with the name in `bad`) if one cannot be
  // opened as a file, so that a missing script stops the program before it
  // has done half the work.
  bool open(const std::vector<std::string> &names, std::string &bad) {
    for (const std::string &name : names) {
      std::error_code ec;
      auto f = std::make_unique<std::filebuf>();
      if (std::filesystem::is_directory(name, ec) || name.find('\0') != std::string::npos ||
          f->open(name, std::ios::in | std::ios::binary) == nullptr) {
        bad = name;
        return false;
      }
      files_.push_back(std::move(f));
    }
    return true;
  }

 protected:
  int_type underflow() override {
    while (current_ < files_.size()) {
      // One read of the file (which may throw on a read error), then what
      // it brought: a pipe's script is run as its lines arrive.
      std::filebuf &f = *files_[current_];
      std::streamsize n = 0;
      if (!traits_type::eq_int_type(f.sgetc(), traits_type::eof()))
        n = f.sgetn(buf_, std::min<std::streamsize>(f.in_avail(), sizeof buf_));
      if (n > 0) {
        endsLine_ = buf_[n - 1] == '\n';
        setg(buf_, buf_, buf_ + n);
        return traits_type::to_int_type(buf_[0]);
      }
      files_[current_]->close();
      ++current_;
      if (!endsLine_) {
        endsLine_ = true;
        buf_[0] = '\n';
        setg(buf_, buf_, buf_ + 1);
        return traits_type::to_int_type('\n');
      }
    }
    return traits_type::eof();
  }

 private:
  std::vector<std::unique_ptr<std::filebuf>> files_;
  size_t current_ = 0;
  bool endsLine_ = true;  // the text so far ends with a line end (or is empty)
  char buf_[4096];
};

// Reports the failures of a run on `err`; the exit status of the run.
int finalStatus(int status, const std::vector<std::string> &failures, std::ostream &err) {
  for (const std::string &what : failures) err << "dravik: " << validUtf8(what) << '\n';
  if (failures.empty() || status != 0) return status;
  return kFailedOutput;
}

}  // namespace

static_assert(kMaxThreads == MAPJX, "one thread per J row at most");

int parseCommandLine(int argc, const char *const *argv, CommandLine &cl, std::ostream &out,
                     std::ostream &err) {
  CLI::App app{"Aerodynamic analysis and design of propellers and windmills.", "dravik"};
  std::string plotDir;
  app.add_option("--plots", plotDir, "Write every plot page as an SVG file in DIR")
      ->type_name("DIR");
  app.add_flag("--echo", cl.echo,
               "Show each command read from a script or a pipe after its prompt");
  app.add_option("--threads", cl.threads,
                 "Compute the J rows of an operating map (JMAP) on N threads (default 1)")
      ->type_name("N")
      ->check(CLI::Range(1, kMaxThreads));
  app.add_option("SCRIPT", cl.scripts,
                 "Files read in order as console input (default: standard input)");
  app.set_version_flag("--version", kVersionText, "Show the version and exit");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp &) {
    out << app.help();
    return 0;
  } catch (const CLI::CallForVersion &) {
    out << kVersionText << '\n';
    return 0;
  } catch (const CLI::ParseError &e) {
    return usageError(err, e.what());
  }
  if (app.count("--plots") > 0) {
    if (plotDir.empty()) return usageError(err, "--plots needs a directory name");
    cl.plotDir = plotDir;
  }
  return -1;
}

int runDravik(int argc, const char *const *argv, std::istream &in, std::ostream &out,
              std::ostream &err, bool terminal, const std::string &historyPath) {
  CommandLine cl;
  const int parsed = parseCommandLine(argc, argv, cl, out, err);
  if (parsed >= 0) return parsed;

  ScriptStream scripts;
  std::string badScript;
  if (!scripts.open(cl.scripts, badScript))
    return usageError(err, "cannot read script file " + badScript);
  if (!cl.plotDir.empty()) {
    std::string why;
    if (!preparePlotDirectory(cl.plotDir, why)) {
      err << "dravik: " << validUtf8("cannot write plot pages in " + cl.plotDir + ": " + why)
          << '\n';
      return kUsageError;
    }
  }

  std::istream scriptIn(&scripts);
  std::istream &input = cl.scripts.empty() ? in : scriptIn;
  const bool typed = terminal && cl.scripts.empty();
  std::unique_ptr<TerminalLineEditor> editor;
  if (typed) editor = std::make_unique<TerminalLineEditor>(historyPath);

  auto ctx = std::make_unique<Context>(input, out);
  ctx->con.endLineAfterRead = !typed;
  ctx->mapThreads = cl.threads;
  ctx->con.echo = cl.echo && !typed;
  if (editor) ctx->con.setEditor(editor.get());
  SvgPlotter *svg = nullptr;
  if (!cl.plotDir.empty()) {
    auto device = std::make_unique<SvgPlotter>(
        cl.plotDir, [&con = ctx->con](const std::string &line) { con.list({line}); });
    svg = device.get();
    ctx->plot.device = std::move(device);
  }

  const int status = DRAVIK(*ctx);
  if (ctx->plot.device) ctx->plot.device->finish();
  ctx->con.finish();
  // Output that did not arrive is a failed run, whatever the session did.
  std::vector<std::string> failures = ctx->con.failures();
  if (svg != nullptr)
    failures.insert(failures.end(), svg->failures().begin(), svg->failures().end());
  out.flush();
  if (out.fail()) failures.emplace_back("cannot write standard output");
  return finalStatus(status, failures, err);
}

}  // namespace dravik
