// Run-time interpreter of edit-descriptor formats, list-directed writing and
// list-directed reading.
#include "text/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace dravik {

namespace {

// Decimal digits of |v| rounded to `d` decimals, halves away from zero.
// The float is expanded exactly (every float has a finite decimal form), so
// ties such as 0.125 at two decimals are recognised and rounded up.
std::string roundedFixed(float v, int d) {
  // Widening to double is exact and "%.160f" prints every digit of it. The buffer holds the
  // largest float's 39 integer digits plus 160 decimals. frac[d] exists only for d below 160.
  char buf[256];
  std::snprintf(buf, sizeof buf, "%.160f", std::fabs(static_cast<double>(v)));
  std::string s(buf);
  const size_t dot = s.find('.');
  std::string intPart = s.substr(0, dot);
  std::string frac = s.substr(dot + 1);
  // The expansion is exact, so the single next digit decides the rounding. Example: 0.125 with d=2
  // has frac "125…", and digit '5' rounds up: "012" becomes "013", giving "0.13".
  const bool up = frac[static_cast<size_t>(d)] >= '5';
  std::string digits = intPart + frac.substr(0, static_cast<size_t>(d));
  if (up) {
    // The carry runs left through the nines and may add a digit. Example: 99.96 at d=1 is "999",
    // which becomes "1000", and with nInt=3 the result is "100.0".
    int k = static_cast<int>(digits.size()) - 1;
    while (k >= 0 && digits[static_cast<size_t>(k)] == '9') {
      digits[static_cast<size_t>(k)] = '0';
      --k;
    }
    if (k < 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[static_cast<size_t>(k)];
  }
  const size_t nInt = digits.size() - static_cast<size_t>(d);
  return digits.substr(0, nInt) + "." + digits.substr(nInt);
}

// Mantissa digits (exactly d of them) and exponent e of |v| = 0.D x 10^e,
// rounded halves away from zero. Zero gives all zeros and e = 0.
void roundedMantissa(float v, int d, std::string &digits, int &e) {
  if (v == 0.0f) {
    digits.assign(static_cast<size_t>(d), '0');
    e = 0;
    return;
  }
  char buf[256];
  // "%.120e" gives d.ddd…e±pp. Dropping the dot leaves the digits, and p+1 is the exponent for the
  // 0.D form. Example: 1234.5 with d=3 gives digits "123", e=4, and no rounding since the next
  // digit is '4'. all[d] requires d of at most 120.
  std::snprintf(buf, sizeof buf, "%.120e", std::fabs(static_cast<double>(v)));
  std::string s(buf);
  const size_t epos = s.find('e');
  const int p = std::atoi(s.c_str() + epos + 1);
  std::string all = s.substr(0, 1) + s.substr(2, epos - 2);
  digits = all.substr(0, static_cast<size_t>(d));
  e = p + 1;
  // With no digit to show (Ew.0) there is nothing to round: only the
  // exponent of the leading digit remains.
  if (d > 0 && all[static_cast<size_t>(d)] >= '5') {
    int k = d - 1;
    while (k >= 0 && digits[static_cast<size_t>(k)] == '9') {
      digits[static_cast<size_t>(k)] = '0';
      --k;
    }
    // Example: 9.996 with d=3 gives "999", which the carry makes "000". The first digit becomes
    // '1' and e goes from 1 to 2, so the value reads 0.100E+02.
    if (k < 0) {
      // All nines rounded up: 0.999.. becomes 0.100.. of the next decade.
      digits[0] = '1';
      ++e;
    } else {
      ++digits[static_cast<size_t>(k)];
    }
  }
}

std::string stars(int w) { return std::string(static_cast<size_t>(w), '*'); }

// A string wider than the field is not cut: the whole field shows as asterisks.
std::string rightJustify(const std::string &s, int w) {
  if (static_cast<int>(s.size()) > w) return stars(w);
  return std::string(static_cast<size_t>(w) - s.size(), ' ') + s;
}

// In a field narrower than the word, this also becomes asterisks.
std::string nonFinite(float v, int w) {
  std::string s = std::isnan(v) ? "NaN" : (v < 0 ? "-Inf" : "Inf");
  return rightJustify(s, w);
}

// ---- Format parsing ----

struct Node {
  // For Skip the count before X is the number of blanks, held in w, and rep stays 1. Only Group
  // uses kids.
  enum class Type { Text, Skip, Int, Fixed, Expo, Alpha, Slash, Dollar, Group };
  explicit Node(Type t) : type(t) {}
  Type type;
  int rep = 1;
  int w = 0;  // field width (0 for a bare A); blanks for Skip
  int d = 0;
  std::string text;
  std::vector<Node> kids;
};

// A malformed format is not reported to the caller: the message goes to stderr and the process
// aborts before any record is made.
[[noreturn]] void badFormat(std::string_view f, const char *why) {
  std::fprintf(stderr, "internal error: format %.*s: %s\n", static_cast<int>(f.size()), f.data(),
               why);
  std::abort();
}

class Parser {
 public:
  explicit Parser(std::string_view f) : f_(f) {}

  // The whole string must be one parenthesised list; only blanks may surround it.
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
  // Returns -1 when no digit is present, so an absent count or width is told apart from 0.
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
      // An optional repeat count comes first. For example, "3F7.2" makes one Fixed node with rep
      // 3.
      int rep = number();
      const bool counted = rep >= 0;
      if (!counted) rep = 1;
      skipBlanks();
      if (pos_ >= f_.size()) badFormat(f_, "format ends inside an item");
      const char k = f_[pos_++];
      Node n(Node::Type::Text);
      n.rep = rep;
      switch (k) {
        // A doubled apostrophe inside the quotes stands for one, so 'it''s' gives it's. A count
        // before the text repeats it.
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
          // F and E need a positive width, a dot and a decimal count, as in "F7.3", which gives
          // w=7 and d=3.
          if (n.w <= 0 || !eat('.')) badFormat(f_, "F/E need w.d");
          n.d = number();
          if (n.d < 0) badFormat(f_, "F/E need w.d");
          break;
        case 'A':
        case 'a': {
          n.type = Node::Type::Alpha;
          // A width after A is optional. Bare A leaves w at 0, which prints the text whole.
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

  // When a pass ends with values left, the record ends and scanning restarts at the last top-level
  // group, or at the start if there is none. Example: "(1X,I2,(F7.3))" with 5, 1.0 and 2.0 prints
  // " 5  1.000", then a record holding "  2.000". The loop also stops when a pass used no value,
  // so a format without data descriptors runs once.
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
    // The record stays open only when the last node visited was '$' or '\' and no descriptor ran
    // short of values. Example: "(1X,A\)" with one text leaves the prompt line open.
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

  // Blanks from X appear only when something follows them. Trailing X adds nothing, and endRecord
  // drops any pending blanks.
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
      // A Group sets this false, and then its own nodes overwrite it. The flag therefore tracks
      // the last node entered anywhere in the tree.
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

  // A value of the wrong kind fills the field with asterisks rather than being converted. The one
  // exception is an integer under F, which is edited as a float. A non-text value under bare A
  // gives a single asterisk.
  static std::string edit(const Node &n, const FmtValue &v) {
    switch (n.type) {
      case Node::Type::Int:
        if (v.kind == FmtValue::Kind::Int) return editI(v.i, n.w);
        return stars(n.w);
      case Node::Type::Fixed:
        if (v.kind == FmtValue::Kind::Real) return editF(v.r, n.w, n.d);
        if (v.kind == FmtValue::Kind::Int) return editF(static_cast<float>(v.i), n.w, n.d);
        return stars(n.w);
      case Node::Type::Expo:
        if (v.kind == FmtValue::Kind::Real) return editE(v.r, n.w, n.d);
        return stars(n.w);
      default:
        if (v.kind != FmtValue::Kind::Text) return stars(n.w > 0 ? n.w : 1);
        return n.w > 0 ? editA(v.t, n.w) : v.t;
    }
  }
};

}  // namespace

// The minus sign from to_string counts toward the width. For example, editI(123,2) gives "**".
std::string editI(int32_t v, int w) { return rightJustify(std::to_string(v), w); }

// Rounding works on the magnitude, and the sign is put back afterwards. Example: -0.5 with w=5 and
// d=2 gives "-0.50", while w=4 gives "-.50". With d=0 the leading zero is kept, since "." alone
// would show nothing.
std::string editF(float v, int w, int d) {
  if (!std::isfinite(v)) return nonFinite(v, w);
  std::string s = roundedFixed(v, d);
  const std::string sign = v < 0.0f ? "-" : "";
  if (s.size() > 1 && s[0] == '0' && s[1] == '.') {
    // Leading zero only when the field has room for it.
    std::string full = sign + s;
    if (static_cast<int>(full.size()) <= w || d == 0) return rightJustify(full, w);
    return rightJustify(sign + s.substr(1), w);
  }
  return rightJustify(sign + s, w);
}

// Example: 1234.5 with w=10 and d=3 gives " 0.123E+04". With w=8 the leading zero is dropped,
// giving ".123E+04".
std::string editE(float v, int w, int d) {
  if (!std::isfinite(v)) return nonFinite(v, w);
  std::string digits;
  int e = 0;
  roundedMantissa(v, d, digits, e);
  char ex[16];
  std::snprintf(ex, sizeof ex, "E%c%02d", e < 0 ? '-' : '+', std::abs(e) % 100);
  const std::string sign = v < 0.0f ? "-" : "";
  std::string full = sign + "0." + digits + ex;
  if (static_cast<int>(full.size()) <= w) return rightJustify(full, w);
  return rightJustify(sign + "." + digits + ex, w);
}

// Longer text keeps its leftmost w characters, and shorter text is padded on the left. For
// example, "ab" with w=4 gives "  ab".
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

// Magnitudes from 0.1 up to 1e7 get seven significant digits. For example, 123.456 has 3 integer
// digits, so it gets 4 decimals: "123.4560". Others use E15.7 on the magnitude with its blanks
// stripped, so 0.001 gives "0.1000000E-02". Zero, including -0.0, gives "0.000000".
std::string listReal(float v) {
  if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity");
  const float a = std::fabs(v);
  const std::string sign = v < 0.0f ? "-" : "";
  if (a == 0.0f) return "0.000000";
  if (a >= 0.1f && a < 1.0e7f) {
    int intDigits = 0;
    for (float t = a; t >= 1.0f && intDigits < 8; t /= 10.0f) ++intDigits;
    return sign + roundedFixed(a, 7 - intDigits);
  }
  std::string s = editE(a, 15, 7);
  const size_t first = s.find_first_not_of(' ');
  return sign + s.substr(first);
}

// The leading blank is the carriage-control character; the values follow, separated by single
// blanks.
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

// Takes an optional sign and then digits only. Accumulating stops once the value passes 2^31, so
// long digit strings cannot overflow. The final check accepts -2147483648 but not +2147483648. On
// failure v is left unchanged.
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

// The token is rebuilt for from_chars, which does not accept a leading '+'. A D or Q exponent
// letter becomes 'e', and a sign right after the mantissa starts an exponent, so "1.5-3" reads as
// 0.0015. A lone "." is rejected, and on failure v is untouched.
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

// An optional leading dot is allowed, and then the first letter alone decides: ".TRUE.", "t" and
// "Fish" are all accepted.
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

// Values may span any number of lines, separated by blanks, tabs, carriage returns or commas. A
// comma with no value before it skips a variable, so "1,,3" for three variables sets the first and
// third and leaves the second. A bad token returns Error, and the variables before it are already
// set.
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
        // Running out before any value is a plain end. Running out after some values, or when the
        // source refused, counts as an error.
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
    // A slash ends the read early, and the variables not yet reached keep their values.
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

// Gives exactly w characters, cutting or padding with blanks, with tabs and carriage returns
// turned into blanks. For example, "ab\t" with w=5 gives "ab   ".
std::string readField(std::string_view line, int w) {
  std::string s(line.substr(0, std::min(line.size(), static_cast<size_t>(w))));
  for (char &c : s)
    if (c == '\r' || c == '\t') c = ' ';
  s.resize(static_cast<size_t>(w), ' ');
  return s;
}

}  // namespace dravik
