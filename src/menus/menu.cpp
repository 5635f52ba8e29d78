// The one command loop of every menu.
#include "menus/menu.h"

#include <algorithm>
#include <string>

#include "menus/prompts.h"

namespace dravik {

namespace {

// `word` is READCMD's four-character field; a table word shorter than four
// characters matches it padded with blanks.
bool matches(std::string_view word, std::string_view tableWord) {
  // The word matches when it starts with the table word and everything after that is blank, so
  // "RPM " matches "RPM" but "RPMX" does not.
  if (word.size() < tableWord.size() || word.substr(0, tableWord.size()) != tableWord) return false;
  return word.find_first_not_of(' ', tableWord.size()) == std::string_view::npos;
}

std::string listLine(std::string_view word, std::string_view help) {
  std::string line = "   ";
  line += word;
  // Pads the word to four columns so the help texts line up; a word longer than four gets no
  // padding, and the min keeps the size_t subtraction from wrapping.
  line.append(4 - std::min<size_t>(word.size(), 4), ' ');
  line += "  ";
  line += help;
  return line;
}

}  // namespace

void showMenuCommands(Context &ctx, const Menu &menu) {
  ctx.con.write("(A)", {std::string_view{}});
  if (!menu.returnHelp.empty()) ctx.con.write("(A)", {listLine("<cr>", menu.returnHelp)});
  for (const MenuCommand &c : menu.commands)
    if (c.listed == nullptr || c.listed(ctx)) ctx.con.write("(A)", {listLine(c.word, c.help)});
  for (int k = 0; k < menu.blankLinesAfterList; ++k) ctx.con.write("(A)", {std::string_view{}});
}

void runMenu(Context &ctx, const Menu &menu) {
  const bool editor = menu.style == MenuStyle::Editor;
  if (editor) showMenuCommands(ctx, menu);
  // The count starts at one, and an onEntry routine takes one more turn, so a command menu with an
  // entry display reads one word fewer.
  int count = 1;
  if (menu.onEntry != nullptr) {
    menu.onEntry(ctx);
    ++count;
  }
  std::string word;
  // An editor counts no words: it has no limit.
  for (; editor || count <= kMaxMenuWords; count += editor ? 0 : 1) {
    READCMD(ctx, menu.prompt, word);
    // READCMD gives the empty word as four blanks; it leaves only menus that have return help, and
    // the top level passes over it.
    if (word == "    ") {
      if (menu.returnHelp.empty()) continue;
      return;
    }
    // In an editor "?" is not special: it goes on to the lookup, matches nothing and is skipped
    // without a message.
    if (word == "?   " && !editor) {
      showMenuCommands(ctx, menu);
      continue;
    }
    const MenuCommand *hit = nullptr;
    // The first matching entry wins, so the table order decides between words that could both
    // match.
    for (const MenuCommand &c : menu.commands) {
      if (matches(word, c.word)) {
        hit = &c;
        break;
      }
    }
    if (hit == nullptr) {
      if (!editor)
        ctx.con.write("(1X,A4,' command not recognized.  Type a \"?\" for list')", {word});
      continue;
    }
    hit->run(ctx);
    // The leaves flag is checked only after the routine has run, so QUIT finishes its own work
    // before the menu returns.
    if (hit->leaves) return;
  }
}

}  // namespace dravik
