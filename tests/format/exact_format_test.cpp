// The edit descriptors F and E and list-directed reals, held against the
// reference formatting through the exact decimal expansion of each value
// (ExactDecimal) over the whole float range.
//
// The families below run in about a second and a half. DRAVIK_FORMAT_VALUES=N
// sets the count of draws of the two random families (4000 each by default; a
// million draws take a few minutes a family); DRAVIK_FORMAT_SEED=S changes
// the seed. For example:
//
//   DRAVIK_FORMAT_VALUES=3000000 ./build/test/dravik_tests --gtest_filter='ExactFormat.Random*'
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "format/exact_decimal.h"
#include "format/format.h"

namespace dravik {
namespace {

struct RealForm {
  char kind;  // 'F', 'E', or 'L' for a list-directed real
  int w, d;
};

// Every real field the program's reports and files use (E15.7 is the
// exponent form of list-directed reals, E16.9 that of the exact restart
// values).
constexpr RealForm kProgramForms[] = {
    {'F', 4, 1},  {'F', 4, 2},  {'F', 6, 2},  {'F', 6, 3},  {'F', 7, 1},  {'F', 7, 2},
    {'F', 7, 3},  {'F', 7, 4},  {'F', 8, 2},  {'F', 8, 3},  {'F', 8, 4},  {'F', 9, 0},
    {'F', 9, 1},  {'F', 9, 2},  {'F', 9, 3},  {'F', 9, 4},  {'F', 10, 2}, {'F', 10, 3},
    {'F', 10, 4}, {'F', 10, 5}, {'F', 11, 3}, {'F', 11, 5}, {'F', 12, 5}, {'E', 9, 3},
    {'E', 10, 4}, {'E', 11, 4}, {'E', 15, 7}, {'E', 16, 9}};

// The decimal and digit counts the integer arithmetic is exact for.
constexpr int kMostDecimals = 27;
constexpr int kMostDigits = 19;
constexpr int kWide = 72;  // wider than any F or E field of a float with these counts

// Compares every form for each value it is given and reports the first
// disagreements in full.
class AgainstReference {
 public:
  ~AgainstReference() {
    EXPECT_EQ(mismatches_, 0) << "of " << compared_ << " fields";
    EXPECT_GT(compared_, 0);
  }

  void check(float v) {
    const ExactDecimal ref(v);
    for (const RealForm &f : kProgramForms) compare(v, ref, f);
    note(v, {'L', 0, 0}, listReal(v), ref.listReal());
    // The other decimal and digit counts taken in turn from one value to
    // the next: in a wide field, and at the widths where the field loses
    // its leading zero and then overflows to asterisks.
    const int turn = static_cast<int>(values_++);
    compare(v, ref, {'F', kWide, turn % (kMostDecimals + 1)});
    compare(v, ref, {'E', kWide, turn % (kMostDigits + 1)});
    compareAtEdges(v, ref, 'F', turn % 13);
    compareAtEdges(v, ref, 'E', turn % 10);
  }

  // Also F or E with d decimals or digits, in a wide field and at the edges.
  void check(float v, char kind, int d) {
    check(v);
    const ExactDecimal ref(v);
    compare(v, ref, {kind, kWide, d});
    compareAtEdges(v, ref, kind, d);
  }

 private:
  long values_ = 0;
  long compared_ = 0;
  int mismatches_ = 0;

  void compareAtEdges(float v, const ExactDecimal &ref, char kind, int d) {
    const std::string wide = kind == 'F' ? ref.editF(kWide, d) : ref.editE(kWide, d);
    const int len = kWide - static_cast<int>(wide.find_first_not_of(' '));
    for (int w = len; w >= std::max(1, len - 2); --w) compare(v, ref, {kind, w, d});
  }

  void compare(float v, const ExactDecimal &ref, RealForm f) {
    if (f.kind == 'F')
      note(v, f, editF(v, f.w, f.d), ref.editF(f.w, f.d));
    else
      note(v, f, editE(v, f.w, f.d), ref.editE(f.w, f.d));
  }

  void note(float v, RealForm f, const std::string &got, const std::string &want) {
    ++compared_;
    if (got == want) return;
    if (++mismatches_ <= 20) {
      char text[96];
      std::snprintf(text, sizeof text, "%.9g (bits %08" PRIx32 ") %c%d.%d", static_cast<double>(v),
                    std::bit_cast<uint32_t>(v), f.kind, f.w, f.d);
      ADD_FAILURE() << text << ": \"" << got << "\", reference \"" << want << "\"";
    }
  }
};

long countFromEnvironment(const char *name, long fallback) {
  const char *s = std::getenv(name);
  if (s == nullptr || *s == '\0') return fallback;
  return std::strtol(s, nullptr, 10);
}

std::mt19937_64 seededGenerator() {
  return std::mt19937_64(
      static_cast<uint64_t>(countFromEnvironment("DRAVIK_FORMAT_SEED", 20261215)));
}

// A descriptor count that a family of values aims at.
struct Aim {
  char kind;  // 'F' or 'E'; 0 for none
  int d;
};

void checkAimed(AgainstReference &cmp, float v, Aim aim) {
  if (aim.kind == 0)
    cmp.check(v);
  else
    cmp.check(v, aim.kind, aim.d);
}

// Both signs of a magnitude.
void checkBothSigns(AgainstReference &cmp, float v, Aim aim = {0, 0}) {
  checkAimed(cmp, v, aim);
  checkAimed(cmp, -v, aim);
}

// v and its neighbours up to `ulps` floats away on either side.
void checkAround(AgainstReference &cmp, float v, int ulps, Aim aim = {0, 0}) {
  float below = v, above = v;
  checkAimed(cmp, v, aim);
  for (int k = 0; k < ulps; ++k) {
    below = std::nextafter(below, -std::numeric_limits<float>::infinity());
    above = std::nextafter(above, std::numeric_limits<float>::infinity());
    checkAimed(cmp, below, aim);
    checkAimed(cmp, above, aim);
  }
}

TEST(ExactFormat, ExtremesZerosSubnormalsAndNonFiniteValues) {
  AgainstReference cmp;
  using Limits = std::numeric_limits<float>;
  const float special[] = {0.0f,
                           Limits::denorm_min(),
                           2 * Limits::denorm_min(),
                           std::nextafter(Limits::min(), 0.0f),
                           Limits::min(),
                           Limits::max(),
                           std::nextafter(Limits::max(), 0.0f),
                           Limits::infinity(),
                           Limits::quiet_NaN(),
                           1.0f,
                           0.5f,
                           16777215.0f,
                           16777216.0f,
                           16777218.0f,
                           1.8446744e19f,
                           std::ldexp(1.0f, 63),
                           std::ldexp(1.0f, 64),
                           std::ldexp(1.0f, -63),
                           std::ldexp(1.0f, -64),
                           std::ldexp(1.0f, -65)};
  for (float v : special) {
    checkBothSigns(cmp, v);
    // Every count in a wide field and at its edges.
    for (int d = 0; d <= kMostDecimals; ++d) checkBothSigns(cmp, v, {'F', d});
    for (int d = 0; d <= kMostDigits; ++d) checkBothSigns(cmp, v, {'E', d});
  }
  // Every power of two and every full significand 2^24 - 1 at each binary
  // exponent, which sweeps both ends of the integer arithmetic.
  for (int e = -149; e <= 127; ++e) checkBothSigns(cmp, std::ldexp(1.0f, e));
  for (int e = -149; e <= 104; ++e) checkBothSigns(cmp, std::ldexp(16777215.0f, e));
}

// Significant digits of the exact decimal form of odd 2^-n (n >= 1), which is
// odd 5^n / 10^n; near a power of ten the estimate may miss by one, which
// only aims a check at a neighbouring count.
int significantDigits(uint32_t odd, int n) {
  return static_cast<int>(std::floor(std::log10(static_cast<double>(odd)) + n * std::log10(5.0))) +
         1;
}

TEST(ExactFormat, HalfwayCasesOfEveryDecimalCount) {
  AgainstReference cmp;
  std::mt19937_64 gen = seededGenerator();
  // A tie at d decimals, (k + 1/2) / 10^d, is a binary fraction only as an
  // odd multiple of 2^-(d+1); with its last significant digit a 5 it is
  // also a tie for one mantissa length. Small odd numerators give short
  // expansions, large ones long ones.
  std::uniform_int_distribution<uint32_t> small(0, 499), any(0, (1u << 23) - 1);
  for (int d = 0; d <= kMostDecimals; ++d) {
    for (int k = 0; k < 40; ++k) {
      const uint32_t odd = 2 * (k < 20 ? small(gen) : any(gen)) + 1;
      const float tie = std::ldexp(static_cast<float>(odd), -(d + 1));
      checkAround(cmp, tie, 1, {'F', d});
      const int digits = significantDigits(odd, d + 1);
      if (digits - 1 <= kMostDigits) checkAround(cmp, tie, 1, {'E', digits - 1});
    }
  }
  // Ties above one: integers ending in 5, times powers of ten while exact;
  // a tie of the mantissa one digit shorter than the integer.
  std::uniform_int_distribution<uint32_t> lead(0, 99999);
  for (int k = 0; k < 300; ++k) {
    const uint32_t odd = 10 * lead(gen) + 5;
    const int digits = static_cast<int>(std::to_string(odd).size());
    double x = odd;
    for (int s = 0; s <= 12; ++s, x *= 10.0) {
      const float f = static_cast<float>(x);
      if (static_cast<double>(f) == x) checkBothSigns(cmp, f, {'E', digits - 1});
    }
  }
}

TEST(ExactFormat, NextToPowersOfTen) {
  AgainstReference cmp;
  // Where the decade changes: the float nearest 10^k, and those nearest
  // (1 - 5 10^-(d+1)) 10^k, which round up into the next decade at d
  // digits, or at d - k decimals.
  for (int k = -45; k <= 38; ++k) {
    const std::string power = "1e" + std::to_string(k);
    checkAround(cmp, std::strtof(power.c_str(), nullptr), 2);
    for (int d = 0; d <= 12; ++d) {
      const std::string below = "-0." + std::string(static_cast<size_t>(d), '9') + "5e" +
                                std::to_string(k);  // -0.99..95 10^k
      const float f = std::strtof(below.c_str(), nullptr);
      checkAround(cmp, f, 1, {'E', d});
      if (d - k >= 0 && d - k <= kMostDecimals) checkAround(cmp, -f, 1, {'F', d - k});
    }
  }
}

TEST(ExactFormat, RandomBitPatterns) {
  AgainstReference cmp;
  std::mt19937_64 gen = seededGenerator();
  const long n = countFromEnvironment("DRAVIK_FORMAT_VALUES", 4000);
  for (long k = 0; k < n; ++k) cmp.check(std::bit_cast<float>(static_cast<uint32_t>(gen())));
}

TEST(ExactFormat, RandomValuesOfReportMagnitudes) {
  AgainstReference cmp;
  std::mt19937_64 gen = seededGenerator();
  // Log-uniform from 10^-7 to 10^9, either sign: what reports print.
  std::uniform_real_distribution<double> decades(-7.0, 9.0);
  // Short decimals such as 0.125 or -35.5, common in inputs and tables.
  std::uniform_int_distribution<int> numerator(-200000, 200000), scale(0, 6);
  constexpr float kTens[] = {1.0f, 10.0f, 100.0f, 1.0e3f, 1.0e4f, 1.0e5f, 1.0e6f};
  const long n = countFromEnvironment("DRAVIK_FORMAT_VALUES", 4000);
  for (long k = 0; k < n; ++k) {
    const float v = static_cast<float>(std::pow(10.0, decades(gen)));
    cmp.check(k % 2 == 0 ? v : -v);
    cmp.check(static_cast<float>(numerator(gen)) / kTens[scale(gen)]);
  }
}

}  // namespace
}  // namespace dravik
