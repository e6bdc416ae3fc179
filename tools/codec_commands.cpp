// Replaced as the command is built.
#include <cstdio>

#include "commands.h"

int LzhufCommand(int, char**) {
  std::fprintf(stderr, "kova-tool: this command is not built yet\n");
  return 1;
}

int AdpcmCommand(int, char**) {
  std::fprintf(stderr, "kova-tool: this command is not built yet\n");
  return 1;
}

