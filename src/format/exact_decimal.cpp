// Reference formatting of reals through their exact decimal expansion.
#include "format/exact_decimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace dravik {

std::string fieldStars(int w) { return std::string(static_cast<size_t>(w), '*'); }

std::string rightJustifyField(const std::string &s, int w) {
  if (static_cast<int>(s.size()) > w) return fieldStars(w);
  return std::string(static_cast<size_t>(w) - s.size(), ' ') + s;
}

std::string nonFiniteField(float v, int w) {
  std::string s = std::isnan(v) ? "NaN" : (v < 0 ? "-Inf" : "Inf");
  return rightJustifyField(s, w);
}

ExactDecimal::ExactDecimal(float v) : v_(v) {
  if (!std::isfinite(v)) return;
  char buf[256];
  std::snprintf(buf, sizeof buf, "%.160f", std::fabs(static_cast<double>(v)));
  fixed_ = buf;
  std::snprintf(buf, sizeof buf, "%.120e", std::fabs(static_cast<double>(v)));
  scientific_ = buf;
}

// Decimal digits of |v| rounded to `d` decimals, halves away from zero.
// The expansion is exact, so ties such as 0.125 at two decimals are
// recognised and rounded up.
std::string ExactDecimal::roundedFixed(int d) const {
  const std::string &s = fixed_;
  const size_t dot = s.find('.');
  std::string intPart = s.substr(0, dot);
  std::string frac = s.substr(dot + 1);
  const bool up = frac[static_cast<size_t>(d)] >= '5';
  std::string digits = intPart + frac.substr(0, static_cast<size_t>(d));
  if (up) {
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
void ExactDecimal::roundedMantissa(int d, std::string &digits, int &e) const {
  if (v_ == 0.0f) {
    digits.assign(static_cast<size_t>(d), '0');
    e = 0;
    return;
  }
  const std::string &s = scientific_;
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
    if (k < 0) {
      // All nines rounded up: 0.999.. becomes 0.100.. of the next decade.
      digits[0] = '1';
      ++e;
    } else {
      ++digits[static_cast<size_t>(k)];
    }
  }
}

std::string ExactDecimal::editF(int w, int d) const {
  const float v = v_;
  if (!std::isfinite(v)) return nonFiniteField(v, w);
  std::string s = roundedFixed(d);
  const std::string sign = v < 0.0f ? "-" : "";
  if (s.size() > 1 && s[0] == '0' && s[1] == '.') {
    // Leading zero only when the field has room for it.
    std::string full = sign + s;
    if (static_cast<int>(full.size()) <= w || d == 0) return rightJustifyField(full, w);
    return rightJustifyField(sign + s.substr(1), w);
  }
  return rightJustifyField(sign + s, w);
}

std::string ExactDecimal::editE(int w, int d) const {
  if (!std::isfinite(v_)) return nonFiniteField(v_, w);
  return expoField(v_ < 0.0f, w, d);
}

// The Ew.d field of |v|, or of -|v| when `negative`.
std::string ExactDecimal::expoField(bool negative, int w, int d) const {
  std::string digits;
  int e = 0;
  roundedMantissa(d, digits, e);
  char ex[16];
  std::snprintf(ex, sizeof ex, "E%c%02d", e < 0 ? '-' : '+', std::abs(e) % 100);
  const std::string sign = negative ? "-" : "";
  std::string full = sign + "0." + digits + ex;
  if (static_cast<int>(full.size()) <= w) return rightJustifyField(full, w);
  return rightJustifyField(sign + "." + digits + ex, w);
}

std::string ExactDecimal::listReal() const {
  const float v = v_;
  if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity");
  const float a = std::fabs(v);
  const std::string sign = v < 0.0f ? "-" : "";
  if (a == 0.0f) return "0.000000";
  if (a >= 0.1f && a < 1.0e7f) {
    int intDigits = 0;
    for (float t = a; t >= 1.0f && intDigits < 8; t /= 10.0f) ++intDigits;
    return sign + roundedFixed(7 - intDigits);
  }
  std::string s = expoField(false, 15, 7);
  const size_t first = s.find_first_not_of(' ');
  return sign + s.substr(first);
}

}  // namespace dravik
