// Reference formatting of reals through their exact decimal expansion.
//
// Every float has a finite decimal form (at most 149 decimals and 112
// significant digits), which snprintf writes out in full; the digit strings
// are then rounded halves away from zero by hand. This is slow (some tens of
// thousands of instructions a value) but plainly right: the edit descriptors
// of format.h fall back on it where their integer arithmetic cannot hold the
// scaled value, and the tests hold them against it over the whole float range.
#pragma once

#include <string>

namespace dravik {

// Pieces of every real field, shared with the fast edit descriptors so
// that both spell overflow and non-finite values the same way: w
// asterisks; s right-justified in w columns (asterisks when it does not
// fit); "NaN", "Inf" or "-Inf" right-justified.
std::string fieldStars(int w);
std::string rightJustifyField(const std::string &s, int w);
std::string nonFiniteField(float v, int w);

class ExactDecimal {
 public:
  // Expands |v| once; NaN and infinities need no expansion.
  explicit ExactDecimal(float v);

  // The fields of editF, editE and listReal (format.h) for this value.
  std::string editF(int w, int d) const;
  std::string editE(int w, int d) const;
  std::string listReal() const;

 private:
  float v_;
  std::string fixed_;       // |v| with 160 decimals: "ddd.ddd..."
  std::string scientific_;  // |v| with 120 decimals in exponent form: "d.ddd...e±xx"

  std::string roundedFixed(int d) const;
  void roundedMantissa(int d, std::string &digits, int &e) const;
  std::string expoField(bool negative, int w, int d) const;
};

}  // namespace dravik
