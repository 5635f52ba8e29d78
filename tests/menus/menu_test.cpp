// The table-driven command loop: word matching, the command list, the
// not-recognised line, leaving and the word limit.
#include "menus/menu.h"

#include <gtest/gtest.h>

#include <string>

#include "menus/prompts.h"
#include "support/case_names.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::Harness;
using testing::splitLines;

// Each routine prints one line of its own, so a test counts how often a command ran by counting
// that line.
void sayAlpha(Context &ctx) { ctx.con.list({"ran ALPH"}); }
void sayRpm(Context &ctx) { ctx.con.list({"ran RPM"}); }
void sayBye(Context &ctx) { ctx.con.list({"bye"}); }
void sayHello(Context &ctx) { ctx.con.list({"hello"}); }

// Only BYE carries the fourth field set to true; the LeavingCommand test shows that such an entry
// runs and then ends the loop.
constexpr MenuCommand kCommands[] = {
    {"ALPH", "First command", sayAlpha},
    {"RPM", "Short word", sayRpm},
    {"BYE", "Leaves the menu", sayBye, true},
};

// kTop differs from kSub by its prompt and an empty return help; the tests show it lists no <cr>
// line and passes over an empty word instead of returning.
constexpr Menu kSub{".TEST^", kCommands};
constexpr Menu kTop{" TOP^", kCommands, ""};
// sayHello is the entry routine: it runs once before any word is read and uses up one of the
// loop's kMaxMenuWords turns.
constexpr Menu kWithEntry{".TEST^", kCommands, "Return to TOP LEVEL", 2, sayHello};
// The Editor style lists its commands once on entry, drops "?" and unknown words without a line,
// and has no word limit.
constexpr Menu kEditor{.prompt = "Change what ?^",
                       .commands = kCommands,
                       .returnHelp = "nothing else... go on",
                       .style = MenuStyle::Editor};

// Counts whole-line matches only, so a line that merely contains `line` is not counted.
int countLines(const std::string &text, const std::string &line) {
  int n = 0;
  for (const std::string &l : splitLines(text)) n += l == line;
  return n;
}

TEST(Menu, ListsTheCommandsWithTheReturnLineAndClosingBlankLines) {
  Harness h;
  showMenuCommands(*h.ctx, kWithEntry);
  // Layout: a blank line, the <cr> line from the return help, each word padded to four characters
  // plus two spaces ("RPM" gives "  RPM   "), then two blank lines.
  EXPECT_EQ(h.output(),
            "\n"
            "  <cr>  Return to TOP LEVEL\n"
            "  ALPH  First command\n"
            "  RPM   Short word\n"
            "  BYE   Leaves the menu\n"
            "\n"
            "\n");
}

TEST(Menu, TopLevelListHasNoReturnLine) {
  Harness h;
  showMenuCommands(*h.ctx, kTop);
  EXPECT_EQ(h.output(), "\n  ALPH  First command\n  RPM   Short word\n  BYE   Leaves the menu\n\n");
}

struct WordCase {
  const char *name;
  const char *input;
  const char *expectedLine;  // a line the run must print
};
DRAVIK_PRINT_CASE_NAME(WordCase)

class MenuWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(MenuWords, RunsTheMatchingCommandOrRefusesTheWord) {
  const WordCase &c = GetParam();
  // The second newline gives the empty word that ends the sub-menu; without it the loop would
  // reach the end of the input and throw ProgramStop.
  Harness h(std::string(c.input) + "\n\n");
  runMenu(*h.ctx, kSub);
  EXPECT_EQ(countLines(h.output(), c.expectedLine), 1) << h.output();
}

// Words match on their first four characters, case and all: "ALPHABET" runs ALPH, "RPMX" is not
// "RPM", and a refused word is echoed padded to four, so "AL" prints as "AL  " before the message.
INSTANTIATE_TEST_SUITE_P(
    Words, MenuWords,
    ::testing::Values(WordCase{"full_word", "ALPH", "ran ALPH"},
                      WordCase{"longer_line_cut_to_four", "ALPHABET", "ran ALPH"},
                      WordCase{"short_word_padded", "RPM", "ran RPM"},
                      WordCase{"short_word_with_more_text", "RPMX",
                               "RPMX command not recognized.  Type a \"?\" for list"},
                      WordCase{"lower_case_refused", "alph",
                               "alph command not recognized.  Type a \"?\" for list"},
                      WordCase{"prefix_refused", "AL",
                               "AL   command not recognized.  Type a \"?\" for list"},
                      WordCase{"question_mark_lists", "?", "  ALPH  First command"}),
    [](const ::testing::TestParamInfo<WordCase> &info) { return std::string(info.param.name); });

TEST(Menu, EmptyWordReturnsFromASubMenu) {
  Harness h("ALPH\n\nALPH\n");
  runMenu(*h.ctx, kSub);
  EXPECT_EQ(countLines(h.output(), "ran ALPH"), 1);
  EXPECT_EQ(h.in.tellg(), std::streampos(6)) << "the word after the empty one is left unread";
}

TEST(Menu, EmptyWordIsPassedOverAtTheTopLevel) {
  Harness h("\nALPH\n\nBYE\nALPH\n");
  runMenu(*h.ctx, kTop);
  EXPECT_EQ(countLines(h.output(), "ran ALPH"), 1);
  EXPECT_EQ(countLines(h.output(), "bye"), 1);
  EXPECT_EQ(h.output().find("not recognized"), std::string::npos);
}

TEST(Menu, LeavingCommandEndsTheLoopAfterItRuns) {
  Harness h("BYE\nALPH\n");
  runMenu(*h.ctx, kSub);
  EXPECT_EQ(countLines(h.output(), "bye"), 1);
  EXPECT_EQ(countLines(h.output(), "ran ALPH"), 0);
}

// Reaching the end of the input throws ProgramStop with status 0 instead of returning from
// runMenu.
TEST(Menu, EndOfInputStopsTheProgramCleanly) {
  Harness h("ALPH\n");
  try {
    runMenu(*h.ctx, kSub);
    FAIL() << "the loop returned at the end of the input";
  } catch (const ProgramStop &stop) {
    EXPECT_EQ(stop.status, 0);
  }
}

// The loop reads kMaxMenuWords words; an entry routine takes the first turn.
TEST(Menu, StopsAfterTheWordLimit) {
  std::string input;
  // Three words more than the limit, so the loop stops by its limit rather than at the end of the
  // input, which would throw.
  for (int k = 0; k < kMaxMenuWords + 3; ++k) input += "ALPH\n";
  {
    Harness h(input);
    runMenu(*h.ctx, kSub);
    EXPECT_EQ(countLines(h.output(), "ran ALPH"), kMaxMenuWords);
  }
  {
    Harness h(input);
    runMenu(*h.ctx, kWithEntry);
    EXPECT_EQ(countLines(h.output(), "hello"), 1);
    EXPECT_EQ(countLines(h.output(), "ran ALPH"), kMaxMenuWords - 1);
  }
}

// A parameter editor shows its list once on entry, passes over "?" and any
// word that names no entry without a line, and returns on its empty word.
TEST(Menu, EditorListsOnEntryAndPassesOverOtherWords) {
  // The input bytes are "?\n" (2), "XYZ\n" (4), "ALPH\n" (5) and "\n" (1), which sum to 12.
  Harness h("?\nXYZ\nALPH\n\nALPH\n");
  runMenu(*h.ctx, kEditor);
  const std::string out = h.output();
  EXPECT_EQ(out.find("\n  <cr>  nothing else... go on\n  ALPH  First command\n  RPM   Short "
                     "word\n  BYE   Leaves the menu\n\n"),
            0u)
      << out;
  // A count of one means the "?" printed no second list.
  EXPECT_EQ(countLines(out, "  ALPH  First command"), 1) << "listed again";
  EXPECT_EQ(countLines(out, "ran ALPH"), 1);
  EXPECT_EQ(out.find("not recognized"), std::string::npos);
  EXPECT_EQ(h.in.tellg(), std::streampos(12)) << "the word after the empty one is left unread";
}

// An editor has no word limit: it reads until its empty word.
TEST(Menu, EditorReadsPastTheWordLimit) {
  std::string input;
  for (int k = 0; k < kMaxMenuWords + 3; ++k) input += "ALPH\n";
  // The closing newline is the empty word that ends the editor.
  Harness h(input + "\n");
  runMenu(*h.ctx, kEditor);
  EXPECT_EQ(countLines(h.output(), "ran ALPH"), kMaxMenuWords + 3);
}

}  // namespace
}  // namespace dravik
