// Carriage control on the console.
#include "text/console.h"

#include <filesystem>
#include <ios>
#include <istream>
#include <ostream>
#include <streambuf>
#include <string>
#include <system_error>

#include "format/utf8.h"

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

}  // namespace dravik
