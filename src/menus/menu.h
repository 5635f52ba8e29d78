// Table-driven command menus. A menu is a prompt and a table of command
// words, each with its line in the command list and the routine it runs.
// One loop serves every menu: it reads a word, runs the routine of the
// matching entry, lists the commands for "?", answers any other word with
// the not-recognised line, and stops after kMaxMenuWords words. A parameter
// editor (MenuStyle::Editor) is the same table of words, each changing one
// parameter, read by the same loop in its own manner.
//
//   constexpr MenuCommand kCommands[] = {
//       {"DISP", "Display current state", showState},
//       {"RPM", "Prescribe rpm", prescribeRpm},  // short words are blank-padded
//   };
//   const Menu menu{".DESI^", kCommands};
//   runMenu(ctx, menu);
#pragma once

#include <span>
#include <string_view>

#include "menus/context.h"

namespace dravik {

// How the loop reads the words of a menu.
enum class MenuStyle {
  // A command menu: "?" lists the commands, any other unknown word gets the
  // not-recognised line, and the menu returns after kMaxMenuWords words.
  Commands,
  // A parameter editor: the list of parameters is shown on entry, and any
  // word that names none ("?" among them) is passed over without a message;
  // it reads until its empty word, without a word limit.
  Editor,
};

struct MenuCommand {
  std::string_view word;  // up to four characters, matched against the blank-padded word read
  std::string_view help;  // its line in the command list, after the word
  void (*run)(Context &ctx);
  bool leaves = false;  // the menu returns once the routine has run (QUIT)
  // When set, the command is listed by "?" only while this is true; it is
  // accepted always.
  bool (*listed)(const Context &ctx) = nullptr;
};

struct Menu {
  std::string_view prompt;  // as READCMD takes it, e.g. ".OPER^"
  std::span<const MenuCommand> commands;
  // Help of the empty word, listed first as "<cr>"; an empty word then
  // returns from the menu. When this is empty (the top level) an empty word
  // is passed over and the list starts with the first command.
  std::string_view returnHelp = "Return to TOP LEVEL";
  int blankLinesAfterList = 1;  // empty lines that close the command list
  // Runs once on entry and takes the first turn of the word limit (a menu
  // that shows its current values on entry reads one word fewer).
  void (*onEntry)(Context &ctx) = nullptr;
  MenuStyle style = MenuStyle::Commands;
};

// Reads and runs command words until an empty word (sub-menus), a command
// that leaves, or kMaxMenuWords turns (a command menu).
void runMenu(Context &ctx, const Menu &menu);

// The command list: an empty line, one line per command, then the closing
// empty lines.
void showMenuCommands(Context &ctx, const Menu &menu);

}  // namespace dravik
