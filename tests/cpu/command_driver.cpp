// The processor commands of kova-tool alone (tools/cpu_commands.cpp), so that their tests do
// not depend on the rest of the system: cpu_command_driver cpu-step|cpu-run ARGS.
#include <cstdio>
#include <cstring>

#include "commands.h"

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "cpu-step") == 0) return CpuStepCommand(argc - 2, argv + 2);
  if (argc >= 2 && std::strcmp(argv[1], "cpu-run") == 0) return CpuRunCommand(argc - 2, argv + 2);
  std::fprintf(stderr, "usage: cpu_command_driver cpu-step|cpu-run ARGS\n");
  return 2;
}
