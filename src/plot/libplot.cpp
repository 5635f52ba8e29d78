// Null plot primitives.
#include "plot/libplot.h"

namespace dravik {

void PLMOVE(Context &ctx, float x, float y, int code) {
  (void)ctx;
  (void)x;
  (void)y;
  (void)code;
}

}  // namespace dravik
