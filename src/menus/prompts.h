// The five prompt routines: a command word, an integer, a real, a file or
// case name and a yes/no answer. Each shows its prompt text (up to the first
// '^', at most 127 characters) and a five-character type suffix on one line,
// then reads the answer. End of input stops the program cleanly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "menus/context.h"

namespace dravik {

// Visible part of a prompt text.
std::string_view promptText(std::string_view prompt);

// Command word: the first four characters of the line, blank-padded.
void READCMD(Context &ctx, std::string_view prompt, std::string &word);
// Command words a menu reads at most: then the top level ends the program and
// a sub-menu returns to it, as after an empty word.
inline constexpr int kMaxMenuWords = 12345;
// Integer; a line that is not an integer asks again; a slash or an empty
// value list keeps `value`.
void READINT(Context &ctx, std::string_view prompt, int32_t &value);
// Real; as READINT.
void READREAL(Context &ctx, std::string_view prompt, float &value);
// Real that must pass `accept`: an answer that does not is refused with the
// line `refusal` and asked for again. `value` changes only when an answer is
// accepted, so a slash after a refusal offers the value held before.
template <typename Accept>
void readRealUntil(Context &ctx, std::string_view prompt, float &value, Accept accept,
                   const char *refusal) {
  for (;;) {
    float v = value;
    READREAL(ctx, prompt, v);
    if (accept(v)) {
      value = v;
      return;
    }
    ctx.con.list({refusal});
  }
}
// Text of 32 bytes (case names), kept as whole UTF-8 characters (bytes
// that are not are replaced); no retry.
void READSTR(Context &ctx, std::string_view prompt, FText<32> &text);
// File name of at most FNAMEX characters (trailing blanks aside), kept
// whole. A longer answer is refused with a message and false comes back;
// `text` then keeps what it held.
bool READNAME(Context &ctx, std::string_view prompt, FText<FNAMEX> &text);
// The line that refuses a file name that is too long.
std::string fileNameTooLong();
// Yes/no: asks until the answer begins with y, Y, n or N.
void READYN(Context &ctx, std::string_view prompt, bool &answer);

}  // namespace dravik
