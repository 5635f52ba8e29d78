// Exact list-directed reals.
#include "io/exact_real.h"

#include <cmath>

#include "format/format.h"

namespace dravik {

// Zero is answered before editE, with its sign kept in the token, so a negative zero reads back as
// negative zero.
std::string exactReal(float v) {
  if (v == 0.0f) return std::signbit(v) ? "-0.0" : "0.0";
  if (!std::isfinite(v)) return listReal(v);
  // editE gives [-]0.DDDDDDDDDE±XX: nine correctly rounded digits and the
  // decimal exponent of 0.D.
  const std::string e = editE(v, 16, 9);
  const size_t dot = e.find('.');
  const size_t ex = e.find('E');
  const std::string digits = e.substr(dot + 1, ex - dot - 1);
  const int exponent = std::stoi(e.substr(ex + 1));
  const std::string sign = v < 0.0f ? "-" : "";
  if (exponent == 0) return sign + "0." + digits;
  // Exponents 1 to 8 move the point k digits right and drop the exponent: digits 123456789 with
  // exponent 3 give 123.456789. Exponent 9 or more, or a negative one, goes to the E form below.
  if (exponent >= 1 && exponent <= 8) {
    const size_t k = static_cast<size_t>(exponent);
    return sign + digits.substr(0, k) + "." + digits.substr(k);
  }
  // Other magnitudes keep the 0.D mantissa and editE's exponent part, for example 0.150000000E-02
  // for 0.0015.
  return sign + "0." + digits + e.substr(ex);
}

std::string exactRecord(std::initializer_list<float> values) {
  std::string rec;
  for (float v : values) {
    if (!rec.empty()) rec += ' ';
    rec += exactReal(v);
  }
  return rec;
}

}  // namespace dravik
