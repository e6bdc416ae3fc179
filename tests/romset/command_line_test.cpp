// kova-tool's command lines, run as a program: the list of commands, each command's and
// subcommand's help on standard output with status 0, the version, and bad arguments in the
// one format with status 2.
#include <gtest/gtest.h>

#include <string>

#include "support/programs.h"

namespace {

ProgramResult Tool(const std::string& arguments, const char* streams = " 2>/dev/null") {
  return RunProgram(std::string(KOVA_TOOL) + " " + arguments + streams);
}

TEST(KovaToolCommandLine, HelpListsEveryCommandAndVersionPrintsIt) {
  for (const char* help : {"--help", "-h"}) {
    const ProgramResult result = Tool(help);
    EXPECT_EQ(result.status, 0) << help;
    EXPECT_EQ(result.output.rfind("The developer tool of kova", 0), 0u) << result.output;
    for (const char* command : {"cpu-step", "cpu-run", "lzhuf", "adpcm", "romset", "run"}) {
      EXPECT_NE(result.output.find(std::string("\n  ") + command + " "), std::string::npos)
          << command;
    }
  }
  const ProgramResult version = Tool("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "kova-tool 0.1.0\n");
}

TEST(KovaToolCommandLine, EachCommandPrintsItsHelp) {
  struct Case {
    const char* arguments;
    const char* usage;  // the help's usage line
  };
  const Case cases[] = {
      {"cpu-step --help", "Usage: kova-tool cpu-step [OPTIONS]\n"},
      {"cpu-run -h", "Usage: kova-tool cpu-run [OPTIONS] FILE\n"},
      {"lzhuf --help", "Usage: kova-tool lzhuf [OPTIONS] SUBCOMMAND\n"},
      {"lzhuf decode --help", "Usage: kova-tool lzhuf decode [OPTIONS] IN OUT\n"},
      {"adpcm encode --help", "Usage: kova-tool adpcm encode [OPTIONS] IN OUT\n"},
      {"romset --help", "Usage: kova-tool romset [OPTIONS] SUBCOMMAND\n"},
      {"romset build --help", "Usage: kova-tool romset build [OPTIONS] MANIFEST\n"},
      {"romset verify --help", "Usage: kova-tool romset verify [OPTIONS] DIR\n"},
      {"romset unpack --help", "Usage: kova-tool romset unpack [OPTIONS] DIR OUT\n"},
      {"disasm --help", "Usage: kova-tool disasm [OPTIONS] FILE\n"},
      {"run --help", "Usage: kova-tool run [OPTIONS]\n"},
      {"debug --help", "Usage: kova-tool debug [OPTIONS]\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Tool(c.arguments);
    EXPECT_EQ(result.status, 0) << c.arguments;
    EXPECT_NE(result.output.find(c.usage), std::string::npos) << c.arguments << result.output;
  }
  // Every option a command had before is in its help.
  EXPECT_NE(Tool("cpu-run --help").output.find("--max N"), std::string::npos);
  const std::string build = Tool("romset build --help").output;
  EXPECT_NE(build.find("--out"), std::string::npos);
  EXPECT_NE(build.find("--header"), std::string::npos);
  const std::string unpack = Tool("romset unpack --help").output;
  EXPECT_NE(unpack.find("--manifest"), std::string::npos);
  EXPECT_NE(unpack.find("--rate"), std::string::npos);
  const std::string disasm = Tool("disasm --help").output;
  for (const char* option : {"--org", "--start", "--count", "--symbols", "--bank"})
    EXPECT_NE(disasm.find(option), std::string::npos) << option;
  const std::string run = Tool("run --help").output;
  for (const char* option : {"--romset DIR", "-k", "-m", "--frames N", "--keys FILE",
                             "--screenshot FRAME:FILE.png", "--wav FILE", "FRAME down KEY"}) {
    EXPECT_NE(run.find(option), std::string::npos) << option;
  }
  // run and debug share their options, and both say how a headless run paces itself.
  const std::string debug = Tool("debug --help").output;
  for (const std::string& help : {run, debug}) {
    for (const char* text :
         {"--romset DIR", "-k", "-m", "--frames N", "--keys FILE", "--symbols FILE",
          "--turn-steps N", "--seed N", "FRAME down KEY", "1,279 instructions", "21,743", "17,391",
          "from the clock at power-on, 0"}) {
      EXPECT_NE(help.find(text), std::string::npos) << text << "\n" << help;
    }
  }
}

TEST(KovaToolCommandLine, BadArgumentsGiveTheMessageAndThePointerToTheHelp) {
  struct Case {
    const char* arguments;
    const char* message;
    const char* help;  // the command whose help the pointer names
  };
  const Case cases[] = {
      {"", "kova-tool: COMMAND is required", "kova-tool"},
      {"frob", "kova-tool: unknown command 'frob'", "kova-tool"},
      {"--frob", "kova-tool: unknown option '--frob'", "kova-tool"},
      {"cpu-step extra", "kova-tool cpu-step: The following argument was not expected: extra",
       "kova-tool cpu-step"},
      {"cpu-run", "kova-tool cpu-run: FILE is required", "kova-tool cpu-run"},
      {"cpu-run x --max -1", "kova-tool cpu-run: --max: needs a count, not '-1'",
       "kova-tool cpu-run"},
      {"cpu-run x --max 18446744073709551616",
       "kova-tool cpu-run: --max: needs a count, not '18446744073709551616'", "kova-tool cpu-run"},
      {"adpcm decode in", "kova-tool adpcm: OUT is required", "kova-tool adpcm"},
      {"romset verify --frob x",
       "kova-tool romset: The following argument was not expected: --frob", "kova-tool romset"},
      {"disasm x --symbols a b", "kova-tool disasm: The following argument was not expected: b",
       "kova-tool disasm"},
      {"run -k", "kova-tool run: --romset DIR is required", "kova-tool run"},
      {"run --romset . --frames -3", "kova-tool run: --frames: needs a whole number, not '-3'",
       "kova-tool run"},
      {"run --romset . --turn-steps 1023",
       "kova-tool run: --turn-steps: needs a turn length of 1024 to 16777215, not '1023'",
       "kova-tool run"},
      {"run --romset . --turn-steps 0x1000000",
       "kova-tool run: --turn-steps: needs a turn length of 1024 to 16777215, not '0x1000000'",
       "kova-tool run"},
      {"run --romset . --seed 65536", "kova-tool run: --seed: needs a seed 0-65535, not '65536'",
       "kova-tool run"},
      {"run --romset . --screenshot 5",
       "kova-tool run: --screenshot needs FRAME:FILE.png with "
       "FRAME 1 or more, got '5'",
       "kova-tool run"},
      {"run --romset . --wav", "kova-tool run: --wav: 1 required FILE missing", "kova-tool run"},
      {"run --romset . -x", "kova-tool run: The following argument was not expected: -x",
       "kova-tool run"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = Tool(c.arguments, " 2>&1 >/dev/null");
    EXPECT_EQ(result.status, 2) << c.arguments;
    EXPECT_EQ(result.output,
              std::string(c.message) + "\nRun '" + c.help + " --help' for the options.\n")
        << c.arguments;
  }
}

}  // namespace
