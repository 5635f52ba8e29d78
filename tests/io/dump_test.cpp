// The operating-map dump file, read back byte by byte: record framing,
// byte order, record order and contents; the reader on good and damaged
// files; a file that cannot be created.
#include "io/dump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/session.h"

namespace dravik {
namespace {

using testing::ScratchDir;

// A small field: 3 J values, 2 Cp values, the second J computed at its
// first Cp only.
MapField sampleField() {
  MapField f;
  f.jCount = 3;
  f.cpCount = 2;
  // J values 0.5, 0.75 and 1.0.
  for (int i = 1; i <= 3; ++i) f.jValue(i) = 0.5f + 0.25f * static_cast<float>(i - 1);
  f.cpValue(1) = 0.04f;
  f.cpValue(2) = 0.08f;
  const int last[] = {2, 1, 2};
  for (int i = 1; i <= 3; ++i) {
    // J 2 starts at index 0 and, with its last index 1, holds only its first Cp entry; the other
    // two J values run over both Cp values.
    f.firstIndex(i) = i == 2 ? 0 : 1;
    f.lastIndex(i) = last[i - 1];
    // Entries past lastIndex are never set, so efficiency(2, 2) and bladeAngle(2, 2) keep the
    // values of a fresh MapField, which the layout test expects to read back as zero.
    for (int k = 1; k <= last[i - 1]; ++k) {
      f.efficiency(i, k) = 0.1f * static_cast<float>(i) + 0.01f * static_cast<float>(k);
      f.bladeAngle(i, k) = 20.0f + static_cast<float>(i) + 0.5f * static_cast<float>(k);
    }
  }
  // These three values reach the file only through record 1, as reynoldsTip and machTip divided by
  // pi times entryAdvance.
  f.entryAdvance = 0.4f;
  f.reynoldsTip = 4.1f;
  f.machTip = 0.22f;
  return f;
}

std::vector<unsigned char> bytesOf(const std::string &path) {
  const std::string t = testing::readText(path);
  return {t.begin(), t.end()};
}

// An independent reader of the framing: little-endian lengths, each record
// between two equal markers.
struct Framed {
  std::vector<std::vector<unsigned char>> records;
  bool wellFramed = true;
  // Walks the bytes from the start: a four-byte length n, n bytes of payload, then the same length
  // again. Leftover bytes too short for a marker, or a trailing length that does not match, clear
  // wellFramed and stop the walk.
  explicit Framed(const std::vector<unsigned char> &b) {
    size_t p = 0;
    // Little-endian assembly: the bytes 20 00 00 00 give 32.
    auto u32 = [&](size_t at) {
      return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
             static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
    };
    while (p < b.size()) {
      if (p + 4 > b.size()) {
        wellFramed = false;
        return;
      }
      const uint32_t n = u32(p);
      // Both the payload and the trailing marker must fit before the end, and the trailing marker
      // must repeat n.
      if (p + 8 + n > b.size() || u32(p + 4 + n) != n) {
        wellFramed = false;
        return;
      }
      records.emplace_back(b.begin() + static_cast<long>(p + 4),
                           b.begin() + static_cast<long>(p + 4 + n));
      // Skips both markers and the payload, so a 32-byte name record moves p by 40.
      p += 8 + n;
    }
  }
};

// Reads word k of a record, taking the highest byte first and shifting it up, so the bytes 03 00
// 00 00 give 3; the record must hold at least 4(k + 1) bytes.
int32_t intAt(const std::vector<unsigned char> &r, size_t k) {
  uint32_t u = 0;
  for (int b = 3; b >= 0; --b) u = u << 8 | r[4 * k + static_cast<size_t>(b)];
  return static_cast<int32_t>(u);
}

// Reinterprets the same four bytes as a float through memcpy, so the result carries exactly the
// bits that were written.
float realAt(const std::vector<unsigned char> &r, size_t k) {
  const uint32_t u = static_cast<uint32_t>(intAt(r, k));
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

TEST(MapDump, RecordsAreFramedLittleEndianInTheirOrder) {
  ScratchDir dir;
  const MapField f = sampleField();
  FText<32> name;
  name.assign("test map");
  const float pi = 3.14159265f;
  ASSERT_EQ(writeMapDump("map.dmp", name, f, pi), DumpWrite::Written);
  const auto bytes = bytesOf("map.dmp");
  // The first marker spelled out: 32 = 0x20 in the lowest byte.
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(bytes[0], 0x20);
  EXPECT_EQ(bytes[1], 0);
  const Framed fr(bytes);
  ASSERT_TRUE(fr.wellFramed);
  // Seven head records (name, scaled tip numbers, counts, first indices, last indices, J values,
  // Cp values), then one efficiency record and one blade-angle record per Cp value.
  ASSERT_EQ(fr.records.size(), 7u + 2u * 2u);

  // The name record holds the name padded with blanks to 32 characters.
  EXPECT_EQ(std::string(fr.records[0].begin(), fr.records[0].end()),
            "test map" + std::string(24, ' '));
  ASSERT_EQ(fr.records[1].size(), 8u);
  // With pi near 3.1416 and entryAdvance 0.4 the divisor is about 1.2566, so the two values are
  // about 3.263 and 0.175.
  EXPECT_FLOAT_EQ(realAt(fr.records[1], 0), 4.1f / (pi * 0.4f));
  EXPECT_FLOAT_EQ(realAt(fr.records[1], 1), 0.22f / (pi * 0.4f));
  ASSERT_EQ(fr.records[2].size(), 8u);
  EXPECT_EQ(intAt(fr.records[2], 0), 3);
  EXPECT_EQ(intAt(fr.records[2], 1), 2);
  for (size_t r = 3; r <= 5; ++r) ASSERT_EQ(fr.records[r].size(), 12u) << r;
  ASSERT_EQ(fr.records[6].size(), 8u);
  for (int i = 1; i <= 3; ++i) {
    const size_t k = static_cast<size_t>(i - 1);
    EXPECT_EQ(intAt(fr.records[3], k), f.firstIndex(i));
    EXPECT_EQ(intAt(fr.records[4], k), f.lastIndex(i));
    EXPECT_EQ(realAt(fr.records[5], k), f.jValue(i));
  }
  EXPECT_EQ(realAt(fr.records[6], 0), 0.04f);
  EXPECT_EQ(realAt(fr.records[6], 1), 0.08f);
  // One efficiency record per Cp over J, then one blade-angle record per Cp;
  // entries never computed are zero.
  for (int k = 1; k <= 2; ++k)
    for (int i = 1; i <= 3; ++i) {
      const size_t ki = static_cast<size_t>(i - 1);
      EXPECT_EQ(realAt(fr.records[6 + static_cast<size_t>(k)], ki), f.efficiency(i, k));
      EXPECT_EQ(realAt(fr.records[8 + static_cast<size_t>(k)], ki), f.bladeAngle(i, k));
    }
  // Record 8 is the efficiency at Cp 2 and record 10 the blade angle at Cp 2; their second word
  // belongs to J 2, which stopped at Cp 1.
  EXPECT_EQ(realAt(fr.records[8], 1), 0.0f);
  EXPECT_EQ(realAt(fr.records[10], 1), 0.0f);
}

TEST(MapDump, ReaderGivesBackWhatWasWritten) {
  ScratchDir dir;
  const MapField f = sampleField();
  FText<32> name;
  name.assign("round trip");
  ASSERT_EQ(writeMapDump("map.dmp", name, f, 3.14159265f), DumpWrite::Written);
  // The reader gives back zero-based arrays, indexed by Cp first and J second, unlike the
  // one-based accessors of MapField.
  const auto d = readMapDump("map.dmp");
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->caseName, std::string(name.view()));
  EXPECT_EQ(d->jCount, 3);
  EXPECT_EQ(d->cpCount, 2);
  for (int i = 1; i <= 3; ++i) {
    const size_t ki = static_cast<size_t>(i - 1);
    EXPECT_EQ(d->firstIndex[ki], f.firstIndex(i));
    EXPECT_EQ(d->lastIndex[ki], f.lastIndex(i));
    EXPECT_EQ(d->jValue[ki], f.jValue(i));
    for (int k = 1; k <= 2; ++k) {
      const size_t kk = static_cast<size_t>(k - 1);
      EXPECT_EQ(d->efficiency[kk][ki], f.efficiency(i, k));
      EXPECT_EQ(d->bladeAngle[kk][ki], f.bladeAngle(i, k));
    }
  }
}

// No J or Cp values are set, so no per-Cp records follow the head, and the reader reports a J
// count of 0.
TEST(MapDump, AnEmptyMapStillHasItsSevenHeadRecords) {
  ScratchDir dir;
  MapField f;
  f.entryAdvance = 0.5f;
  ASSERT_EQ(writeMapDump("empty.dmp", FText<32>(), f, 3.14159265f), DumpWrite::Written);
  const Framed fr(bytesOf("empty.dmp"));
  ASSERT_TRUE(fr.wellFramed);
  EXPECT_EQ(fr.records.size(), 7u);
  const auto d = readMapDump("empty.dmp");
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->jCount, 0);
}

TEST(MapDump, ReaderRefusesDamagedFiles) {
  ScratchDir dir;
  ASSERT_EQ(writeMapDump("map.dmp", FText<32>(), sampleField(), 3.14159265f), DumpWrite::Written);
  std::vector<unsigned char> b = bytesOf("map.dmp");
  auto writeBytes = [&](const std::string &name, const std::vector<unsigned char> &v) {
    dir.writeFile(name, std::string(v.begin(), v.end()));
  };
  // Dropping the last three bytes leaves the final trailing marker incomplete.
  auto cut = b;
  cut.resize(b.size() - 3);
  writeBytes("cut.dmp", cut);
  EXPECT_FALSE(readMapDump("cut.dmp").has_value());
  auto badMarker = b;
  // Offset 36 is the first byte of the name record's trailing marker: 4 bytes of leading marker,
  // then 32 of name. Flipping its low bit turns 32 into 33.
  badMarker[4 + 32] ^= 1;  // the trailing marker of the name record
  writeBytes("marker.dmp", badMarker);
  EXPECT_FALSE(readMapDump("marker.dmp").has_value());
  auto badCount = b;
  // J count of record 3 (after 40 + 16 bytes) set to 72.
  badCount[56 + 4] = 72;
  writeBytes("count.dmp", badCount);
  EXPECT_FALSE(readMapDump("count.dmp").has_value());
  EXPECT_FALSE(readMapDump("missing.dmp").has_value());
}

TEST(MapDump, AFileThatCannotBeCreatedOrFilledIsReported) {
  ScratchDir dir;
  // A directory named "taken" cannot be opened as the dump file.
  std::filesystem::create_directory("taken");
  const auto write = [](const std::string &name) {
    return writeMapDump(name, FText<32>(), sampleField(), 3.14159265f);
  };
  EXPECT_EQ(write("taken"), DumpWrite::NotCreated);
  EXPECT_EQ(write("no_such_dir/map.dmp"), DumpWrite::NotCreated);
  // A NUL byte would have the system create "cut.dmp" instead.
  EXPECT_EQ(write(std::string("cut.dmp\0/elsewhere.dmp", 22)), DumpWrite::NotCreated);
  EXPECT_FALSE(std::filesystem::exists("cut.dmp"));
  // A device that takes no byte: created, but incomplete.
  EXPECT_EQ(write("/dev/full"), DumpWrite::Incomplete);
}

}  // namespace
}  // namespace dravik
