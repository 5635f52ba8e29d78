// Carriage control on the console, records in files, and the prompt routines.
#include "text/console.h"

#include <gtest/gtest.h>

#include "io/io.h"
#include "text/prompts.h"
#include "support/session.h"

namespace dravik {
namespace {

using testing::Harness;
using testing::ScratchDir;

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
  FText<32> blank;
  const std::string name = fileNameForOpen(*h.ctx, blank, 3);
  EXPECT_EQ(name, "out.txt");
  EXPECT_EQ(h.output(),
            "UNIT 3? \nFile name missing or blank - Please enter name\n"
            "UNIT 3? \nFile name missing or blank - Please enter name\nUNIT 3? \n");
}

TEST(FileNames, OpenOutCreatesTheFile) {
  ScratchDir dir;
  Harness h("report.txt\n");
  OutFile f;
  OPENOUT(*h.ctx, 3, f);
  ASSERT_TRUE(f.isOpen());
  f.list({"x"});
  f.close();
  EXPECT_TRUE(dir.exists("report.txt"));
  EXPECT_EQ(std::string(h.ctx->s.outputFileName.trimmed()), "report.txt");
  EXPECT_EQ(h.output(), "Enter disk output filename  f> \nNew disk file created.\n\n");
}

TEST(FileNames, OpenOutAsksAgainWhenTheFileCannotBeCreated) {
  ScratchDir dir;
  Harness h("no/such/dir/x.txt\nok.txt\n");
  OutFile f;
  OPENOUT(*h.ctx, 3, f);
  EXPECT_TRUE(f.isOpen());
  EXPECT_EQ(std::string(h.ctx->s.outputFileName.trimmed()), "ok.txt");
}

}  // namespace
}  // namespace dravik
