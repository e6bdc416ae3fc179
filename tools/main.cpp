// kova-tool: the developer tool. The first argument names the command; everything after it is
// the command's own (each command parses its arguments with its own help).
#include <cstdio>
#include <string>

#include "command_line.h"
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
    {"nvram", NvramCommand, "nvram decode|encode IN OUT   KOVA.DAT and the plain battery RAM"},
    {"romset", RomsetCommand, "romset build MANIFEST --out DIR | verify DIR | unpack DIR OUT"},
    {"disasm", DisasmCommand, "disasm FILE [--org ADDR] [options]   Z80 disassembly"},
    {"run", RunCommand, "run --romset DIR [options]   the whole system on the headless host"},
    {"debug", DebugCommand, "debug --romset DIR [options]   the debugger, commands on stdin"},
    {"play", PlayCommand, "play --romset DIR [-k|-m]   the desktop game on that ROM set"},
};

std::string CommandList() {
  std::string list = "Commands (kova-tool COMMAND --help for each):\n";
  for (const Command& command : kCommands)
    list += std::string("  ") + command.usage + "\n";
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app(
      "The developer tool of kova: processor probe, codecs, ROM set packer, "
      "headless runner.");
  app.name("kova-tool");
  app.footer(CommandList());
  app.set_version_flag("--version", std::string("kova-tool ") + kKovaVersion);
  std::string name;
  app.add_option("COMMAND", name, "the command")->required();
  // Only the first argument is kova-tool's own; everything after it is the command's.
  const std::string first = argc > 1 ? argv[1] : "";
  if (first.size() > 1 && first[0] == '-' && first != "-h" && first != "--help" &&
      first != "--version") {
    return BadArgument(app, "unknown option '" + first + "'");
  }
  const int status = ParseCommandLine(app, argc > 1 ? 1 : 0, argv + 1);
  if (status >= 0) return status;
  for (const Command& command : kCommands) {
    if (name == command.name) return command.run(argc - 2, argv + 2);
  }
  return BadArgument(app, "unknown command '" + name + "'");
}
