// Carriage control on the console; records and lines in text files.
#include "text/console.h"

#include <istream>
#include <ostream>
#include <streambuf>
#include <string>

namespace dravik {

void Console::send(const std::string &text) {
  if (editor_ == nullptr) {
    out_ << text;
    return;
  }
  // Everything up to the last line end goes out; the rest is the start of a
  // prompt line, which the editor shows itself.
  held_ += text;
  const size_t end = held_.rfind('\n');
  if (end == std::string::npos) return;
  out_.write(held_.data(), static_cast<std::streamsize>(end + 1));
  held_.erase(0, end + 1);
}

void Console::emit(const Records &r) {
  const size_t n = r.lines.size();
  std::string text;
  for (size_t k = 0; k < n; ++k) {
    const std::string &rec = r.lines[k];
    const bool last = k + 1 == n;
    std::string_view body = rec.empty() ? std::string_view() : std::string_view(rec).substr(1);
    if (!openLine_) {
      const char cc = rec.empty() ? ' ' : rec[0];
      if (cc == '0')
        text += '\n';
      else if (cc == '1')
        text += '\f';
    }
    // After a record left open by `$` the next one continues on the line;
    // its control character is not shown either.
    text += body;
    if (last && r.openEnded) {
      openLine_ = true;
    } else {
      text += '\n';
      openLine_ = false;
    }
  }
  send(text);
}

void Console::plainLine(std::string_view text) {
  std::string line = openLine_ ? "\n" : "";
  line += text;
  line += '\n';
  send(line);
  openLine_ = false;
}

void Console::finish() {
  if (openLine_) send("\n");
  openLine_ = false;
  out_.flush();
}

bool Console::nextLine(std::string &line) {
  if (editor_ != nullptr) {
    // The editor shows the held prompt and echoes the typed line end.
    std::string prompt;
    prompt.swap(held_);
    out_.flush();
    if (!editor_->readLine(prompt, line)) return false;  // the editor showed the prompt
    openLine_ = false;
    return true;
  }
  out_.flush();
  const LineRead r = readBoundedLine(in_, line);
  if (r == LineRead::End) return false;
  if (r == LineRead::TooLong) {
    skipRestOfLine(in_);
    if (openLine_) out_ << '\n';
    openLine_ = false;
    out_ << "Input line cut to " << kMaxLineLength << " characters\n";
  }
  if (echo)
    out_ << line << '\n';
  else if (openLine_ && endLineAfterRead)
    out_ << '\n';
  openLine_ = false;
  return true;
}

void Console::endOfInput() {
  finish();
  throw ProgramStop{0};
}

std::string Console::readLine() {
  std::string line;
  if (!nextLine(line)) endOfInput();
  return line;
}

bool OutFile::open(const std::string &name) {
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

void OutFile::emit(const Records &r) {
  const size_t n = r.lines.size();
  for (size_t k = 0; k < n; ++k) {
    f_ << r.lines[k];
    if (!(k + 1 == n && r.openEnded)) f_ << '\n';
  }
}

bool InFile::open(const std::string &name) {
  f_.open(name, std::ios::in);
  return f_.is_open();
}

bool InFile::nextLine(std::string &line) {
  if (tooLong_) return false;
  const LineRead r = readBoundedLine(f_, line);
  if (r == LineRead::TooLong) tooLong_ = true;
  return r == LineRead::Ok;
}

LineRead readBoundedLine(std::istream &in, std::string &line) {
  // std::getline leaves the string untouched when the stream is already at
  // its end, so the line is emptied here and the characters are taken one
  // by one: what comes back is always what was read now.
  line.clear();
  if (!in.good()) return LineRead::End;
  std::streambuf *buf = in.rdbuf();
  bool any = false;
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
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any ? LineRead::Ok : LineRead::End;
}

void skipRestOfLine(std::istream &in) {
  std::streambuf *buf = in.rdbuf();
  for (;;) {
    const int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      return;
    }
    if (c == '\n') return;
  }
}

}  // namespace dravik
