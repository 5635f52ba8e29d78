// File names typed at prompts and the output-file prompt.
#pragma once

#include <string>

#include "text/prompts.h"

namespace dravik {

// The name under which a file typed at a prompt is opened. A blank name is
// asked for again on the console ("UNIT n? "), as often as needed, and the
// first word of the answer is taken.
std::string fileNameForOpen(Context &ctx, const FText<32> &typed, int unit);

// Asks for an output file name into `outputFileName` and creates the file on
// `file`; then reports "New disk file created.". A file that cannot be
// created (a folder, a read-only place, a bad path) is reported by name and
// false comes back: the caller returns to its menu. The name is not asked
// again, so a script's next line is never taken for a file name.
bool OPENOUT(Context &ctx, int unit, OutFile &file);

// Closes a file opened by OPENOUT; when anything could not be written, says
// so with the file's name.
void CLOSEOUT(Context &ctx, OutFile &file);

}  // namespace dravik
