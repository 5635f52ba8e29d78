// Whole-program sessions on the file system's edges: a directory typed
// where a file is read, a start-up file that is a directory, a file name
// holding a NUL byte, and case names whose bytes are not UTF-8.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <tuple>

#include "support/case_names.h"
#include "support/session.h"
#include "format/utf8.h"

namespace dravik {
namespace {

using testing::ProgramRun;
using testing::ScratchDir;
using namespace std::string_literals;

// The example propeller loaded and solved, with its structural properties
// read and evaluated: every file command has what it needs.
std::string solvedWithStructure() { return "LOAD\nprop.rst\nBEND\nREAD\nprop.str\nEVAL\n\n"; }

void writeExamples(const ScratchDir &dir) {
  dir.writeFile("prop.rst", testing::exampleText("propeller.rst"));
  dir.writeFile("prop.str", testing::exampleText("propeller.str"));
}

std::set<std::string> entriesUnder(const std::filesystem::path &dir) {
  std::set<std::string> names;
  for (const auto &e : std::filesystem::recursive_directory_iterator(dir))
    names.insert(std::filesystem::relative(e.path(), dir).string());
  return names;
}

// ---- A directory where a file is read ----

struct ReadCommand {
  const char *name;
  const char *before;  // from the top level, up to the file name
  const char *after;   // back to the top level
  const char *said;    // what refuses a directory (as a missing file)
  const char *failed;  // what refuses a file whose reading fails
};
DRAVIK_PRINT_CASE_NAME(ReadCommand)

// A directory typed where a file is read, and a file whose reading fails.
class DirectoryAsFile : public ::testing::TestWithParam<std::tuple<ReadCommand, std::string>> {};

TEST_P(DirectoryAsFile, IsRefusedLikeAMissingOrMalformedFileAndTheSessionGoesOn) {
  const ReadCommand &c = std::get<0>(GetParam());
  const std::string &folder = std::get<1>(GetParam());
  ScratchDir dir;
  writeExamples(dir);
  std::filesystem::create_directory("sub");
  const auto session = [&](const std::string &name) {
    return solvedWithStructure() + c.before + name + "\n" + c.after + "HARD\nQUIT\n";
  };
  const ProgramRun base(solvedWithStructure());
  ASSERT_TRUE(base.s().op.converged);
  // Reading the first page of a process's memory fails with EIO: that is
  // refused as a file of the wrong format is.
  const bool readError = folder == "/proc/self/mem";
  dir.writeFile("garbage.dat", "no number here\n");
  const ProgramRun refused(session(readError ? "garbage.dat" : "missing.dat"));
  const ProgramRun run(session(folder));
  EXPECT_EQ(run.status, 0);
  const std::string said = run.output().substr(base.output().size() - 20);
  EXPECT_NE(said.find(readError ? c.failed : c.said), std::string::npos) << said;
  // The next command still runs.
  EXPECT_TRUE(run.result().has("Hardcopy output enabled")) << said;
  EXPECT_TRUE(run.result().has("Stop - Program terminated."));
  // The rotor is left as a missing (or malformed) file leaves it.
  const RotorState &s = run.s();
  EXPECT_EQ(s.op.converged, refused.s().op.converged);
  EXPECT_EQ(s.op.advanceRatio, refused.s().op.advanceRatio);
  EXPECT_EQ(s.external.slipProfileCount, refused.s().external.slipProfileCount);
  EXPECT_EQ(s.external.wakeBodyRadius, refused.s().external.wakeBodyRadius);
  EXPECT_EQ(s.structure.structLoaded, refused.s().structure.structLoaded);
  EXPECT_EQ(s.geometry.tipRadius, base.s().geometry.tipRadius);
}

const ReadCommand kReadCommands[] = {
    {"Load", "LOAD\n", "", "not found", "has incompatible format"},
    {"Vloa", "VLOA\n", "", "File read error", "File read error"},
    {"Nace", "NACE\n", "", "Nacelle data file OPEN error", "Nacelle data file READ error"},
    {"BendRead", "BEND\nREAD\n", "\n", "not found", "has incompatible format"},
};

INSTANTIATE_TEST_SUITE_P(Commands, DirectoryAsFile,
                         ::testing::Combine(::testing::ValuesIn(kReadCommands),
                                            ::testing::Values(std::string("."), std::string(".."),
                                                              std::string("/"), std::string("sub"),
                                                              std::string("/proc/self/mem"))),
                         [](const ::testing::TestParamInfo<DirectoryAsFile::ParamType> &info) {
                           const std::string folder = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) +
                                  (folder == "."     ? "Here"
                                   : folder == ".."  ? "Parent"
                                   : folder == "/"   ? "Root"
                                   : folder == "sub" ? "Sub"
                                                     : "ReadError");
                         });

TEST(StartupFile, ThatIsADirectoryGivesTheOpenErrorAndTheBuiltInValues) {
  ScratchDir dir;
  std::filesystem::create_directory("dravik.def");
  const auto r = testing::runProgram("QUIT\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.has("DRAVIK.DEF start-up file OPEN error")) << r.output;
  EXPECT_TRUE(r.has("Hard-wired defaults used"));
  EXPECT_TRUE(r.has("Stop - Program terminated."));
}

// ---- A NUL byte in a file name ----

struct NamedFile {
  const char *name;
  const char *before;   // from the top level with the example loaded, up to the name
  const char *after;    // back to the top level
  const char *example;  // file put under the name's visible part (nullptr: the command writes)
};
DRAVIK_PRINT_CASE_NAME(NamedFile)

class NulInFileName : public ::testing::TestWithParam<NamedFile> {};

TEST_P(NulInFileName, IsRefusedAndNoFileUnderTheCutNameIsReadOrWritten) {
  const NamedFile &c = GetParam();
  ScratchDir dir;
  writeExamples(dir);
  std::set<std::string> files = {"prop.rst", "prop.str"};
  if (c.example != nullptr) {
    // Cut at the NUL, the name would open this file.
    dir.writeFile("safe.dat", testing::exampleText(c.example));
    files.insert("safe.dat");
  }
  const ProgramRun base(solvedWithStructure());
  const std::string name = "safe.dat\0/../../elsewhere.dat"s;
  const ProgramRun run(solvedWithStructure() + c.before + name + "\n" + c.after + "HARD\nQUIT\n");
  const std::string said = run.output().substr(base.output().size() - 20);
  EXPECT_TRUE(run.result().has("File name with a NUL character not accepted")) << said;
  EXPECT_TRUE(run.result().has("Hardcopy output enabled")) << said;
  EXPECT_EQ(entriesUnder(dir.path()), files);
  // A refused read changes nothing.
  EXPECT_TRUE(run.s().op.converged);
  EXPECT_EQ(run.s().external.slipProfileCount, base.s().external.slipProfileCount);
  EXPECT_EQ(run.s().external.wakeBodyRadius, base.s().external.wakeBodyRadius);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, NulInFileName,
    ::testing::Values(NamedFile{"Save", "SAVE\n", "", nullptr},
                      NamedFile{"SaveNameAskedByUnit", "SAVE\n\n", "", nullptr},
                      NamedFile{"Load", "LOAD\n", "", "propeller.rst"},
                      NamedFile{"OperWrit", "OPER\nWRIT\n", "\n", nullptr},
                      NamedFile{"AeroWrit", "AERO\nWRIT\n", "\n", nullptr},
                      NamedFile{"Inte", "INTE\n0.5\n0\ny\n", "", nullptr},
                      NamedFile{"Vsav", "VSAV\n", "", nullptr},
                      NamedFile{"Vloa", "VLOA\n", "", "slipstream.dat"},
                      NamedFile{"Nace", "NACE\n", "", "nacelle.dat"},
                      NamedFile{"BendRead", "BEND\nREAD\n", "\n", "propeller.str"},
                      NamedFile{"BendWrit", "BEND\nWRIT\n", "\n", nullptr},
                      NamedFile{"JmapDump", "JMAP\n0.4\n0.6\n0.2\n0.02\n0.04\n0.02\n", "",
                                nullptr}),
    testing::caseName<NamedFile>);

// ---- Case names that are not UTF-8 ----

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(NonAsciiCaseName, Latin1NameIsShownAndSavedWithAReplacementCharacter) {
  ScratchDir dir;
  const ProgramRun run(testing::exampleText("propeller.arbi") +
                       "OPER\nNAME\ncaf\xE9\nADVA\n0.2\n\nSAVE\nfirst.rst\nQUIT\n");
  ASSERT_TRUE(run.s().op.converged);
  EXPECT_EQ(run.output().find("caf\xE9"), std::string::npos);
  EXPECT_NE(run.output().find("caf" + kReplacement), std::string::npos);
  EXPECT_TRUE(isValidUtf8(run.output()));
  // The restart file's first line: a blank and the 32-byte name field.
  const auto lines = testing::splitLines(dir.readFile("first.rst"));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], " caf" + kReplacement + std::string(26, ' '));
}

struct NameCase {
  const char *name;
  std::string typed;
  std::string kept;  // the name field as saved, without its blanks
};
DRAVIK_PRINT_CASE_NAME(NameCase)

class NonAsciiCaseNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(NonAsciiCaseNames, WholeCharactersAreSavedAndLoadSaveGivesTheSameFile) {
  ScratchDir dir;
  const ProgramRun first(testing::exampleText("propeller.arbi") + "OPER\nNAME\n" +
                         GetParam().typed + "\nADVA\n0.2\n\nSAVE\nfirst.rst\nQUIT\n");
  ASSERT_TRUE(first.s().op.converged);
  const std::string a = dir.readFile("first.rst");
  const std::string line = testing::splitLines(a)[0];
  EXPECT_EQ(line.size(), 33u);
  EXPECT_EQ(line.substr(1, line.find_last_not_of(' ')), GetParam().kept);
  const ProgramRun second("LOAD\nfirst.rst\nSAVE\nsecond.rst\nQUIT\n");
  ASSERT_TRUE(second.s().op.converged);
  EXPECT_EQ(dir.readFile("second.rst"), a);
}

std::string repeated(const std::string &s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Names, NonAsciiCaseNames,
    ::testing::Values(
        NameCase{"Latin1", "h\xE9lice", "h" + kReplacement + "lice"},
        // 31 letters and a two-byte letter that the 32-byte field would cut.
        NameCase{"LetterCutByTheField", std::string(31, 'a') + "\xC3\xA9", std::string(31, 'a')},
        NameCase{"SixteenTwoByteLetters", repeated("\xC3\xA9", 20), repeated("\xC3\xA9", 16)},
        // Each latin-1 byte becomes three: ten of them fill 30 bytes.
        NameCase{"ThirtyTwoLatin1Bytes", std::string(32, '\xE9'), repeated(kReplacement, 10)}),
    testing::caseName<NameCase>);

}  // namespace
}  // namespace dravik
