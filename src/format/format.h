// Edit-descriptor formats and list-directed text.
//
// A format such as "(1X,I2,F7.3,3F6.3)" is interpreted at run time and turns
// an ordered list of values into records (text lines). The first character of
// a record is its carriage-control character; the console strips it, files
// keep it. List-directed writing makes one free-form record; list-directed
// reading takes numbers and logicals from a stream of lines.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace dravik {

// One value handed to a formatted write.
struct FmtValue {
  enum class Kind { Int, Real, Text };
  Kind kind;
  int32_t i = 0;
  float r = 0.0f;
  std::string t;

  FmtValue(int32_t v) : kind(Kind::Int), i(v) {}
  FmtValue(float v) : kind(Kind::Real), r(v) {}
  FmtValue(const char *s) : kind(Kind::Text), t(s) {}
  FmtValue(std::string_view s) : kind(Kind::Text), t(s) {}
  FmtValue(const std::string &s) : kind(Kind::Text), t(s) {}
  FmtValue(char c) : kind(Kind::Text), t(1, c) {}
  // The program computes in single precision: a double here is a mistake.
  FmtValue(double) = delete;
};

using FmtList = std::vector<FmtValue>;

// The records one formatted write produces. `openEnded` is true when the
// format ended in `$` (or `\`): the last record stays open on its line.
struct Records {
  std::vector<std::string> lines;
  bool openEnded = false;
};

// Formats `values` with `format`. A malformed format is a programming error
// and aborts with a message naming the format.
Records formatRecords(std::string_view format, const FmtValue *values, size_t count);

// Single edit descriptors, exposed for the report code and for tests.
std::string editI(int32_t v, int w);
std::string editF(float v, int w, int d);
std::string editE(float v, int w, int d);
std::string editA(std::string_view s, int w);

// One list-directed record: a leading blank, then the items separated by
// blanks; reals carry 7 significant digits.
std::string listRecord(const FmtValue *values, size_t count);
std::string listReal(float v);

// Source of input lines for list-directed and formatted reads.
class LineSource {
 public:
  virtual ~LineSource() = default;
  // Next line without its line end; false at the end of the input.
  virtual bool nextLine(std::string &line) = 0;
  // True when the last false from nextLine was a refusal (a line past the
  // length cap) rather than the end of the input.
  virtual bool refused() const { return false; }
};

// One variable of a list-directed read.
struct ListVar {
  enum class Kind { Int, Real, Logical };
  Kind kind;
  void *p;
  ListVar(int32_t &v) : kind(Kind::Int), p(&v) {}
  ListVar(float &v) : kind(Kind::Real), p(&v) {}
  ListVar(bool &v) : kind(Kind::Logical), p(&v) {}
};

enum class ReadStatus { Ok, Error, End };

// List-directed read of `vars` from `src`. Values are separated by blanks,
// commas or line ends; empty lines supply nothing; a slash ends the read and
// leaves the remaining variables unchanged; a null value (empty between two
// commas) leaves its variable unchanged; after the last variable the rest of
// the line is discarded. Variables read before an error keep their new values.
// Input that ends after some but not all of the variables were read is a
// record cut short: an Error, not the end (a missing value is never filled
// from anywhere else). Input that ends before the first value is the End; a
// source that refuses a line gives an Error.
ReadStatus readList(LineSource &src, std::initializer_list<ListVar> vars);

// Conversions used by the list-directed reader; false when `tok` is not a
// number (or logical) of that kind.
bool parseInt(std::string_view tok, int32_t &v);
bool parseReal(std::string_view tok, float &v);
bool parseLogical(std::string_view tok, bool &v);

// The first w characters of a line read with "(Aw)", padded with blanks.
std::string readField(std::string_view line, int w);

}  // namespace dravik
