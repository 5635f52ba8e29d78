// Shared pieces of the fuzz targets.
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "io/restart.h"
#include "menus/files/save_load.h"
#include "menus/toplevel.h"

namespace dravik::fuzz {

namespace fs = std::filesystem;

namespace {

// Words that show a number that is not finite.
constexpr std::string_view kNonFiniteWords[] = {"NaN", "nan", "Inf", "inf", "Infinity"};

}  // namespace

void freshScratch() {
  // One folder per fuzzing process, named by the process: found again on
  // every input without keeping its name anywhere.
  const fs::path dir = fs::temp_directory_path() / ("dravik-fuzz-" + std::to_string(getpid()));
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) fail("scratch folder", dir.string());
  fs::current_path(dir);
  for (const auto &entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
}

Program::Program(const std::string &input) : in(input), ctx(std::make_unique<Context>(in, out)) {
  ctx->s.fileUnit = 3;
  ctx->s.versionNumber = 6.4f;
  run([](Context &c) { SETDEFS(c); });
}

void Program::feed(const std::string &input) {
  in.clear();
  in.str(input);
}

bool namesStayInside(std::string_view script) {
  size_t pos = 0;
  while (pos <= script.size()) {
    size_t end = script.find('\n', pos);
    if (end == std::string_view::npos) end = script.size();
    const std::string_view line = script.substr(pos, end - pos);
    if (line.find("..") != std::string_view::npos) return false;
    const size_t b = line.find_first_not_of(" \t,");
    if (b != std::string_view::npos && line[b] == '/') {
      const size_t next = b + 1;
      if (next < line.size() && line[next] != ' ' && line[next] != '\t' && line[next] != ',' &&
          line[next] != '\r')
        return false;
    }
    pos = end + 1;
  }
  return true;
}

void requireNoNonFinite(const std::string &printed, std::string_view typed, const char *what) {
  size_t pos = 0;
  while (pos < printed.size()) {
    const size_t b = printed.find_first_not_of(" \n\t,=:()", pos);
    if (b == std::string::npos) break;
    size_t e = printed.find_first_of(" \n\t,=:()", b);
    if (e == std::string::npos) e = printed.size();
    std::string_view tok(printed.data() + b, e - b);
    if (!tok.empty() && (tok[0] == '-' || tok[0] == '+')) tok.remove_prefix(1);
    for (std::string_view w : kNonFiniteWords) {
      if (tok == w && typed.find(w) == std::string_view::npos) {
        const size_t ls = printed.rfind('\n', b);
        const size_t le = printed.find('\n', b);
        fail(what, printed.substr(ls == std::string::npos ? 0 : ls + 1,
                                  (le == std::string::npos ? printed.size() : le) -
                                      (ls == std::string::npos ? 0 : ls + 1)));
      }
    }
    pos = e;
  }
}

std::string savedImage(Program &p) {
  if (!p.ctx->s.converged) return "";
  std::error_code ec;
  fs::remove("fuzz-image.rst", ec);
  p.feed("fuzz-image.rst\n");
  p.run([](Context &c) { SAVEROT(c); });
  return readWhole("fuzz-image.rst");
}

void requireSaveLoadsBack(Program &p) {
  if (!p.ctx->s.converged) return;
  std::error_code ec;
  fs::remove("fuzz-first.rst", ec);
  fs::remove("fuzz-second.rst", ec);
  p.feed("fuzz-first.rst\n");
  p.run([](Context &c) { SAVEROT(c); });
  if (!fs::exists("fuzz-first.rst")) return;  // SAVE refused the state with a message
  const std::string first = readWhole("fuzz-first.rst");

  Program q("fuzz-first.rst\n");
  q.run([](Context &c) { LOADROT(c); });
  const std::string loadOut = q.out.str();
  if (loadOut.find("incompatible format") != std::string::npos ||
      loadOut.find("not found") != std::string::npos)
    fail("a file written by SAVE does not load", first + "\n--- LOAD said:\n" + loadOut);
  if (!q.ctx->s.converged) return;  // loaded, but its re-solve failed: said so
  q.feed("fuzz-second.rst\n");
  q.run([](Context &c) { SAVEROT(c); });
  const std::string second = readWhole("fuzz-second.rst");
  if (second != first)
    fail("SAVE, LOAD, SAVE changes the file", first + "\n--- second SAVE:\n" + second);
}

void fail(const char *what, const std::string &detail) {
  std::fprintf(stderr, "\n*** invariant broken: %s\n%s\n", what, detail.c_str());
  std::abort();
}

std::string readWhole(const std::string &name) {
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void writeWhole(const std::string &name, const uint8_t *data, size_t size) {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

}  // namespace dravik::fuzz
