// Well-formed UTF-8 and the replacement of what is not.
#include "format/utf8.h"

namespace dravik {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the well-formed sequence at text[at], or 0 when the bytes there
// are ill-formed; `consumed` is then the length of the maximal ill-formed
// subpart (at least 1), the bytes one replacement character stands for.
size_t sequenceAt(std::string_view text, size_t at, size_t &consumed) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(at);
  consumed = 1;
  if (b0 < 0x80) return 1;
  size_t need = 0;                     // continuation bytes after the lead
  unsigned char lo = 0x80, hi = 0xBF;  // range of the first continuation byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    if (b0 == 0xE0) lo = 0xA0;  // no overlong three-byte form
    if (b0 == 0xED) hi = 0x9F;  // no surrogate
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) lo = 0x90;  // no overlong four-byte form
    if (b0 == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;  // a continuation byte on its own, C0, C1 or F5..FF
  }
  for (size_t k = 1; k <= need; ++k) {
    if (at + k >= text.size()) return 0;
    const unsigned char b = byte(at + k);
    const bool ok = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
    if (!ok) return 0;
    consumed = k + 1;
  }
  return need + 1;
}

bool allAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
  if (allAscii(text)) return true;
  size_t at = 0;
  while (at < text.size()) {
    size_t consumed = 0;
    const size_t n = sequenceAt(text, at, consumed);
    if (n == 0) return false;
    at += n;
  }
  return true;
}

std::string validUtf8(std::string_view text) {
  if (allAscii(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    size_t consumed = 0;
    const size_t n = sequenceAt(text, at, consumed);
    if (n == 0) {
      out += kReplacement;
      at += consumed;
    } else {
      out.append(text.substr(at, n));
      at += n;
    }
  }
  return out;
}

size_t utf8Boundary(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  size_t end = maxBytes;
  // Step back over the continuation bytes of a character cut at the limit.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

std::string utf8Field(std::string_view raw, size_t width) {
  std::string text = validUtf8(raw.substr(0, width));
  text.resize(utf8Boundary(text, width));
  return text;
}

}  // namespace dravik
