// VECTOR_CLONES marks a hot loop nest to be compiled for AVX2 as well as for
// the baseline instruction set; the program picks the version its processor
// runs. Each element sees the same IEEE operations in either version (no
// fused multiply-adds), so the results are identical; wider vectors only
// treat more independent elements at once.
#pragma once

#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef VECTOR_CLONES
#define VECTOR_CLONES
#endif

// INLINE_CALLEES compiles every call a kernel makes into the kernel itself
// where the compiler can (not library functions): the helpers of a cloned
// kernel (dual-number arithmetic, velocity triangles, section relations)
// then run on the clone's instruction set instead of the baseline's.
// Inlining changes no operation and no rounding. GCC only: clang refuses
// flatten beside target_clones (its builds then call the helpers).
#if defined(__GNUC__) && !defined(__clang__) && defined(__has_attribute)
#if __has_attribute(flatten)
#define INLINE_CALLEES __attribute__((flatten))
#endif
#endif
#ifndef INLINE_CALLEES
#define INLINE_CALLEES
#endif
