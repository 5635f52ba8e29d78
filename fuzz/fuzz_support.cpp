// Shared pieces of the fuzz targets.
#include "fuzz_support.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "io/dump.h"
#include "io/restart.h"
#include "menus/files/save_load.h"
#include "menus/toplevel.h"
#include "model/map/opmap.h"

namespace dravik::fuzz {

namespace fs = std::filesystem;

namespace {

// Words that show a number that is not finite.
constexpr std::string_view kNonFiniteWords[] = {"NaN", "nan", "Inf", "inf", "Infinity"};

}  // namespace

// The working directory changes for the whole process, so every relative name a target writes or a
// program opens lands in this folder; the folder is entered first and only then emptied.
void freshScratch() {
  // One folder per fuzzing process, named by the process: found again on
  // every input without keeping its name anywhere.
  const fs::path dir = fs::temp_directory_path() / ("dravik-fuzz-" + std::to_string(getpid()));
  // create_directories reports no error when the folder already exists, so every input after the
  // first reuses it; any other failure aborts.
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) fail("scratch folder", dir.string());
  fs::current_path(dir);
  // Each entry left by the previous input is removed, planted links included; remove_all on a link
  // removes the link, not what it points to. Errors are kept in ec and passed over.
  for (const auto &entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
  fs::create_directory(dir / "folder", ec);
  if (ec) fail("scratch folder", (dir / "folder").string());
  std::ofstream(dir / "folder" / "inside.txt") << "planted by the fuzz target\n";
  // Link targets are relative to the folder that holds the link, so each one points back inside
  // it. Errors land in ec and are not checked, so where links cannot be made the input runs
  // without them.
  fs::create_directory_symlink("folder", dir / "folder.lnk", ec);
  fs::create_symlink("folder/inside.txt", dir / "file.lnk", ec);
  fs::create_symlink("missing/nowhere.txt", dir / "dangling.lnk", ec);
  fs::create_symlink("loop.lnk", dir / "loop.lnk", ec);
}

bool mapsSmall(std::string_view script, int points) {
  std::vector<std::string_view> lines;
  // Splitting keeps an empty last line after a final newline: "a\nb\n" gives "a", "b" and "".
  size_t pos = 0;
  while (pos <= script.size()) {
    size_t end = script.find('\n', pos);
    if (end == std::string_view::npos) end = script.size();
    lines.push_back(script.substr(pos, end - pos));
    pos = end + 1;
  }
  const auto trimmed = [](std::string_view l) {
    const size_t b = l.find_first_not_of(" \t");
    return b == std::string_view::npos ? std::string_view() : l.substr(b);
  };
  for (size_t k = 0; k < lines.size(); ++k) {
    // Only the first four characters after leading blanks are compared, so a line such as "JMAPS"
    // also counts as a JMAP; case matters.
    if (trimmed(lines[k]).substr(0, 4) != "JMAP") continue;
    float v[6];
    for (int q = 0; q < 6; ++q) {
      // A script that ends before six answers is refused rather than read short.
      if (k + 1 + q >= lines.size()) return false;
      const std::string text(trimmed(lines[k + 1 + q]));
      char *after = nullptr;
      v[q] = std::strtof(text.c_str(), &after);
      // Nothing but the number on its line: a slash (kept ranges), a word
      // or a bad line would shift the answers to later lines.
      if (after == text.c_str()) return false;
      while (*after == ' ' || *after == '\t' || *after == '\r') ++after;
      if (*after != '\0') return false;
    }
    // The first three answers go to the J grid count and the last three to the Cp grid count. The
    // product is taken in 64 bits so two large counts cannot overflow before the compare. Example:
    // counts 20 and 30 give 600, which is refused for points = 500.
    const int32_t nj = mapGridCount(v[0], v[1], v[2], MAPJX).count;
    const int32_t nc = mapGridCount(v[3], v[4], v[5], MAPCX).count;
    if (static_cast<int64_t>(nj) * nc > points) return false;
  }
  return true;
}

void requireWrittenFilesFinite(std::string_view typed) {
  std::error_code ec;
  // The walk stops at the first error. Links are skipped before the regular-file test, so the
  // planted links, the loop included, are never followed.
  for (auto it = fs::recursive_directory_iterator(fs::current_path(), ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
    const std::string name = it->path().string();
    // A file that readMapDump accepts is checked field by field and is not also scanned as text.
    // Every other regular file, the input copy included, is scanned as text.
    if (const auto dump = readMapDump(name)) {
      const auto finite = [&](float v) {
        if (!std::isfinite(v)) fail("a map dump holds a non-finite number", name);
      };
      finite(dump->reynoldsPerJ);
      finite(dump->machPerJ);
      for (float v : dump->jValue) finite(v);
      for (float v : dump->cpValue) finite(v);
      for (const auto &rec : dump->efficiency)
        for (float v : rec) finite(v);
      for (const auto &rec : dump->bladeAngle)
        for (float v : rec) finite(v);
      continue;
    }
    requireNoNonFinite(readWhole(name), typed, "a written file holds a non-finite number");
  }
}

// in and out are declared before ctx, and members are built in declaration order, so the Context
// gets streams that already exist. SETDEFS goes through run so that a stop it raises ends only
// that call.
Program::Program(const std::string &input) : in(input), ctx(std::make_unique<Context>(in, out)) {
  ctx->session.fileUnit = 3;
  run([](Context &c) { SETDEFS(c); });
}

void Program::feed(const std::string &input) {
  // clear() drops the end-of-file state the last routine left; without it the next read would fail
  // at once. str() then starts reading from the new text.
  in.clear();
  in.str(input);
}

bool namesStayInside(std::string_view script) {
  size_t pos = 0;
  while (pos <= script.size()) {
    size_t end = script.find('\n', pos);
    if (end == std::string_view::npos) end = script.size();
    const std::string_view line = script.substr(pos, end - pos);
    // ".." anywhere on a line refuses the script, even inside a number such as "1..2".
    if (line.find("..") != std::string_view::npos) return false;
    const size_t b = line.find_first_not_of(" \t,");
    // After blanks and commas, a leading slash is refused unless the line ends there or a blank,
    // comma or carriage return follows: "/tmp/x" is refused, " / " is kept.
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
    // Tokens are runs between these separators, and one leading sign is dropped so "-inf" matches
    // "inf". Words match whole tokens only, so "NaNs" does not match. Example: printed "CT = NaN"
    // yields "CT" and "NaN" and fails unless typed holds "NaN".
    const size_t b = printed.find_first_not_of(" \n\t,=:()", pos);
    if (b == std::string::npos) break;
    size_t e = printed.find_first_of(" \n\t,=:()", b);
    if (e == std::string::npos) e = printed.size();
    std::string_view tok(printed.data() + b, e - b);
    if (!tok.empty() && (tok[0] == '-' || tok[0] == '+')) tok.remove_prefix(1);
    for (std::string_view w : kNonFiniteWords) {
      if (tok == w && typed.find(w) == std::string_view::npos) {
        // The report is the whole printed line around the token, from just after the previous
        // newline to the next newline or the end.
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
  // A stale image is removed first, and a file that SAVE did not write reads back as an empty
  // string.
  if (!p.ctx->s.op.converged) return "";
  std::error_code ec;
  fs::remove("fuzz-image.rst", ec);
  p.feed("fuzz-image.rst\n");
  p.run([](Context &c) { SAVEROT(c); });
  return readWhole("fuzz-image.rst");
}

void requireSaveLoadsBack(Program &p) {
  if (!p.ctx->s.op.converged) return;
  std::error_code ec;
  fs::remove("fuzz-first.rst", ec);
  fs::remove("fuzz-second.rst", ec);
  p.feed("fuzz-first.rst\n");
  p.run([](Context &c) { SAVEROT(c); });
  if (!fs::exists("fuzz-first.rst")) return;  // SAVE refused the state with a message
  const std::string first = readWhole("fuzz-first.rst");

  // LOAD in the session that saved (its state copied: the options the file
  // does not hold stay): the rotor loads and its operating point solves.
  Program q("fuzz-first.rst\n");
  // The whole state is copied before LOADROT reads the name given to the constructor, so only what
  // the file holds can differ from the saving session.
  q.ctx->s = p.ctx->s;
  q.run([](Context &c) { LOADROT(c); });
  const std::string loadOut = q.out.str();
  if (loadOut.find("incompatible format") != std::string::npos ||
      loadOut.find("not found") != std::string::npos)
    fail("a file written by SAVE does not load", first + "\n--- LOAD said:\n" + loadOut);
  if (!q.ctx->s.op.converged)
    fail("a file written by SAVE loads without a solution", first + "\n--- LOAD said:\n" + loadOut);
  q.feed("fuzz-second.rst\n");
  q.run([](Context &c) { SAVEROT(c); });
  const std::string second = readWhole("fuzz-second.rst");
  // The bytes are compared exactly: a field that SAVE writes but LOAD does not restore exactly
  // shows up here.
  if (second != first)
    fail("SAVE, LOAD, SAVE changes the file", first + "\n--- second SAVE:\n" + second);

  // A fresh program (start-up values) takes the file without a complaint.
  Program r("fuzz-first.rst\n");
  r.run([](Context &c) { LOADROT(c); });
  const std::string freshOut = r.out.str();
  if (freshOut.find("incompatible format") != std::string::npos)
    fail("a file written by SAVE does not load in a fresh program",
         first + "\n--- LOAD said:\n" + freshOut);
}

void fail(const char *what, const std::string &detail) {
  std::fprintf(stderr, "\n*** invariant broken: %s\n%s\n", what, detail.c_str());
  // abort rather than exit, so libFuzzer treats the failure as a crash and keeps the input.
  std::abort();
}

std::string readWhole(const std::string &name) {
  // The file is read in binary, so bytes are kept as written; a file that cannot be opened reads
  // as an empty string.
  std::ifstream f(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void writeWhole(const std::string &name, const uint8_t *data, size_t size) {
  // trunc replaces an earlier copy entirely, so a shorter input leaves no tail of a longer one.
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
}

}  // namespace dravik::fuzz
