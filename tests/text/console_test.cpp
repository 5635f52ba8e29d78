// Carriage control on the console, records in files, and the prompt routines.
#include "text/console.h"

#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "menus/file_prompts.h"
#include "menus/prompts.h"
#include "support/case_names.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::Harness;
using testing::ScratchDir;
using namespace std::string_literals;

TEST(Console, ControlCharacterIsNotShown) {
  Harness h;
  h.ctx->con.write("(1X,I2,F6.3)", {7, 0.5f});
  h.ctx->con.list({"Duct option selected"});
  EXPECT_EQ(h.output(), " 7 0.500\nDuct option selected\n");
}

TEST(Console, ZeroControlLeavesAnEmptyLine) {
  Harness h;
  h.ctx->con.write("('0text')");
  EXPECT_EQ(h.output(), "\ntext\n");
}

TEST(Console, RecordAfterDollarContinuesTheLine) {
  Harness h;
  h.ctx->con.write("(1X,A\\)", {"abc"});
  h.ctx->con.write("(1X,A\\)", {"  r> "});
  h.ctx->con.finish();
  EXPECT_EQ(h.output(), "abc  r> \n");
}

TEST(Files, KeepTheControlBlank) {
  ScratchDir dir;
  OutFile f;
  ASSERT_TRUE(f.open("out.txt"));
  f.list({"Duct option selected"});
  f.write("(/1X,I2)", {7});
  ASSERT_TRUE(f.close());
  EXPECT_EQ(dir.readFile("out.txt"), " Duct option selected\n\n  7\n");
}

TEST(Prompts, VisibleTextEndsAtCaret) {
  EXPECT_EQ(promptText("flight altitude (km)^ignored"), "flight altitude (km)");
  const std::string longPrompt(140, 'x');
  EXPECT_EQ(promptText(longPrompt).size(), 127u);
}

TEST(Prompts, RealRetriesSilentlyOnBadInput) {
  Harness h("abc\n?\n\n2\n");
  float v = 0;
  READREAL(*h.ctx, "flight altitude (km)^", v);
  EXPECT_EQ(v, 2.0f);
  // Shown three times: first, after abc, after ? (the empty line only waits).
  EXPECT_EQ(h.output(),
            "flight altitude (km)  r> \nflight altitude (km)  r> \nflight altitude (km)  r> \n");
}

TEST(Prompts, SlashKeepsTheCallersValue) {
  Harness h("/\n");
  float v = 3.5f;
  READREAL(*h.ctx, "value^", v);
  EXPECT_EQ(v, 3.5f);
  int32_t n = 4;
  Harness h2(" / \n");
  READINT(*h2.ctx, "count^", n);
  EXPECT_EQ(n, 4);
}

TEST(Prompts, IntegerRejectsReals) {
  Harness h("2.5\n3\n");
  int32_t n = 0;
  READINT(*h.ctx, "number of blades   ^", n);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(h.output(), "number of blades     i> \nnumber of blades     i> \n");
}

TEST(Prompts, YesNoAsksUntilYOrN) {
  Harness h("Maybe\n\n yes\nyes\n");
  bool a = false;
  READYN(*h.ctx, "Save?^", a);
  EXPECT_TRUE(a);
  EXPECT_EQ(h.output(), "Save?y/n> \nSave?y/n> \nSave?y/n> \nSave?y/n> \n");
  Harness h2("n\n");
  bool b = true;
  READYN(*h2.ctx, "Save?^", b);
  EXPECT_FALSE(b);
}

TEST(Prompts, CommandAndStringAreCutAndPadded) {
  Harness h("OPERATE\n" + std::string(40, 'f') + "\n\n");
  std::string w;
  READCMD(*h.ctx, " DRAVIK^", w);
  EXPECT_EQ(w, "OPER");
  FText<32> name;
  READSTR(*h.ctx, "file^", name);
  EXPECT_EQ(std::string(name.view()), std::string(32, 'f'));
  READCMD(*h.ctx, " DRAVIK^", w);
  EXPECT_EQ(w, "    ");
  EXPECT_EQ(h.output().substr(0, 13), " DRAVIK  c> \n");
}

TEST(Prompts, EndOfInputStopsCleanly) {
  Harness h("");
  float v = 0;
  try {
    READREAL(*h.ctx, "x^", v);
    FAIL() << "no stop at end of input";
  } catch (const ProgramStop &s) {
    EXPECT_EQ(s.status, 0);
  }
  Harness h2("abc\n");
  try {
    int32_t n = 0;
    READINT(*h2.ctx, "n^", n);
    FAIL() << "no stop at end of input";
  } catch (const ProgramStop &s) {
    EXPECT_EQ(s.status, 0);
  }
}

TEST(FileNames, BlankNameIsAskedForByUnit) {
  Harness h("\n  \n  out.txt more\n");
  FText<FNAMEX> blank;
  const auto name = fileNameForOpen(*h.ctx, blank, 3);
  EXPECT_EQ(name, "out.txt");
  EXPECT_EQ(h.output(),
            "UNIT 3? \nFile name missing or blank - Please enter name\n"
            "UNIT 3? \nFile name missing or blank - Please enter name\nUNIT 3? \n");
}

TEST(FileNames, NameAskedAgainByUnitIsTakenWholeUpTo255Characters) {
  const std::string longest(255, 'n');
  Harness h("\n" + longest + "\n");
  FText<FNAMEX> name;
  ASSERT_TRUE(READNAME(*h.ctx, "file^", name));
  EXPECT_EQ(fileNameForOpen(*h.ctx, name, 3), longest);

  Harness tooLong("\n" + std::string(256, 'n') + " x\n");
  ASSERT_TRUE(READNAME(*tooLong.ctx, "file^", name));
  EXPECT_EQ(fileNameForOpen(*tooLong.ctx, name, 3), std::nullopt);
  EXPECT_EQ(tooLong.output(),
            "file  f> \nUNIT 3? \nFile name longer than 255 characters not accepted\n");
}

TEST(FileNames, TypedNameKeepsTrailingBlanksOutOfItsLength) {
  FText<FNAMEX> name;
  name.assign("before");
  Harness h(std::string(255, 'a') + "   \n" + std::string(256, 'b') + "\n");
  ASSERT_TRUE(READNAME(*h.ctx, "file^", name));
  EXPECT_EQ(name.trimmed(), std::string(255, 'a'));
  // A refused name leaves the stored one as it was.
  EXPECT_FALSE(READNAME(*h.ctx, "file^", name));
  EXPECT_EQ(name.trimmed(), std::string(255, 'a'));
}

TEST(FileNames, OpenOutCreatesTheFile) {
  ScratchDir dir;
  Harness h("report.txt\n");
  OutFile f;
  EXPECT_TRUE(OPENOUT(*h.ctx, 3, f));
  ASSERT_TRUE(f.isOpen());
  f.list({"x"});
  f.close();
  EXPECT_TRUE(dir.exists("report.txt"));
  EXPECT_EQ(std::string(h.ctx->session.outputFileName.trimmed()), "report.txt");
  EXPECT_EQ(h.output(), "Enter disk output filename  f> \nNew disk file created.\n\n");
}

TEST(FileNames, OpenOutNamesAFileThatCannotBeCreatedAndAsksNoMore) {
  ScratchDir dir;
  Harness h("no/such/dir/x.txt\nok.txt\n");
  OutFile f;
  EXPECT_FALSE(OPENOUT(*h.ctx, 3, f));
  EXPECT_FALSE(f.isOpen());
  EXPECT_EQ(h.output(),
            "Enter disk output filename  f> \nFile  no/such/dir/x.txt could not be created\n\n");
  // The next line is left for whatever comes next, not taken as a name.
  EXPECT_FALSE(dir.exists("ok.txt"));
  EXPECT_EQ(h.ctx->con.readLine(), "ok.txt");
}

// Line readers at the end of the input: a last line without its line end,
// blank or short, is read once and never again; values it lacks are a
// record cut short, never taken from a line read earlier.
struct EndCase {
  const char *name;
  const char *text;  // the whole input
  int asked;         // values asked for: 1, 3 or 4
  ReadStatus status;
  int filled;  // how many of the values asked for were set (in order 1, 2, 3, 4)
};
DRAVIK_PRINT_CASE_NAME(EndCase)

const EndCase kEndCases[] = {
    {"BlankLastLineOne", "   ", 1, ReadStatus::End, 0},
    {"BlankLastLineThree", "   ", 3, ReadStatus::End, 0},
    {"BlankLastLineFour", "  \t ", 4, ReadStatus::End, 0},
    {"BlankBeforeFullLineFour", "   \n1 2 3 4", 4, ReadStatus::Ok, 4},
    {"ShortLastLineOne", "1 2", 1, ReadStatus::Ok, 1},
    {"ShortLastLineThree", "1 2", 3, ReadStatus::Error, 2},
    {"ShortLastLineFour", "1 2 3", 4, ReadStatus::Error, 3},
    {"ShortLineThenBlankThree", "1\n  ", 3, ReadStatus::Error, 1},
    {"FullLastLineFour", "1 2 3 4", 4, ReadStatus::Ok, 4},
    {"CrLfLastLineThree", "1 2 3\r\n", 3, ReadStatus::Ok, 3},
};

class LineEnd : public ::testing::TestWithParam<std::tuple<EndCase, bool>> {};

TEST_P(LineEnd, LastLineIsReadOnce) {
  const auto &[c, fromFile] = GetParam();
  ScratchDir dir;
  Harness h(fromFile ? "" : c.text);
  InFile file;
  if (fromFile) {
    dir.writeFile("in.txt", c.text);
    ASSERT_TRUE(file.open("in.txt"));
  }
  LineSource &src = fromFile ? static_cast<LineSource &>(file) : h.ctx->con;
  float v[4] = {-7.0f, -7.0f, -7.0f, -7.0f};
  ReadStatus st = ReadStatus::Ok;
  if (c.asked == 1) st = readList(src, {v[0]});
  if (c.asked == 3) st = readList(src, {v[0], v[1], v[2]});
  if (c.asked == 4) st = readList(src, {v[0], v[1], v[2], v[3]});
  EXPECT_EQ(st, c.status);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(v[k], k < c.filled ? static_cast<float>(k + 1) : -7.0f) << "value " << k + 1;
  // Nothing is left: the next read finds the end, twice.
  std::string line = "stale";
  EXPECT_FALSE(src.nextLine(line));
  EXPECT_EQ(line, "");
  EXPECT_FALSE(src.nextLine(line));
}

INSTANTIATE_TEST_SUITE_P(ConsoleAndFile, LineEnd,
                         ::testing::Combine(::testing::ValuesIn(kEndCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<LineEnd::ParamType> &info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "File" : "Console");
                         });

TEST(LineEnd, BlankLastLineEndsTheProgram) {
  // Used to loop for ever on the blank line.
  const auto r = testing::runProgram("ATMO\n   ");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.contains("flight altitude (km)  r> "));
}

TEST(LongLines, ConsoleLineIsCutWithAMessage) {
  // One line far past the cap, then a second one: the second is the next
  // answer, the rest of the first is dropped.
  Harness h("QUIT" + std::string(kMaxLineLength + 100, 'x') + "\nHARD\n");
  std::string w;
  READCMD(*h.ctx, " DRAVIK^", w);
  EXPECT_EQ(w, "QUIT");
  READCMD(*h.ctx, " DRAVIK^", w);
  EXPECT_EQ(w, "HARD");
  EXPECT_EQ(h.output(), " DRAVIK  c> \nInput line cut to 65536 characters\n DRAVIK  c> \n");
}

TEST(LongLines, FileLineIsRefused) {
  ScratchDir dir;
  // A line exactly at the cap is still a line; one character more is not.
  dir.writeFile("ok.txt", std::string(kMaxLineLength - 1, ' ') + "5\n");
  dir.writeFile("long.txt", "1\n" + std::string(kMaxLineLength, ' ') + "5\n3\n");
  InFile ok;
  ASSERT_TRUE(ok.open("ok.txt"));
  float x = 0.0f;
  EXPECT_EQ(readList(ok, {x}), ReadStatus::Ok);
  EXPECT_EQ(x, 5.0f);
  InFile f;
  ASSERT_TRUE(f.open("long.txt"));
  float a = 0.0f, b = 0.0f;
  EXPECT_EQ(readList(f, {a}), ReadStatus::Ok);
  EXPECT_EQ(readList(f, {b}), ReadStatus::Error);
  EXPECT_TRUE(f.refused());
  // No line after the refused one is handed out.
  std::string line;
  EXPECT_FALSE(f.nextLine(line));
}

TEST(LongLines, EndlessFileIsRefusedInBoundedMemory) {
  // A device without line ends: the read stops at the cap.
  InFile f;
  ASSERT_TRUE(f.open("/dev/zero"));
  float a = 0.0f;
  EXPECT_EQ(readList(f, {a}), ReadStatus::Error);
  EXPECT_TRUE(f.refused());
}

// ---- Reads that fail ----

TEST(ReadErrors, ADirectoryReadAsAStreamGivesAnErrorWithItsReasonThenTheEnd) {
  ScratchDir dir;
  // A directory opens as a file stream on Linux; its first read fails.
  std::ifstream in(dir.path());
  ASSERT_TRUE(in.is_open());
  std::string line = "stale", why;
  EXPECT_EQ(readBoundedLine(in, line, &why), LineRead::Error);
  EXPECT_EQ(why, "Is a directory");
  EXPECT_EQ(line, "");
  EXPECT_EQ(readBoundedLine(in, line, &why), LineRead::End);
}

TEST(ReadErrors, ConsoleInputThatCannotBeReadEndsTheRunAndIsKept) {
  ScratchDir dir;
  std::ifstream in(dir.path());
  std::ostringstream out;
  Context ctx(in, out);
  std::string word;
  EXPECT_THROW(READCMD(ctx, " DRAVIK^", word), ProgramStop);
  EXPECT_EQ(ctx.con.failures(), std::vector<std::string>{"cannot read the input: Is a directory"});
  EXPECT_EQ(out.str(), " DRAVIK  c> \n");
}

TEST(ReadErrors, FileThatFailsInTheMiddleIsRefusedNotEnded) {
  // Reading the first page of a process's memory fails with EIO.
  InFile f;
  ASSERT_TRUE(f.open("/proc/self/mem"));
  float x = 0.0f;
  EXPECT_EQ(readList(f, {x}), ReadStatus::Error);
  EXPECT_TRUE(f.refused());
  std::string line;
  EXPECT_FALSE(f.nextLine(line));
}

TEST(FileNames, DirectoriesAndNamesWithANulAreNotOpened) {
  ScratchDir dir;
  std::filesystem::create_directory("folder");
  dir.writeFile("safe.txt", "1\n");
  InFile in;
  EXPECT_FALSE(in.open("folder"));
  EXPECT_FALSE(in.open("."));
  EXPECT_FALSE(in.open("safe.txt\0/../x"s));
  EXPECT_TRUE(in.open("safe.txt"));
  OutFile out;
  EXPECT_FALSE(out.open("new.txt\0/../x"s));
  EXPECT_FALSE(dir.exists("new.txt"));
}

TEST(FileNames, NameWithANulIsRefusedAtThePromptAndAgainByUnit) {
  ScratchDir dir;
  // Typed at the prompt, then typed again after a blank name.
  Harness h("a.txt\0/../b.txt\n\nc.txt\0d\nnext\n"s);
  OutFile f;
  EXPECT_FALSE(OPENOUT(*h.ctx, 3, f));
  EXPECT_FALSE(OPENOUT(*h.ctx, 3, f));
  EXPECT_EQ(h.output(),
            "Enter disk output filename  f> \nFile name with a NUL character not accepted\n"
            "Enter disk output filename  f> \nUNIT 3? \n"
            "File name with a NUL character not accepted\n");
  EXPECT_FALSE(dir.exists("a.txt"));
  EXPECT_FALSE(dir.exists("c.txt"));
  EXPECT_EQ(h.ctx->con.readLine(), "next");
}

// ---- Text that leaves the program is UTF-8 ----

TEST(Utf8Out, ConsoleShowsReplacementCharactersForBytesThatAreNoCharacter) {
  Harness h("typed \xE9\n");
  h.ctx->con.echo = true;
  h.ctx->con.list({"caf\xE9"});
  h.ctx->con.write("(1X,A4)", {"aaa\xC3\xA9"});  // the field cuts the two-byte letter
  h.ctx->con.readLine();
  EXPECT_EQ(h.output(), "caf\xEF\xBF\xBD\naaa\xEF\xBF\xBD\ntyped \xEF\xBF\xBD\n");
}

TEST(Utf8Out, FilesAreWrittenWithReplacementCharacters) {
  ScratchDir dir;
  OutFile f;
  ASSERT_TRUE(f.open("out.txt"));
  f.write("(1X,A,1X,A)", {"h\xE9lice", "\xCE\xB7"});
  ASSERT_TRUE(f.close());
  EXPECT_EQ(dir.readFile("out.txt"), " h\xEF\xBF\xBDlice \xCE\xB7\n");
}

}  // namespace
}  // namespace dravik
