// The start state of the file-reader targets: the solved example propeller,
// made once per process before the first input. libFuzzer's entry points
// take no state of their own, so this one pointer (written only in
// LLVMFuzzerInitialize) is the targets' single global. A target that asks
// for startState() links this file and with it the initializer.
#include "fuzz_files.h"

namespace {
const dravik::fuzz::StartState *gStart = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  gStart = dravik::fuzz::solvedExample().release();
  return 0;
}

namespace dravik::fuzz {

const StartState &startState() { return *gStart; }

}  // namespace dravik::fuzz
