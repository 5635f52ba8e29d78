// Carriage control on the console; records and lines in text files.
#include "text/console.h"

#include <filesystem>
#include <ios>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <system_error>

#include "text/utf8.h"

namespace dravik {

void Console::send(const std::string &text) {
  // What is shown is UTF-8 whatever bytes a name or a typed word held.
  if (editor_ == nullptr) {
    out_ << validUtf8(text);
    return;
  }
  // Everything up to the last line end goes out; the rest is the start of a
  // prompt line, which the editor shows itself.
  held_ += validUtf8(text);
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
  std::string why;
  const LineRead r = readBoundedLine(in_, line, &why);
  if (r == LineRead::Error) {
    // The input cannot be read any further: the run ends as at its end,
    // and the failure is kept for the exit status.
    noteFailure("cannot read the input" + (why.empty() ? std::string() : ": " + why));
    return false;
  }
  if (r == LineRead::End) return false;
  if (r == LineRead::TooLong) {
    skipRestOfLine(in_);
    if (in_.bad()) noteFailure("cannot read the input");
    if (openLine_) out_ << '\n';
    openLine_ = false;
    out_ << "Input line cut to " << kMaxLineLength << " characters\n";
  }
  if (echo)
    out_ << validUtf8(line) << '\n';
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

void OutFile::emit(const Records &r) {
  const size_t n = r.lines.size();
  for (size_t k = 0; k < n; ++k) {
    f_ << validUtf8(r.lines[k]);
    if (!(k + 1 == n && r.openEnded)) f_ << '\n';
  }
}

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
