// Reading the record of plot-primitive calls (ctx.plot.calls) in tests: the
// words of one call, and its pen movements and printed numbers in order.
#pragma once

#include <string>
#include <vector>

namespace dravik::testing {

// A recorded PLMOVE: the point and the pen code.
struct Move {
  float x, y;
  int code;
};

// Words of a recorded call, split at blanks outside double-quoted text.
inline std::vector<std::string> tokens(const std::string &call) {
  std::vector<std::string> t;
  std::string cur;
  bool quoted = false;
  for (char c : call) {
    if (c == '"') quoted = !quoted;
    if (c == ' ' && !quoted) {
      t.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  t.push_back(cur);
  return t;
}

// The PLMOVE calls among `calls`, in order.
inline std::vector<Move> moves(const std::vector<std::string> &calls) {
  std::vector<Move> m;
  for (const auto &c : calls) {
    const auto t = tokens(c);
    if (t[0] == "PLMOVE") m.push_back({std::stof(t[1]), std::stof(t[2]), std::stoi(t[3])});
  }
  return m;
}

// Values of the PLNUMBER calls among `calls`.
inline std::vector<float> numbers(const std::vector<std::string> &calls) {
  std::vector<float> v;
  for (const auto &c : calls) {
    const auto t = tokens(c);
    if (t[0] == "PLNUMBER") v.push_back(std::stof(t[4]));
  }
  return v;
}

}  // namespace dravik::testing
