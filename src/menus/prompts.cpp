// Prompt routines.
#include "menus/prompts.h"

#include "format/utf8.h"

namespace dravik {

namespace {

// Five suffixes of five characters, in the order of Suffix. showPrompt cuts out the one starting
// at kind times 5: Real (2), for example, takes characters 10 to 14, "  r> ".
constexpr std::string_view kSuffixes = "  c>   i>   r>   f> y/n> ";

enum class Suffix { Cmd = 0, Int = 1, Real = 2, Str = 3, YesNo = 4 };

void showPrompt(Context &ctx, std::string_view prompt, Suffix kind) {
  ctx.con.write("(1X,A\\)", {promptText(prompt)});
  ctx.con.write("(1X,A\\)", {kSuffixes.substr(static_cast<size_t>(kind) * 5, 5)});
}

}  // namespace

// Ends the run through an exception rather than an exit: DRAVIK catches ProgramStop and returns
// its status, here 1, after the message line and the console finish.
void fatalStop(Context &ctx, std::string_view message) {
  ctx.con.plainLine(message);
  ctx.con.finish();
  throw ProgramStop{1};
}

void stopOnSplineFailure(Context &ctx, SplineStatus status) {
  if (status != SplineStatus::Ok) fatalStop(ctx, splineFailure(status));
}

void stopOnGridFailure(Context &ctx, GridStatus status) {
  if (status != GridStatus::Ok) fatalStop(ctx, gridFailure(status));
}

// Only the first 127 characters are searched. A caret past them is not found, and the text is cut
// at 127. "Enter altitude^" gives "Enter altitude".
std::string_view promptText(std::string_view prompt) {
  const size_t limit = std::min<size_t>(prompt.size(), 127);
  const size_t caret = prompt.substr(0, limit).find('^');
  return prompt.substr(0, caret == std::string_view::npos ? limit : caret);
}

void READCMD(Context &ctx, std::string_view prompt, std::string &word) {
  showPrompt(ctx, prompt, Suffix::Cmd);
  word = readField(ctx.con.readLine(), 4);
}

// Shows the prompt and reads one number until a line converts; the caller's
// value stays when the answer is a slash or a null value.
template <typename T>
void readNumber(Context &ctx, std::string_view prompt, Suffix kind, T &value) {
  for (;;) {
    showPrompt(ctx, prompt, kind);
    // Reads into a copy seeded with the current value, so a line that fails to convert never
    // leaves a partly read value in the caller's variable.
    T v = value;
    const ReadStatus st = readList(ctx.con, {v});
    if (st == ReadStatus::Ok) {
      value = v;
      return;
    }
    // Any other failed status loops back and shows the prompt again.
    if (st == ReadStatus::End) ctx.con.endOfInput();
  }
}

void READINT(Context &ctx, std::string_view prompt, int32_t &value) {
  readNumber(ctx, prompt, Suffix::Int, value);
}

void READREAL(Context &ctx, std::string_view prompt, float &value) {
  readNumber(ctx, prompt, Suffix::Real, value);
}

void READSTR(Context &ctx, std::string_view prompt, FText<32> &text) {
  showPrompt(ctx, prompt, Suffix::Str);
  // Kept as whole UTF-8 characters: a character cut by the field, or a
  // byte that is no character, would make every name shown malformed.
  text.assign(utf8Field(readField(ctx.con.readLine(), 32), 32));
}

bool READNAME(Context &ctx, std::string_view prompt, FText<FNAMEX> &text) {
  showPrompt(ctx, prompt, Suffix::Str);
  std::string line = ctx.con.readLine();
  // Carriage returns and tabs become blanks, so a line ending in CR LF is measured and stored
  // without them: "rotor.dat\r" counts 9 characters.
  for (char &c : line)
    if (c == '\r' || c == '\t') c = ' ';
  const size_t end = line.find_last_not_of(' ');
  const size_t length = end == std::string::npos ? 0 : end + 1;
  if (length > static_cast<size_t>(FNAMEX)) {
    ctx.con.list({fileNameTooLong()});
    return false;
  }
  text.assign(line);
  return true;
}

std::string fileNameTooLong() {
  return "File name longer than " + std::to_string(FNAMEX) + " characters not accepted";
}

void READYN(Context &ctx, std::string_view prompt, bool &answer) {
  for (;;) {
    showPrompt(ctx, prompt, Suffix::YesNo);
    // Only the first character counts, so "yes" and "no" are accepted. An empty or blank line
    // gives neither Y nor N, and the question is asked again.
    char c = readField(ctx.con.readLine(), 1)[0];
    if (c == 'y') c = 'Y';
    if (c == 'n') c = 'N';
    if (c == 'Y' || c == 'N') {
      answer = c == 'Y';
      return;
    }
  }
}

}  // namespace dravik
