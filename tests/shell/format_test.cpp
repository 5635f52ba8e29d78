/*
 * Checks formatRecords on one edit list: 1X gives a blank, I2 right-justifies 7 as " 7", F6.3
 * prints 0.5 as " 0.500".
 */
#include "shell/format.h"

#include <gtest/gtest.h>

namespace dravik {
namespace {

Records fmt(std::string_view f, std::initializer_list<FmtValue> v = {}) {
  return formatRecords(f, v.begin(), v.size());
}

TEST(Format, IntegerAndFixed) {
  const Records r = fmt("(1X,I2,F6.3)", {7, 0.5f});
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(r.lines[0], "  7 0.500");
}

}  // namespace
}  // namespace dravik
