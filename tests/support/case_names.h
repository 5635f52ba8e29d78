// Readable names for table-driven tests. A case record that carries a
// `name` member is listed under that name and printed as it:
//
//   struct Case { const char *name; float x; };
//   DRAVIK_PRINT_CASE_NAME(Case)
//   INSTANTIATE_TEST_SUITE_P(Cases, Fixture, ::testing::ValuesIn(kCases),
//                            testing::caseName<Case>);
//
// Without a printer the framework lists a record by its raw bytes, which
// include padding and differ from one build to the next.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace dravik::testing {

template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case> &info) {
  return std::string(info.param.name);
}

// A name made of letters, digits and underscores from any text: other
// characters become underscores (test names allow nothing else).
inline std::string identifier(std::string text) {
  for (char &ch : text)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return text.empty() ? std::string("empty") : text;
}

}  // namespace dravik::testing

// Prints a case record as its `name` member (defines PrintTo next to the
// record, where the framework looks for it).
#define DRAVIK_PRINT_CASE_NAME(Case) \
  [[maybe_unused]] inline void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }
