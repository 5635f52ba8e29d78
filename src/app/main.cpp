// Program entry: the command line, then one run on standard input and
// output (or on the script files it names).
#include <unistd.h>

#include <iostream>

#include "app/cli.h"
#include "app/line_edit.h"

int main(int argc, char **argv) {
  std::ios::sync_with_stdio(false);
  const int status = dravik::runDravik(argc, argv, std::cin, std::cout, std::cerr,
                                       isatty(STDIN_FILENO) != 0, dravik::defaultHistoryPath());
  std::cout.flush();
  return status;
}
