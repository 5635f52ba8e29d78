// Run-time interpreter of edit-descriptor formats, list-directed writing and
// list-directed reading.
#include "format/format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "format/exact_decimal.h"

namespace dravik {

namespace {

// ---- Exact decimal rounding in integer arithmetic ----
//
// A finite float is |v| = m 2^e exactly, with an integer significand m below
// 2^24 and -149 <= e <= 104. Scaling by 10^q = 5^q 2^q keeps it a ratio of
// integers, so round(|v| 10^q) (halves away from zero) and the test for a tie
// are exact integer operations: a product m 5^q of at most three 64-bit words
// for q >= 0, one 128-bit division for q < 0. That holds every F field with
// up to 27 decimals and every E field with up to 19 digits, over the whole
// float range; wider counts use the decimal expansion of ExactDecimal.

// Unsigned 128-bit integers, a compiler extension of GCC and Clang.
__extension__ typedef unsigned __int128 Wide;

constexpr int kMaxPow5 = 27;  // 5^27 < 2^63
constexpr int kMaxFixedDecimals = 27;
constexpr int kMaxMantissaDigits = 19;

constexpr std::array<uint64_t, kMaxPow5 + 1> kPow5 = [] {
  std::array<uint64_t, kMaxPow5 + 1> p{};
  p[0] = 1;
  for (size_t k = 1; k < p.size(); ++k) p[k] = p[k - 1] * 5;
  return p;
}();

constexpr std::array<uint64_t, 20> kPow10 = [] {
  std::array<uint64_t, 20> p{};
  p[0] = 1;
  for (size_t k = 1; k < p.size(); ++k) p[k] = p[k - 1] * 10;
  return p;
}();

// Significand and exponent of a finite |v| = m 2^e, with the trailing zero
// bits of m moved into e.
struct Binary {
  uint64_t m;
  int e;
};

Binary binaryOf(float v) {
  const uint32_t bits = std::bit_cast<uint32_t>(v);
  const uint32_t frac = bits & 0x7fffffu;
  const int biased = static_cast<int>((bits >> 23) & 0xffu);
  Binary b{biased ? (frac | 0x800000u) : frac, biased ? biased - 150 : -149};
  if (b.m != 0) {
    const int tz = std::countr_zero(b.m);
    b.m >>= tz;
    b.e += tz;
  }
  return b;
}

// floor(m 2^e 10^q) into `t`, and whether the rest is at least one half into
// `up`. Exact for -54 <= q <= 71 whenever the floor is below 2^128; false
// otherwise.
bool scaledDecimal(Binary b, int q, Wide &t, bool &up) {
  if (q >= 0) {
    if (q > 71) return false;
    // N = m 5^q in three words, least significant first (m 5^71 < 2^189).
    uint64_t n[3] = {b.m, 0, 0};
    for (int left = q; left > 0; left -= kMaxPow5) {
      const uint64_t f = kPow5[static_cast<size_t>(std::min(left, kMaxPow5))];
      uint64_t carry = 0;
      for (uint64_t &word : n) {
        const Wide p = static_cast<Wide>(word) * f + carry;
        word = static_cast<uint64_t>(p);
        carry = static_cast<uint64_t>(p >> 64);
      }
    }
    // |v| 10^q = N 2^s
    const int s = b.e + q;
    if (s >= 0) {
      const Wide x = (static_cast<Wide>(n[1]) << 64) | n[0];
      if (n[2] != 0 || s >= 128 || (s > 0 && (x >> (128 - s)) != 0)) return false;
      t = x << s;
      up = false;
      return true;
    }
    // N 2^-r: the words of N shifted right by r bits, and bit r - 1.
    const int r = -s;
    const int word = r / 64, bit = r % 64;
    uint64_t out[3] = {0, 0, 0};
    for (int i = 0; i + word < 3; ++i) {
      out[i] = n[i + word] >> bit;
      if (bit != 0 && i + word + 1 < 3) out[i] |= n[i + word + 1] << (64 - bit);
    }
    if (out[2] != 0) return false;
    t = (static_cast<Wide>(out[1]) << 64) | out[0];
    const int half = r - 1;
    up = half < 192 && ((n[half / 64] >> (half % 64)) & 1u) != 0;
    return true;
  }
  // m 2^(e-k) / 5^k with k = -q
  const int k = -q;
  if (k > 2 * kMaxPow5) return false;
  const int k1 = std::min(k, kMaxPow5);
  Wide num = b.m;
  Wide den = static_cast<Wide>(kPow5[static_cast<size_t>(k1)]) * kPow5[static_cast<size_t>(k - k1)];
  const int s = b.e - k;
  if (s >= 0) {
    if (s > 103) return false;  // m 2^103 < 2^127
    num <<= s;
  } else if (-s < 128 && den <= (~Wide{0} >> -s)) {
    den <<= -s;
  } else {
    // den 2^-s >= 2^128 > 2 m: below one half.
    t = 0;
    up = false;
    return true;
  }
  t = num / den;
  const Wide rest = num % den;
  up = rest >= den - rest;
  return true;
}

// Writes the decimal digits of n, at least `minDigits` of them, so that the
// last ends just before `end`; returns the first.
char *putDigits(char *end, Wide n, int minDigits) {
  constexpr uint64_t kChunk = 10000000000000000000u;  // 10^19
  char *p = end;
  while (n > ~uint64_t{0}) {
    uint64_t low = static_cast<uint64_t>(n % kChunk);
    n /= kChunk;
    for (int k = 0; k < 19; ++k, low /= 10) *--p = static_cast<char>('0' + low % 10);
    minDigits -= 19;
  }
  for (uint64_t x = static_cast<uint64_t>(n); x != 0 || minDigits > 0; x /= 10, --minDigits)
    *--p = static_cast<char>('0' + x % 10);
  return p;
}

// Writes the digits of round(|v| 10^d), halves away from zero, at least
// d + 1 of them (d <= kMaxFixedDecimals), so that the last ends just before
// `end`; returns the first (nullptr only if the arithmetic above were short).
char *putFixedDigits(char *end, float v, int d) {
  const Binary b = binaryOf(v);
  if (b.e >= 0) {
    // An integer below 2^128: its digits, then d zeros.
    char *const point = end - d;
    std::fill(point, end, '0');
    return putDigits(point, static_cast<Wide>(b.m) << b.e, 1);
  }
  // |v| < 2^24, so |v| 10^d < 2^114.
  Wide t = 0;
  bool up = false;
  if (!scaledDecimal(b, d, t, up)) return nullptr;
  return putDigits(end, t + (up ? 1u : 0u), d + 1);
}

// Mantissa digits (d of them, d <= kMaxMantissaDigits, or none for d = 0)
// and the exponent e of |v| = 0.D x 10^e, halves away from zero, for a
// nonzero finite v; false only if the arithmetic above were short.
bool roundedMantissa(float v, int d, uint64_t &digits, int &e) {
  const Binary b = binaryOf(v);
  // The decade 10^p <= |v| < 10^(p+1): with 2^ebin <= |v| < 2^(ebin+1), p
  // is floor(ebin log10 2) or the next one up, and the scaled value decides.
  const int ebin = b.e + static_cast<int>(std::bit_width(b.m)) - 1;
  int p = (ebin * 78913) >> 18;  // floor(ebin log10 2) for -149 <= ebin <= 127
  const int shown = d > 0 ? d : 1;
  for (int tries = 0; tries < 3; ++tries) {
    // -40 < shown - 1 - p < 66 over the float range, where the scaling is
    // exact.
    Wide t = 0;
    bool up = false;
    if (!scaledDecimal(b, shown - 1 - p, t, up)) return false;
    if (t < kPow10[static_cast<size_t>(shown - 1)]) {
      --p;
    } else if (t >= kPow10[static_cast<size_t>(shown)]) {
      ++p;
    } else {
      e = p + 1;
      if (d == 0) {
        // No digit to show: only the decade of the leading digit.
        digits = 0;
        return true;
      }
      digits = static_cast<uint64_t>(t) + (up ? 1u : 0u);
      if (digits == kPow10[static_cast<size_t>(d)]) {
        // All nines rounded up: 0.999.. becomes 0.100.. of the next decade.
        digits = kPow10[static_cast<size_t>(d - 1)];
        ++e;
      }
      return true;
    }
  }
  return false;
}

// [first, last) right-justified in w columns; asterisks when it is longer.
std::string justified(const char *first, const char *last, int w) {
  const size_t n = static_cast<size_t>(last - first);
  if (n > static_cast<size_t>(w)) return std::string(static_cast<size_t>(w), '*');
  std::string out(static_cast<size_t>(w), ' ');
  std::copy(first, last, out.end() - static_cast<std::ptrdiff_t>(n));
  return out;
}

// Writes 0.D x 10^e (D the d digits of `mantissa`) as "0.DDDE+xx" from `p`;
// returns the end.
char *putExponentForm(char *p, uint64_t mantissa, int e, int d) {
  *p++ = '0';
  *p++ = '.';
  p += d;
  putDigits(p, mantissa, d);
  *p++ = 'E';
  *p++ = e < 0 ? '-' : '+';
  const int shown = std::abs(e) % 100;
  *p++ = static_cast<char>('0' + shown / 10);
  *p++ = static_cast<char>('0' + shown % 10);
  return p;
}

// ---- Format parsing ----

struct Node {
  enum class Type { Text, Skip, Int, Fixed, Expo, Alpha, Slash, Dollar, Group };
  explicit Node(Type t) : type(t) {}
  Type type;
  int rep = 1;
  int w = 0;  // field width (0 for a bare A); blanks for Skip
  int d = 0;
  std::string text;
  std::vector<Node> kids;
};

[[noreturn]] void badFormat(std::string_view f, const char *why) {
  std::fprintf(stderr, "internal error: format %.*s: %s\n", static_cast<int>(f.size()), f.data(),
               why);
  std::abort();
}

class Parser {
 public:
  explicit Parser(std::string_view f) : f_(f) {}

  std::vector<Node> parseAll() {
    skipBlanks();
    if (!eat('(')) badFormat(f_, "must start with (");
    std::vector<Node> list = parseList();
    skipBlanks();
    if (pos_ != f_.size()) badFormat(f_, "text after closing parenthesis");
    return list;
  }

 private:
  std::string_view f_;
  size_t pos_ = 0;

  void skipBlanks() {
    while (pos_ < f_.size() && f_[pos_] == ' ') ++pos_;
  }
  bool eat(char c) {
    skipBlanks();
    if (pos_ < f_.size() && f_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  int number() {
    skipBlanks();
    int n = 0;
    bool any = false;
    while (pos_ < f_.size() && f_[pos_] >= '0' && f_[pos_] <= '9') {
      n = n * 10 + (f_[pos_] - '0');
      ++pos_;
      any = true;
    }
    return any ? n : -1;
  }

  // Parses items up to and including the closing parenthesis.
  std::vector<Node> parseList() {
    std::vector<Node> list;
    for (;;) {
      skipBlanks();
      if (pos_ >= f_.size()) badFormat(f_, "missing closing parenthesis");
      const char c = f_[pos_];
      if (c == ')') {
        ++pos_;
        return list;
      }
      if (c == ',') {
        ++pos_;
        continue;
      }
      if (c == '/') {
        ++pos_;
        list.push_back(Node(Node::Type::Slash));
        continue;
      }
      if (c == '$' || c == '\\') {
        ++pos_;
        list.push_back(Node(Node::Type::Dollar));
        continue;
      }
      int rep = number();
      const bool counted = rep >= 0;
      if (!counted) rep = 1;
      skipBlanks();
      if (pos_ >= f_.size()) badFormat(f_, "format ends inside an item");
      const char k = f_[pos_++];
      Node n(Node::Type::Text);
      n.rep = rep;
      switch (k) {
        case '\'': {
          n.type = Node::Type::Text;
          for (;;) {
            const size_t q = f_.find('\'', pos_);
            if (q == std::string_view::npos) badFormat(f_, "unterminated text");
            n.text.append(f_.substr(pos_, q - pos_));
            pos_ = q + 1;
            if (pos_ < f_.size() && f_[pos_] == '\'') {
              n.text += '\'';  // doubled apostrophe
              ++pos_;
            } else {
              break;
            }
          }
          break;
        }
        case '(':
          n.type = Node::Type::Group;
          n.kids = parseList();
          break;
        case 'X':
        case 'x':
          n.type = Node::Type::Skip;
          n.w = rep;
          n.rep = 1;
          break;
        case 'I':
        case 'i':
          n.type = Node::Type::Int;
          n.w = number();
          if (n.w <= 0) badFormat(f_, "I needs a width");
          break;
        case 'F':
        case 'f':
        case 'E':
        case 'e':
          n.type = (k == 'F' || k == 'f') ? Node::Type::Fixed : Node::Type::Expo;
          n.w = number();
          if (n.w <= 0 || !eat('.')) badFormat(f_, "F/E need w.d");
          n.d = number();
          if (n.d < 0) badFormat(f_, "F/E need w.d");
          break;
        case 'A':
        case 'a': {
          n.type = Node::Type::Alpha;
          const size_t save = pos_;
          const int w = number();
          if (w < 0) pos_ = save;
          n.w = w < 0 ? 0 : w;
          break;
        }
        default:
          badFormat(f_, "unknown edit descriptor");
      }
      list.push_back(std::move(n));
    }
  }
};

// ---- Format execution ----

class Runner {
 public:
  Runner(const FmtValue *v, size_t n) : vals_(v), count_(n) {}

  Records run(const std::vector<Node> &top) {
    size_t start = 0;
    size_t lastGroup = top.size();
    for (size_t k = 0; k < top.size(); ++k)
      if (top[k].type == Node::Type::Group) lastGroup = k;
    bool stopped = false;
    for (;;) {
      const size_t before = next_;
      stopped = !runList(top, start);
      if (stopped || next_ >= count_ || next_ == before) break;
      endRecord();  // reversion: values remain after the closing parenthesis
      start = lastGroup < top.size() ? lastGroup : 0;
    }
    // The record in progress is ended even when a `/` has just begun it, so
    // a repeated "(/1X,I4,...)" group is followed by an empty line.
    out_.lines.push_back(cur_);
    out_.openEnded = !stopped && dollarLast_;
    return std::move(out_);
  }

 private:
  const FmtValue *vals_;
  size_t count_;
  size_t next_ = 0;
  Records out_;
  std::string cur_;
  int pendingBlanks_ = 0;
  bool dollarLast_ = false;

  void put(const std::string &s) {
    cur_.append(static_cast<size_t>(pendingBlanks_), ' ');
    pendingBlanks_ = 0;
    cur_ += s;
  }
  void endRecord() {
    out_.lines.push_back(cur_);
    cur_.clear();
    pendingBlanks_ = 0;
  }

  // Returns false when a data descriptor found the value list exhausted.
  bool runList(const std::vector<Node> &list, size_t from) {
    for (size_t k = from; k < list.size(); ++k) {
      const Node &n = list[k];
      dollarLast_ = n.type == Node::Type::Dollar;
      for (int r = 0; r < n.rep; ++r) {
        switch (n.type) {
          case Node::Type::Text:
            put(n.text);
            break;
          case Node::Type::Skip:
            pendingBlanks_ += n.w;
            break;
          case Node::Type::Slash:
            endRecord();
            break;
          case Node::Type::Dollar:
            break;
          case Node::Type::Group:
            if (!runList(n.kids, 0)) return false;
            break;
          default:
            if (next_ >= count_) return false;
            put(edit(n, vals_[next_++]));
        }
      }
    }
    return true;
  }

  static std::string edit(const Node &n, const FmtValue &v) {
    switch (n.type) {
      case Node::Type::Int:
        if (v.kind == FmtValue::Kind::Int) return editI(v.i, n.w);
        return fieldStars(n.w);
      case Node::Type::Fixed:
        if (v.kind == FmtValue::Kind::Real) return editF(v.r, n.w, n.d);
        if (v.kind == FmtValue::Kind::Int) return editF(static_cast<float>(v.i), n.w, n.d);
        return fieldStars(n.w);
      case Node::Type::Expo:
        if (v.kind == FmtValue::Kind::Real) return editE(v.r, n.w, n.d);
        return fieldStars(n.w);
      default:
        if (v.kind != FmtValue::Kind::Text) return fieldStars(n.w > 0 ? n.w : 1);
        return n.w > 0 ? editA(v.t, n.w) : v.t;
    }
  }
};

}  // namespace

std::string editI(int32_t v, int w) {
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return justified(buf, res.ptr, w);
}

std::string editF(float v, int w, int d) {
  if (!std::isfinite(v)) return nonFiniteField(v, w);
  char digits[72];
  char *const digitsEnd = digits + sizeof digits;
  const char *const digitsFirst =
      d <= kMaxFixedDecimals ? putFixedDigits(digitsEnd, v, d) : nullptr;
  if (digitsFirst == nullptr) return ExactDecimal(v).editF(w, d);
  const char *const point = digitsEnd - d;  // the decimals start here
  const bool negative = v < 0.0f;
  char field[80];
  char *p = field;
  if (negative) *p++ = '-';
  // A value below one keeps its zero before the point only when the field
  // has room for it (always with no decimals).
  const bool belowOne = point - digitsFirst == 1 && *digitsFirst == '0';
  const auto withZero = (negative ? 1 : 0) + 2 + d;
  if (!(belowOne && d > 0 && withZero > w)) p = std::copy(digitsFirst, point, p);
  *p++ = '.';
  p = std::copy(point, static_cast<const char *>(digitsEnd), p);
  return justified(field, p, w);
}

std::string editE(float v, int w, int d) {
  if (!std::isfinite(v)) return nonFiniteField(v, w);
  uint64_t mantissa = 0;
  int e = 0;
  if (d > kMaxMantissaDigits || (v != 0.0f && !roundedMantissa(v, d, mantissa, e)))
    return ExactDecimal(v).editE(w, d);
  const bool negative = v < 0.0f;
  char field[48];
  char *p = field;
  if (negative) *p++ = '-';
  p = putExponentForm(p, mantissa, e, d);
  if (p - field <= w) return justified(field, p, w);
  // No room for the zero before the point: a minus sign moves into its place.
  if (negative) field[1] = '-';
  return justified(field + 1, p, w);
}

std::string editA(std::string_view s, int w) {
  if (static_cast<int>(s.size()) >= w) return std::string(s.substr(0, static_cast<size_t>(w)));
  return std::string(static_cast<size_t>(w) - s.size(), ' ') + std::string(s);
}

Records formatRecords(std::string_view format, const FmtValue *values, size_t count) {
  Parser p(format);
  const std::vector<Node> top = p.parseAll();
  Runner r(values, count);
  return r.run(top);
}

std::string listReal(float v) {
  if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity");
  const float a = std::fabs(v);
  if (a == 0.0f) return "0.000000";
  const bool negative = v < 0.0f;
  char field[48];
  char *p = field;
  if (negative) *p++ = '-';
  if (a >= 0.1f && a < 1.0e7f) {
    // Fixed point with seven significant digits.
    int intDigits = 0;
    for (float t = a; t >= 1.0f && intDigits < 8; t /= 10.0f) ++intDigits;
    const int d = 7 - intDigits;
    char digits[72];
    char *const digitsEnd = digits + sizeof digits;
    const char *const digitsFirst = putFixedDigits(digitsEnd, a, d);
    if (digitsFirst == nullptr) return ExactDecimal(v).listReal();
    const char *const point = digitsEnd - d;
    p = std::copy(digitsFirst, point, p);
    *p++ = '.';
    p = std::copy(point, static_cast<const char *>(digitsEnd), p);
    return std::string(field, p);
  }
  // Exponent form, as E15.7 of |v| without its leading blanks, after the sign.
  uint64_t mantissa = 0;
  int e = 0;
  if (!roundedMantissa(a, 7, mantissa, e)) return ExactDecimal(v).listReal();
  p = putExponentForm(p, mantissa, e, 7);
  return std::string(field, p);
}

std::string listRecord(const FmtValue *values, size_t count) {
  std::string rec = " ";
  for (size_t k = 0; k < count; ++k) {
    if (k > 0) rec += ' ';
    const FmtValue &v = values[k];
    switch (v.kind) {
      case FmtValue::Kind::Int:
        rec += std::to_string(v.i);
        break;
      case FmtValue::Kind::Real:
        rec += listReal(v.r);
        break;
      case FmtValue::Kind::Text:
        rec += v.t;
        break;
    }
  }
  // A record of blanks only (a list-directed write of " ") is an empty line.
  if (rec.find_first_not_of(' ') == std::string::npos) return " ";
  return rec;
}

bool parseInt(std::string_view tok, int32_t &v) {
  size_t k = 0;
  bool neg = false;
  if (k < tok.size() && (tok[k] == '+' || tok[k] == '-')) neg = tok[k++] == '-';
  if (k >= tok.size()) return false;
  int64_t n = 0;
  for (; k < tok.size(); ++k) {
    if (tok[k] < '0' || tok[k] > '9') return false;
    n = n * 10 + (tok[k] - '0');
    if (n > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1) return false;
  }
  if (neg) n = -n;
  if (n > std::numeric_limits<int32_t>::max() || n < std::numeric_limits<int32_t>::min())
    return false;
  v = static_cast<int32_t>(n);
  return true;
}

bool parseReal(std::string_view tok, float &v) {
  // Accepted: [sign] digits [. [digits]] | [sign] . digits, then optionally
  // an exponent letter E, D or Q with a signed integer, or just a signed integer.
  size_t k = 0;
  std::string norm;
  if (k < tok.size() && (tok[k] == '+' || tok[k] == '-')) {
    if (tok[k] == '-') norm += '-';
    ++k;
  }
  size_t mantDigits = 0;
  while (k < tok.size() && tok[k] >= '0' && tok[k] <= '9') {
    norm += tok[k++];
    ++mantDigits;
  }
  if (k < tok.size() && tok[k] == '.') {
    norm += tok[k++];
    while (k < tok.size() && tok[k] >= '0' && tok[k] <= '9') {
      norm += tok[k++];
      ++mantDigits;
    }
  }
  if (mantDigits == 0) return false;
  if (k < tok.size()) {
    const char c = tok[k];
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == 'q' || c == 'Q')
      ++k;
    else if (c != '+' && c != '-')
      return false;
    norm += 'e';
    if (k < tok.size() && (tok[k] == '+' || tok[k] == '-')) norm += tok[k++];
    size_t expDigits = 0;
    while (k < tok.size() && tok[k] >= '0' && tok[k] <= '9') {
      norm += tok[k++];
      ++expDigits;
    }
    if (expDigits == 0 || k != tok.size()) return false;
  }
  float out = 0.0f;
  const char *b = norm.data();
  const char *e = b + norm.size();
  auto res = std::from_chars(b, e, out, std::chars_format::general);
  if (res.ec != std::errc() || res.ptr != e || !std::isfinite(out)) return false;
  v = out;
  return true;
}

bool parseLogical(std::string_view tok, bool &v) {
  size_t k = 0;
  if (k < tok.size() && tok[k] == '.') ++k;
  if (k >= tok.size()) return false;
  const char c = tok[k];
  if (c == 'T' || c == 't') {
    v = true;
    return true;
  }
  if (c == 'F' || c == 'f') {
    v = false;
    return true;
  }
  return false;
}

ReadStatus readList(LineSource &src, std::initializer_list<ListVar> vars) {
  const ListVar *var = vars.begin();
  const size_t n = vars.size();
  size_t v = 0;
  std::string line;
  size_t pos = 0;
  bool haveLine = false;
  bool afterValue = false;  // a value was read and its separator not yet seen
  while (v < n) {
    if (!haveLine || pos >= line.size()) {
      if (!src.nextLine(line)) {
        if (src.refused() || v > 0) return ReadStatus::Error;
        return ReadStatus::End;
      }
      haveLine = true;
      pos = 0;
      continue;
    }
    const char c = line[pos];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++pos;
      continue;
    }
    if (c == ',') {
      ++pos;
      if (afterValue)
        afterValue = false;
      else
        ++v;  // null value: the variable keeps its value
      continue;
    }
    if (c == '/') return ReadStatus::Ok;
    size_t end = pos;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != ',' &&
           line[end] != '/' && line[end] != '\r')
      ++end;
    const std::string_view tok(line.data() + pos, end - pos);
    pos = end;
    const ListVar &lv = var[v];
    bool ok = false;
    switch (lv.kind) {
      case ListVar::Kind::Int:
        ok = parseInt(tok, *static_cast<int32_t *>(lv.p));
        break;
      case ListVar::Kind::Real:
        ok = parseReal(tok, *static_cast<float *>(lv.p));
        break;
      case ListVar::Kind::Logical:
        ok = parseLogical(tok, *static_cast<bool *>(lv.p));
        break;
    }
    if (!ok) return ReadStatus::Error;
    ++v;
    afterValue = true;
  }
  return ReadStatus::Ok;
}

std::string readField(std::string_view line, int w) {
  std::string s(line.substr(0, std::min(line.size(), static_cast<size_t>(w))));
  for (char &c : s)
    if (c == '\r' || c == '\t') c = ' ';
  s.resize(static_cast<size_t>(w), ' ');
  return s;
}

}  // namespace dravik
