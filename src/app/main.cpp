// Program entry: one run context on standard input and output.
#include <unistd.h>

#include <iostream>
#include <memory>

#include "menus/toplevel.h"

int main() {
  std::ios::sync_with_stdio(false);
  auto ctx = std::make_unique<dravik::Context>(std::cin, std::cout);
  ctx->con.endLineAfterRead = isatty(STDIN_FILENO) == 0;
  const int status = dravik::DRAVIK(*ctx);
  std::cout.flush();
  return status;
}
