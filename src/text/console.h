// Console and text files: where formatted and list-directed records go and
// where typed answers and file lines come from.
//
// Console records follow carriage control: the first character of a record
// is not shown; a blank starts a new line, '0' leaves an empty line first,
// '1' starts a new page. A record written after one that ended in `$`
// continues on the same line. Files keep every character of a record.
#pragma once

#include <cstddef>
#include <fstream>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "format/format.h"
#include "format/records.h"

namespace dravik {

// The one exception used for control flow: a stop of the program. The
// message (if any) has already been printed when it is thrown.
struct ProgramStop {
  int status;  // process exit status: 0 normal end, non-zero fatal stop
};

// Reads typed lines with editing and history (a terminal front end). It
// shows the prompt itself, so that a recalled line is drawn after it.
class LineEditor {
 public:
  virtual ~LineEditor() = default;
  // Next line after showing `prompt`; false at the end of the input.
  virtual bool readLine(const std::string &prompt, std::string &line) = 0;
};

class Console : public RecordWriter, public LineSource {
 public:
  Console(std::istream &in, std::ostream &out) : in_(in), out_(out) {}

  // Next typed line. Output is flushed first, so a prompt is visible. At the
  // end of the input the program stops cleanly (ProgramStop with status 0).
  std::string readLine();
  bool nextLine(std::string &line) override;

  // A line shown as it stands (stop messages).
  void plainLine(std::string_view text);
  // Ends an open line, if any (used before the program ends).
  void finish();
  // The input has run out: ends any open line and stops the program cleanly
  // (ProgramStop with status 0).
  [[noreturn]] void endOfInput();

  // When the input is not a terminal, nobody's Enter key ends the prompt
  // line, so the console ends it itself after each read.
  bool endLineAfterRead = true;
  // Writes each line read after its prompt, so that a transcript of piped
  // input reads like a typed session.
  bool echo = false;

  // Lines are read through `editor` (not owned; null: from the input
  // stream). The text of an open prompt line is then held back and handed
  // to the editor as its prompt.
  void setEditor(LineEditor *editor) { editor_ = editor; }

  // Input or output that failed while the run goes on: a read error on the
  // console input (which then ends as if it had run out), a file or plot
  // page that could not be written completely. The run has told the user
  // on the console where it could; the caller of the whole run reports
  // these again on the error stream and ends with a failure status.
  void noteFailure(std::string what) { failures_.push_back(std::move(what)); }
  const std::vector<std::string> &failures() const { return failures_; }

 protected:
  void emit(const Records &r) override;

 private:
  void send(const std::string &text);

  std::istream &in_;
  std::ostream &out_;
  bool openLine_ = false;  // the cursor stands after text on the current line
  LineEditor *editor_ = nullptr;
  std::string held_;  // open prompt line kept for the editor
  std::vector<std::string> failures_;
};

}  // namespace dravik
