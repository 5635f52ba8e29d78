// Operating-map dump file: writer and reader of its framed records.
#include "io/dump.h"

#include <bit>
#include <cstring>
#include <fstream>

namespace dravik {
namespace {

// Bytes of one record, assembled little-endian whatever the host order.
class Record {
 public:
  // Lowest byte first: 0x01020304 goes out as bytes 04 03 02 01 on any host.
  void put(uint32_t u) {
    for (int b = 0; b < 4; ++b) bytes_.push_back(static_cast<char>((u >> (8 * b)) & 0xffu));
  }
  void put(int32_t v) { put(static_cast<uint32_t>(v)); }
  // The float's bit pattern is stored unchanged, not converted.
  void put(float v) { put(std::bit_cast<uint32_t>(v)); }
  void text(std::string_view t) {
    for (char ch : t) bytes_.push_back(ch);
  }
  // The record with its length before and after it.
  void writeTo(std::ofstream &out) const {
    // The marker is built with the same little-endian put. It is written both before and after the
    // body so that readRecord can check that the two agree.
    Record mark;
    mark.put(static_cast<uint32_t>(bytes_.size()));
    out.write(mark.bytes_.data(), 4);
    out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    out.write(mark.bytes_.data(), 4);
  }

 private:
  std::vector<char> bytes_;
};

uint32_t littleEndian(const unsigned char *p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Reads one framed record; nothing when the file ends or the two length
// markers disagree.
std::optional<std::vector<unsigned char>> readRecord(std::ifstream &in) {
  unsigned char mark[4];
  if (!in.read(reinterpret_cast<char *>(mark), 4)) return std::nullopt;
  const uint32_t len = littleEndian(mark);
  // Limits the allocation to 1 MiB, so a corrupt marker cannot ask for up to 4 GiB.
  if (len > (1u << 20)) return std::nullopt;  // far beyond any map record
  std::vector<unsigned char> body(len);
  // A zero length skips the read: an empty record is just two zero markers.
  if (len > 0 && !in.read(reinterpret_cast<char *>(body.data()), len)) return std::nullopt;
  if (!in.read(reinterpret_cast<char *>(mark), 4) || littleEndian(mark) != len) return std::nullopt;
  return body;
}

// The record as `count` 4-byte words, or nothing if its length differs.
std::optional<std::vector<uint32_t>> words(std::ifstream &in, size_t count) {
  auto r = readRecord(in);
  // The length must match exactly: with count 2 the record must be 8 bytes.
  if (!r || r->size() != 4 * count) return std::nullopt;
  std::vector<uint32_t> w(count);
  for (size_t k = 0; k < count; ++k) w[k] = littleEndian(r->data() + 4 * k);
  return w;
}

std::vector<float> asReals(const std::vector<uint32_t> &w) {
  std::vector<float> v;
  for (uint32_t u : w) v.push_back(std::bit_cast<float>(u));
  return v;
}

std::vector<int32_t> asInts(const std::vector<uint32_t> &w) {
  std::vector<int32_t> v;
  for (uint32_t u : w) v.push_back(static_cast<int32_t>(u));
  return v;
}

}  // namespace

// Record order: title, tip Reynolds and Mach numbers divided by j0, the two counts, then per J the
// first index, last index and J value, then the Cp values, then for efficiency and blade angle one
// record per Cp. readMapDump reads them in this order.
DumpWrite writeMapDump(const std::string &name, const FText<32> &caseName, const MapField &f,
                       float pi) {
  // A NUL byte would cut the name the system sees.
  if (name.empty() || name.find('\0') != std::string::npos) return DumpWrite::NotCreated;
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  if (!out.is_open()) return DumpWrite::NotCreated;
  const int nj = f.jCount;
  const int nc = f.cpCount;
  const float j0 = pi * f.entryAdvance;
  std::vector<Record> recs(7);
  recs[0].text(caseName.view());
  recs[1].put(f.reynoldsTip / j0);
  recs[1].put(f.machTip / j0);
  recs[2].put(nj);
  recs[2].put(nc);
  for (int i = 1; i <= nj; ++i) {
    recs[3].put(f.firstIndex(i));
    recs[4].put(f.lastIndex(i));
    recs[5].put(f.jValue(i));
  }
  for (int k = 1; k <= nc; ++k) recs[6].put(f.cpValue(k));
  for (const Record &r : recs) r.writeTo(out);
  // This writes 2·nc records of nj floats each: all the efficiency rows first, then the
  // blade-angle rows.
  for (const auto *field : {&f.efficiency, &f.bladeAngle})
    for (int k = 1; k <= nc; ++k) {
      Record r;
      for (int i = 1; i <= nj; ++i) r.put((*field)(i, k));
      r.writeTo(out);
    }
  out.close();
  // close flushes the stream, so a failed write of any record shows up here as fail and gives
  // Incomplete.
  return out.fail() ? DumpWrite::Incomplete : DumpWrite::Written;
}

std::optional<MapDump> readMapDump(const std::string &name) {
  if (name.find('\0') != std::string::npos) return std::nullopt;
  std::ifstream in(name, std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  MapDump d;
  const auto title = readRecord(in);
  // The title must be exactly 32 bytes, the width of the FText<32> case name.
  if (!title || title->size() != 32) return std::nullopt;
  d.caseName.assign(title->begin(), title->end());
  const auto tip = words(in, 2);
  const auto counts = words(in, 2);
  if (!tip || !counts) return std::nullopt;
  d.reynoldsPerJ = std::bit_cast<float>((*tip)[0]);
  d.machPerJ = std::bit_cast<float>((*tip)[1]);
  d.jCount = static_cast<int32_t>((*counts)[0]);
  d.cpCount = static_cast<int32_t>((*counts)[1]);
  // Both counts are bounded before they are used as sizes, so a negative or oversized count ends
  // the read instead of sizing the vectors.
  if (d.jCount < 0 || d.jCount > MAPJX || d.cpCount < 0 || d.cpCount > MAPCX) return std::nullopt;
  const auto nj = static_cast<size_t>(d.jCount);
  const auto nc = static_cast<size_t>(d.cpCount);
  const auto first = words(in, nj);
  const auto last = words(in, nj);
  const auto jv = words(in, nj);
  const auto cv = words(in, nc);
  if (!first || !last || !jv || !cv) return std::nullopt;
  d.firstIndex = asInts(*first);
  d.lastIndex = asInts(*last);
  d.jValue = asReals(*jv);
  d.cpValue = asReals(*cv);
  // Each row read becomes one Cp entry of nj values, so each table is indexed [k][i] from zero;
  // any row of the wrong length ends the read.
  for (auto *field : {&d.efficiency, &d.bladeAngle})
    for (size_t k = 0; k < nc; ++k) {
      const auto row = words(in, nj);
      if (!row) return std::nullopt;
      field->push_back(asReals(*row));
    }
  return d;
}

}  // namespace dravik
