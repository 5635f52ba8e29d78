// Records and lines in text files.
#include "format/records.h"

#include <filesystem>
#include <ios>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <system_error>

#include "format/utf8.h"

namespace dravik {

bool unusableFileName(const std::string &name) {
  return name.empty() || name.find('\0') != std::string::npos;
}

bool OutFile::open(const std::string &name) {
  if (unusableFileName(name)) return false;
  f_.open(name, std::ios::out | std::ios::trunc);
  return f_.is_open();
}

bool OutFile::close() {
  if (!f_.is_open()) return true;
  f_.flush();
  const bool ok = f_.good();
  f_.close();
  return ok && !f_.fail();
}

namespace {

// The text a file holds for records `r`: each line repaired to valid UTF-8
// and ended, except the last line of an open-ended record (a prompt).
std::string fileText(const Records &r) {
  std::string text;
  const size_t n = r.lines.size();
  for (size_t k = 0; k < n; ++k) {
    text += validUtf8(r.lines[k]);
    if (!(k + 1 == n && r.openEnded)) text += '\n';
  }
  return text;
}

}  // namespace

void OutFile::emit(const Records &r) { f_ << fileText(r); }

void TextImage::emit(const Records &r) { text += fileText(r); }

bool InFile::open(const std::string &name) {
  if (unusableFileName(name)) return false;
  // A directory opens like a file but every read of it fails.
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) return false;
  f_.open(name, std::ios::in);
  return f_.is_open();
}

bool InFile::nextLine(std::string &line) {
  if (refused_) return false;
  const LineRead r = readBoundedLine(f_, line);
  if (r == LineRead::TooLong || r == LineRead::Error) refused_ = true;
  return r == LineRead::Ok;
}

namespace {

// A read through the stream buffer bypasses the stream's own error
// handling: a failed read throws out of the buffer. It is caught here and
// left as a bad stream with the reason.
LineRead readFailed(std::istream &in, std::string &line, std::string *why,
                    const std::exception &e) {
  line.clear();
  if (why != nullptr) {
    const auto *f = dynamic_cast<const std::ios_base::failure *>(&e);
    *why = f != nullptr ? f->code().message() : e.what();
  }
  in.setstate(std::ios::badbit);
  return LineRead::Error;
}

}  // namespace

LineRead readBoundedLine(std::istream &in, std::string &line, std::string *why) {
  // std::getline leaves the string untouched when the stream is already at
  // its end, so the line is emptied here and the characters are taken one
  // by one: what comes back is always what was read now.
  line.clear();
  if (!in.good()) return LineRead::End;
  std::streambuf *buf = in.rdbuf();
  if (buf == nullptr) return LineRead::End;
  bool any = false;
  try {
    for (;;) {
      const int c = buf->sgetc();
      if (c == std::char_traits<char>::eof()) {
        in.setstate(std::ios::eofbit);
        break;
      }
      if (c == '\n') {
        buf->sbumpc();
        any = true;
        break;
      }
      if (line.size() >= kMaxLineLength) return LineRead::TooLong;
      line.push_back(static_cast<char>(c));
      buf->sbumpc();
      any = true;
    }
  } catch (const std::exception &e) {
    return readFailed(in, line, why, e);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any ? LineRead::Ok : LineRead::End;
}

void skipRestOfLine(std::istream &in) {
  std::streambuf *buf = in.rdbuf();
  if (buf == nullptr) return;
  try {
    for (;;) {
      const int c = buf->sbumpc();
      if (c == std::char_traits<char>::eof()) {
        in.setstate(std::ios::eofbit);
        return;
      }
      if (c == '\n') return;
    }
  } catch (const std::exception &) {
    // The next read of the line finds the stream bad and ends.
    in.setstate(std::ios::badbit);
  }
}

}  // namespace dravik
