// File-name handling shared by every command that opens a disk file.
#include "menus/file_prompts.h"

#include "menus/prompts.h"

namespace dravik {

namespace {

// A NUL byte ends the name the system sees: "safe.rst<NUL>/../x" would
// open "safe.rst". Such a name is refused whole.
std::optional<std::string> usableName(Context &ctx, std::string name) {
  // A name without a NUL passes through unchanged.
  if (name.find('\0') == std::string::npos) return name;
  ctx.con.list({"File name with a NUL character not accepted"});
  return std::nullopt;
}

}  // namespace

std::optional<std::string> fileNameForOpen(Context &ctx, const FText<FNAMEX> &typed, int unit) {
  // A name already typed is used trimmed, with no console prompt; only a blank one is asked for.
  if (!typed.blank()) return usableName(ctx, std::string(typed.trimmed()));
  for (;;) {
    ctx.con.write("(1X,A\\)", {"UNIT " + std::to_string(unit) + "? "});
    const std::string line = ctx.con.readLine();
    // Blanks, tabs and commas separate words: "  ,out.dat extra" yields out.dat, while a line of
    // separators alone gets the message and the prompt again.
    const size_t b = line.find_first_not_of(" \t,");
    if (b != std::string::npos) {
      const size_t e = line.find_first_of(" \t,", b);
      std::string name = line.substr(b, e == std::string::npos ? std::string::npos : e - b);
      // A word that is too long ends the request with nothing, not with another prompt.
      if (name.size() > static_cast<size_t>(FNAMEX)) {
        ctx.con.list({fileNameTooLong()});
        return std::nullopt;
      }
      return usableName(ctx, name);
    }
    ctx.con.list({"File name missing or blank - Please enter name"});
  }
}

std::optional<std::string> askFileName(Context &ctx, std::string_view prompt, FText<FNAMEX> &typed,
                                       int unit) {
  // A refused READNAME returns before any UNIT prompt.
  if (!READNAME(ctx, prompt, typed)) return std::nullopt;
  return fileNameForOpen(ctx, typed, unit);
}

std::string shownName(const std::string &name) {
  std::string s = name;
  // "a.dat" gets 27 trailing spaces; a 40-character name comes back unchanged.
  if (s.size() < 32) s.resize(32, ' ');
  return s;
}

bool OPENOUT(Context &ctx, int unit, OutFile &file) {
  const auto name = askFileName(ctx, "Enter disk output filename^", ctx.session.outputFileName, unit);
  if (!name) return false;
  if (!file.open(*name)) {
    ctx.con.write("(' File  ',A,' could not be created'/)", {*name});
    return false;
  }
  ctx.con.list({"New disk file created."});
  ctx.con.list({" "});
  return true;
}

void CLOSEOUT(Context &ctx, OutFile &file) {
  // A close that reports success is silent; a failed one goes both to the console and to
  // noteFailure under the session's output name.
  if (file.close()) return;
  const std::string name(ctx.session.outputFileName.trimmed());
  ctx.con.list({"Error writing file " + name});
  ctx.con.noteFailure("error writing file " + name);
}

}  // namespace dravik
