// File-name handling shared by every command that opens a disk file.
#include "text/file_prompts.h"

#include "text/prompts.h"

namespace dravik {

std::string fileNameForOpen(Context &ctx, const FText<32> &typed, int unit) {
  // A name already typed that is not blank is used, trimmed, without asking.
  if (!typed.blank()) return std::string(typed.trimmed());
  for (;;) {
    // The backslash in the format ends the record open, so the answer is typed on the prompt's
    // line. At the end of the input readLine stops the program, so this loop cannot spin forever.
    ctx.con.write("(1X,A\\)", {"UNIT " + std::to_string(unit) + "? "});
    std::string line = ctx.con.readLine();
    if (line.size() > 80) line.resize(80);
    // Leading blanks, tabs and commas are skipped, and the name ends at the next one. For example,
    // "  out.dat, x" gives "out.dat".
    const size_t b = line.find_first_not_of(" \t,");
    if (b != std::string::npos) {
      const size_t e = line.find_first_of(" \t,", b);
      return line.substr(b, e == std::string::npos ? std::string::npos : e - b);
    }
    ctx.con.list({"File name missing or blank - Please enter name"});
  }
}

bool OPENOUT(Context &ctx, int unit, OutFile &file) {
  READSTR(ctx, "Enter disk output filename^", ctx.s.outputFileName);
  const std::string name = fileNameForOpen(ctx, ctx.s.outputFileName, unit);
  // On failure the name is not asked for again.
  if (!file.open(name)) {
    ctx.con.write("(' File  ',A,' could not be created'/)", {name});
    return false;
  }
  ctx.con.list({"New disk file created."});
  ctx.con.list({" "});
  return true;
}

void CLOSEOUT(Context &ctx, OutFile &file) {
  if (!file.close())
    ctx.con.list({"Error writing file " + std::string(ctx.s.outputFileName.trimmed())});
}

}  // namespace dravik
