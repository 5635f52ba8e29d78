// Reals written so that the list-directed reader gives back exactly the same
// single-precision value: restart and slipstream files lose nothing.
#pragma once

#include <initializer_list>
#include <string>

namespace dravik {

// A real as a list-directed token with nine significant digits, which the
// list-directed reader turns back into exactly the same single-precision
// value (the sign of a zero included).
std::string exactReal(float v);

// Reals as exact tokens separated by blanks (the items of one record).
std::string exactRecord(std::initializer_list<float> values);

}  // namespace dravik
