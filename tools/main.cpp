#include <cstdio>
#include <cstring>

#include "commands.h"

namespace {

struct Command {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* usage;
};

constexpr Command kCommands[] = {
    {"cpu-step", CpuStepCommand, "cpu-step < cases.jsonl   one processor case per line"},
    {"cpu-run", CpuRunCommand, "cpu-run FILE [--max N]   run a CP/M program"},
    {"lzhuf", LzhufCommand, "lzhuf encode|decode IN OUT"},
    {"adpcm", AdpcmCommand, "adpcm encode|decode IN OUT"},
    {"romset", RomsetCommand, "romset build MANIFEST --out DIR | verify DIR | unpack DIR OUT"},
    {"disasm", DisasmCommand, "disasm FILE [--org ADDR] [options]   Z80 disassembly"},
    {"run", RunCommand, "run --romset DIR [options]   the whole system on the headless host"},
    {"debug", DebugCommand, "debug --romset DIR [options]   the debugger, commands on stdin"},
};

int Usage() {
  std::fprintf(stderr, "usage: kova-tool COMMAND [ARGS]\n");
  for (const Command& command : kCommands)
    std::fprintf(stderr, "  %s\n", command.usage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  for (const Command& command : kCommands) {
    if (std::strcmp(argv[1], command.name) == 0) return command.run(argc - 2, argv + 2);
  }
  std::fprintf(stderr, "kova-tool: unknown command '%s'\n", argv[1]);
  return Usage();
}
