// File names typed at prompts and the output-file prompt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "menus/prompts.h"

namespace dravik {

// The name under which a file typed at a prompt is opened. A blank name is
// asked for again on the console ("UNIT n? "), as often as needed, and the
// first word of the answer is taken. A word longer than FNAMEX characters,
// or a name holding a NUL byte, is refused with a message and nothing comes
// back.
std::optional<std::string> fileNameForOpen(Context &ctx, const FText<FNAMEX> &typed, int unit);

// Asks `prompt` for a file name into `typed` (READNAME) and gives the name
// to open, as fileNameForOpen does. Nothing comes back when the name was
// refused as too long: the caller returns to its menu and touches no file.
std::optional<std::string> askFileName(Context &ctx, std::string_view prompt, FText<FNAMEX> &typed,
                                       int unit);

// A file name as the messages with a 32-column name field show it: padded
// to 32 columns when shorter, whole when longer (never cut).
std::string shownName(const std::string &name);

// Asks for an output file name into `outputFileName` and creates the file on
// `file`; then reports "New disk file created.". A file that cannot be
// created (a folder, a read-only place, a bad path) or a name too long is
// reported and false comes back: the caller returns to its menu. The name
// is not asked again, so a script's next line is never taken for a file
// name.
bool OPENOUT(Context &ctx, int unit, OutFile &file);

// Closes a file opened by OPENOUT; when anything could not be written, says
// so with the file's name.
void CLOSEOUT(Context &ctx, OutFile &file);

}  // namespace dravik
