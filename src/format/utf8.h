// Text that leaves the program is UTF-8. Names and lines come in as bytes
// (a latin-1 case name in an old restart file, a multi-byte character cut
// by a fixed-width field); these helpers turn any bytes into valid UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dravik {

// True when `text` is well-formed UTF-8 (no stray continuation byte, no
// overlong form, no surrogate, nothing past U+10FFFF, no cut sequence).
bool isValidUtf8(std::string_view text);

// `text` with every ill-formed part replaced by U+FFFD: one replacement
// character per maximal ill-formed subpart, the usual practice of
// decoders. Valid text comes back unchanged.
std::string validUtf8(std::string_view text);

// Length of the longest prefix of valid UTF-8 `text` that holds whole
// characters and at most `maxBytes` bytes.
size_t utf8Boundary(std::string_view text, size_t maxBytes);

// A fixed-width text field (a case name) as stored: the first `width`
// bytes of `raw`, made valid UTF-8 and cut back to whole characters within
// `width` bytes.
std::string utf8Field(std::string_view raw, size_t width);

}  // namespace dravik
