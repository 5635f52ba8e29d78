// Records written and lines read: the writer that formatted records go to,
// and the text files that the program writes and reads record by record.
#pragma once

#include <cstddef>
#include <fstream>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>

#include "format/format.h"

namespace dravik {

// Something formatted records can be written to.
class RecordWriter {
 public:
  virtual ~RecordWriter() = default;

  // Formatted write: values are taken by the data descriptors in order.
  void write(std::string_view format, std::initializer_list<FmtValue> values = {}) {
    emit(formatRecords(format, values.begin(), values.size()));
  }
  void write(std::string_view format, const FmtList &values) {
    emit(formatRecords(format, values.data(), values.size()));
  }
  // List-directed write of one record.
  void list(std::initializer_list<FmtValue> values) {
    Records r;
    r.lines.push_back(listRecord(values.begin(), values.size()));
    emit(r);
  }
  void list(const FmtList &values) {
    Records r;
    r.lines.push_back(listRecord(values.data(), values.size()));
    emit(r);
  }

 protected:
  virtual void emit(const Records &r) = 0;
};

// Longest line the program takes from the console or a file. Anything
// longer is not a line a person typed or a rotor file holds; the cap keeps a
// stream without line ends (a device, a binary file) from growing memory.
inline constexpr size_t kMaxLineLength = 65536;

enum class LineRead { Ok, End, TooLong, Error };

// Reads one line, without its line end (and without a trailing CR), into
// `line`. A last line without a line end counts as a line; at the end of
// the input `line` is empty and End is returned. A line longer than
// kMaxLineLength stops after its first kMaxLineLength characters with
// TooLong; the rest of it stays unread. A read that fails (a directory, a
// closed descriptor, a device error) gives Error, with the system's reason
// in `why` when it is given, and leaves the stream bad: every later read
// gives End.
LineRead readBoundedLine(std::istream &in, std::string &line, std::string *why = nullptr);

// Skips the rest of the current line (after a TooLong read).
void skipRestOfLine(std::istream &in);

// A name that no file can have: empty, or holding a NUL byte (the system
// would take only the part before it).
bool unusableFileName(const std::string &name);

// A text file written record by record. Text that is not valid UTF-8 is
// written with replacement characters.
class OutFile : public RecordWriter {
 public:
  // Creates or replaces the file; false for an unusable name.
  bool open(const std::string &name);
  bool isOpen() const { return f_.is_open(); }
  // Closes the file; false if anything failed to be written.
  bool close();

 protected:
  void emit(const Records &r) override;

 private:
  std::ofstream f_;
};

// The text a file written record by record would hold, kept in a string:
// a report or file handed over without touching the disk.
class TextImage : public RecordWriter {
 public:
  std::string text;

 protected:
  void emit(const Records &r) override;
};

// A text file read line by line.
class InFile : public LineSource {
 public:
  // False when the file cannot be opened, is a directory, or the name is
  // unusable.
  bool open(const std::string &name);
  // False at the end of the file, for a line past kMaxLineLength and after
  // a read error; after the last two the file gives no more lines
  // (refused() tells them from the end).
  bool nextLine(std::string &line) override;
  bool refused() const override { return refused_; }
  void close() { f_.close(); }

 private:
  std::ifstream f_;
  bool refused_ = false;
};
}  // namespace dravik
