// Fixed-size arrays that keep the index ranges of the formulas they serve.
//
// FArray<T, Lo, Hi> holds elements Lo..Hi (inclusive) and is indexed with
// operator()(i), so a station loop reads `for (int i = 1; i <= n; ++i) chord(i)`.
// FArray2<T, Lo1, Hi1, Lo2, Hi2> is a column-major matrix indexed (i, j): the
// first index runs fastest in memory, as in the linear solvers that use it.
// Indices are checked by DRAVIK_BOUNDS, which stays on in test builds.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#ifdef DRAVIK_CHECK_BOUNDS
#define DRAVIK_BOUNDS(cond)                                                               \
  do {                                                                                    \
    if (!(cond)) {                                                                        \
      std::fprintf(stderr, "%s:%d: index out of range: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)
#else
#define DRAVIK_BOUNDS(cond) ((void)0)
#endif

namespace dravik {

template <typename T, int Lo, int Hi>
struct FArray {
  static_assert(Hi >= Lo, "empty array");
  static constexpr int lo = Lo;
  static constexpr int hi = Hi;
  static constexpr int size = Hi - Lo + 1;
  T v[size]{};

  T &operator()(int i) {
    DRAVIK_BOUNDS(i >= Lo && i <= Hi);
    return v[i - Lo];
  }
  const T &operator()(int i) const {
    DRAVIK_BOUNDS(i >= Lo && i <= Hi);
    return v[i - Lo];
  }
  // Pointer to element i, for routines that take a contiguous stretch.
  T *at(int i) {
    DRAVIK_BOUNDS(i >= Lo && i <= Hi + 1);
    return v + (i - Lo);
  }
  const T *at(int i) const {
    DRAVIK_BOUNDS(i >= Lo && i <= Hi + 1);
    return v + (i - Lo);
  }
  void fill(const T &x) {
    for (auto &e : v) e = x;
  }
};

template <typename T, int Lo1, int Hi1, int Lo2, int Hi2>
struct FArray2 {
  static_assert(Hi1 >= Lo1 && Hi2 >= Lo2, "empty array");
  static constexpr int rows = Hi1 - Lo1 + 1;  // leading dimension
  static constexpr int cols = Hi2 - Lo2 + 1;
  T v[rows * cols]{};

  T &operator()(int i, int j) {
    DRAVIK_BOUNDS(i >= Lo1 && i <= Hi1 && j >= Lo2 && j <= Hi2);
    return v[(i - Lo1) + static_cast<std::ptrdiff_t>(j - Lo2) * rows];
  }
  const T &operator()(int i, int j) const {
    DRAVIK_BOUNDS(i >= Lo1 && i <= Hi1 && j >= Lo2 && j <= Hi2);
    return v[(i - Lo1) + static_cast<std::ptrdiff_t>(j - Lo2) * rows];
  }
  // Start of column j (contiguous over the first index).
  T *column(int j) {
    DRAVIK_BOUNDS(j >= Lo2 && j <= Hi2);
    return v + static_cast<std::ptrdiff_t>(j - Lo2) * rows;
  }
  const T *column(int j) const {
    DRAVIK_BOUNDS(j >= Lo2 && j <= Hi2);
    return v + static_cast<std::ptrdiff_t>(j - Lo2) * rows;
  }
  void fill(const T &x) {
    for (auto &e : v) e = x;
  }
};

}  // namespace dravik
