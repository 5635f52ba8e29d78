// Command line and the run of the program on scripts or standard input.
#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

#include "app/line_edit.h"
#include "menus/toplevel.h"
#include "plot/svg.h"

namespace dravik {

namespace {

// The version the banner shows.
constexpr const char *kVersionText = "DRAVIK Version 6.4";

int usageError(std::ostream &err, const std::string &message) {
  err << "dravik: " << message << '\n' << kUsageLine << '\n';
  return kUsageError;
}

// The text of one script file, ending in a line end; false if it cannot be
// read as a file.
bool readScript(const std::string &name, std::string &text) {
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) return false;
  std::ifstream f(name, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  if (f.bad()) return false;
  text = ss.str();
  if (!text.empty() && text.back() != '\n') text += '\n';
  return true;
}

}  // namespace

int parseCommandLine(int argc, const char *const *argv, CommandLine &cl, std::ostream &out,
                     std::ostream &err) {
  CLI::App app{"Aerodynamic analysis and design of propellers and windmills.", "dravik"};
  std::string plotDir;
  app.add_option("--plots", plotDir, "Write every plot page as an SVG file in DIR")
      ->type_name("DIR");
  app.add_flag("--echo", cl.echo,
               "Show each command read from a script or a pipe after its prompt");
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

  // Every script is read before anything runs, so that a missing one stops
  // the program before it has done half the work.
  std::string scriptText;
  for (const std::string &name : cl.scripts) {
    std::string text;
    if (!readScript(name, text)) return usageError(err, "cannot read script file " + name);
    scriptText += text;
  }
  if (!cl.plotDir.empty()) {
    std::string why;
    if (!preparePlotDirectory(cl.plotDir, why)) {
      err << "dravik: cannot write plot pages in " << cl.plotDir << ": " << why << '\n';
      return kUsageError;
    }
  }

  std::istringstream scriptIn(scriptText);
  std::istream &input = cl.scripts.empty() ? in : scriptIn;
  const bool typed = terminal && cl.scripts.empty();
  std::unique_ptr<TerminalLineEditor> editor;
  if (typed) editor = std::make_unique<TerminalLineEditor>(historyPath);

  auto ctx = std::make_unique<Context>(input, out);
  ctx->con.endLineAfterRead = !typed;
  ctx->con.echo = cl.echo && !typed;
  if (editor) ctx->con.setEditor(editor.get());
  if (!cl.plotDir.empty()) ctx->plot.device = std::make_unique<SvgPlotter>(cl.plotDir, ctx->con);

  const int status = DRAVIK(*ctx);
  if (ctx->plot.device) ctx->plot.device->finish();
  ctx->con.finish();
  return status;
}

}  // namespace dravik
