// Replaced as the command is built.
#include <cstdio>

#include "commands.h"

int RunCommand(int, char**) {
  std::fprintf(stderr, "kova-tool: this command is not built yet\n");
  return 1;
}

