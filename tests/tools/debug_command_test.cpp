// kova-tool debug on the demo ROM set, driven by scripted commands: a breakpoint on a symbol
// of the demo's symbol file, a watchpoint in the battery RAM that a Key In sets off, next
// over a call, snapshots saved and loaded in the debugger, the same screen as kova-tool run
// however often the debugger stopped, every step stopping where the processor goes on (the
// handler when an interrupt is due), the end of the run, bad commands, and the prompt and
// line editing on a terminal (through script(1)'s pseudo-terminal).
#include "tools/session_test_support.h"

namespace {

using session_test::Debug;
using session_test::DemoSymbol;
using session_test::Lines;
using session_test::LinesStarting;
using session_test::Register;

TEST(DebugCommandTest, ABreakpointOnASymbolStopsThereBeforeItsFirstInstruction) {
  const demo::DemoRun run("debug-break");
  // A new battery RAM is initialised and saved at once.
  const ProgramResult result = Debug(run, "break NvramSave\ncontinue\nregs\nquit\n");
  ASSERT_EQ(result.status, 0) << result.output;
  const uint32_t address = DemoSymbol("_NvramSave");
  const std::vector<std::string> stops = LinesStarting(result.output, "stopped:");
  ASSERT_EQ(stops.size(), 2u) << result.output;
  EXPECT_EQ(stops[0].rfind("stopped: start at 0x0000", 0), 0u) << stops[0];
  char expected[64];
  std::snprintf(expected, sizeof expected,
                "stopped: breakpoint 1 at 0x%04x <_NvramSave>: ", address);
  EXPECT_EQ(stops[1].rfind(expected, 0), 0u) << stops[1];
  const std::vector<std::string> regs = LinesStarting(result.output, "af=");
  ASSERT_EQ(regs.size(), 1u);
  EXPECT_EQ(Register(regs[0], "pc"), static_cast<int>(address));
}

TEST(DebugCommandTest, AKeyInSetsOffAWatchpointOnTheCredits) {
  const demo::DemoRun run("debug-watch");
  // The battery RAM is initialised by frame 30; M + C from frame 30 is a Key In.
  const ProgramResult result = Debug(run,
                                     "frame 30\n"
                                     "watch write 0xe004-0xe005\n"
                                     "continue\n"
                                     "frame\n"
                                     "x 0xe004 2\n"
                                     "quit\n",
                                     demo::Shifted(30, "C"));
  ASSERT_EQ(result.status, 0) << result.output;
  const std::vector<std::string> stops = LinesStarting(result.output, "stopped:");
  ASSERT_EQ(stops.size(), 3u) << result.output;
  EXPECT_EQ(stops[1].rfind("stopped: frame 30 at ", 0), 0u) << stops[1];
  EXPECT_EQ(stops[2].rfind("stopped: watchpoint 1 (write 0xe004 = 0x01) at ", 0), 0u) << stops[2];
  // C goes down at frame 36 and counts on the frame turn after it.
  const std::vector<std::string> frame = LinesStarting(result.output, "frame ");
  ASSERT_EQ(frame.size(), 1u);
  EXPECT_GE(std::stoi(frame[0].substr(6)), 36);
  EXPECT_NE(result.output.find("\n0xe004  01 00\n"), std::string::npos) << result.output;
}

TEST(DebugCommandTest, NextRunsOverACallToTheInstructionAfterIt) {
  const demo::DemoRun first("debug-next-site");
  // Where NvramSave is called from: its return address on the stack.
  ProgramResult result = Debug(first, "break NvramSave\ncontinue\nregs\nquit\n");
  ASSERT_EQ(result.status, 0) << result.output;
  const int sp = Register(LinesStarting(result.output, "af=").at(0), "sp");
  char examine[32];
  std::snprintf(examine, sizeof examine, "x 0x%04x 2\n", sp);
  result = Debug(first, std::string("break NvramSave\ncontinue\n") + examine + "quit\n");
  char stackLine[16];
  std::snprintf(stackLine, sizeof stackLine, "0x%04x  ", sp);
  const std::vector<std::string> stack = LinesStarting(result.output, stackLine);
  ASSERT_EQ(stack.size(), 1u) << result.output;
  ASSERT_EQ(stack[0].size(), 13u) << stack[0];  // "0xffe6  4f 04"
  const int returnAddress = std::stoi(stack[0].substr(11, 2) + stack[0].substr(8, 2), nullptr, 16);
  const int site = returnAddress - 3;

  const demo::DemoRun run("debug-next");
  char script[128];
  std::snprintf(script, sizeof script, "break 0x%04x\ncontinue\nregs\nnext\nregs\nquit\n", site);
  result = Debug(run, script);
  ASSERT_EQ(result.status, 0) << result.output;
  const std::vector<std::string> stops = LinesStarting(result.output, "stopped:");
  ASSERT_EQ(stops.size(), 3u) << result.output;
  EXPECT_NE(stops[1].find(": call _NvramSave"), std::string::npos) << stops[1];
  char after[32];
  std::snprintf(after, sizeof after, "stopped: step at 0x%04x ", returnAddress);
  EXPECT_EQ(stops[2].rfind(after, 0), 0u) << stops[2];
  const std::vector<std::string> regs = LinesStarting(result.output, "af=");
  ASSERT_EQ(regs.size(), 2u);
  EXPECT_EQ(Register(regs[0], "sp"), Register(regs[1], "sp"));
  EXPECT_EQ(Register(regs[1], "pc"), returnAddress);
}

TEST(DebugCommandTest, SnapshotsAndStopsLeaveTheScreensAsAnUninterruptedRun) {
  const std::string keys = demo::Shifted(20, "C") + demo::Tap(60, "1") + demo::Tap(75, "R");
  const demo::DemoRun plain("debug-plain");
  { std::ofstream(plain.Directory() / "keys.txt") << keys; }
  ProgramResult result =
      session_test::Run(plain, "--frames 100 --keys " + (plain.Directory() / "keys.txt").string() +
                                   " --screenshot 90:" + plain.Shot(90).string());
  ASSERT_EQ(result.status, 0) << result.output;

  const demo::DemoRun run("debug-state");
  const std::string state = (run.Directory() / "frame40.kst").string();
  result = Debug(run,
                 "step 1000\n"
                 "break PresentFrame\n"
                 "continue\n"
                 "next\n"
                 "delete 1\n"
                 "frame 40\n"
                 "state save " +
                     state +
                     "\n"
                     "frame 90\n"
                     "screenshot " +
                     run.Shot(90).string() +
                     "\n"
                     "state load " +
                     state +
                     "\n"
                     "frame\n"
                     "frame 90\n"
                     "screenshot " +
                     run.Shot(91).string() +
                     "\n"
                     "quit\n",
                 keys);
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(result.output.find("error:"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("\nloaded " + state + ": frame 40, at "), std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("\nframe 40\n"), std::string::npos) << result.output;
  const std::vector<uint8_t> uninterrupted = ReadFileBytes(plain.Shot(90));
  ASSERT_FALSE(uninterrupted.empty());
  EXPECT_EQ(ReadFileBytes(run.Shot(90)), uninterrupted);
  EXPECT_EQ(ReadFileBytes(run.Shot(91)), uninterrupted);
}

TEST(DebugCommandTest, TheEndOfTheRunIsAStopWhereNothingMoreRuns) {
  const demo::DemoRun run("debug-end");
  const ProgramResult result = Debug(run,
                                     "continue\n"
                                     "continue\n"
                                     "step\n"
                                     "state save " +
                                         (run.Directory() / "x.kst").string() +
                                         "\n"
                                         "set a 1\n"
                                         "frame\n"
                                         "quit\n",
                                     "1 down ESC\n");
  ASSERT_EQ(result.status, 0) << result.output;
  const std::vector<std::string> stops = LinesStarting(result.output, "stopped:");
  ASSERT_EQ(stops.size(), 2u) << result.output;
  EXPECT_EQ(stops[1].rfind("stopped: end of run (exit code 0) at ", 0), 0u) << stops[1];
  EXPECT_EQ(LinesStarting(result.output, "error: the run has ended").size(), 4u) << result.output;
  EXPECT_NE(result.output.find("\nframe 3\n"), std::string::npos) << result.output;
  EXPECT_FALSE(std::filesystem::exists(run.Directory() / "x.kst"));
  EXPECT_NE(result.output.find("\nframes run: 3\n"), std::string::npos) << result.output;
}

TEST(DebugCommandTest, ABadCommandPrintsAnErrorAndChangesNothing) {
  const struct {
    const char* command;
    const char* error;
  } cases[] = {
      {"bogus", "unknown command 'bogus'"},
      {"break", "break needs LOC"},
      {"break NoSuchThing", "no symbol 'NoSuchThing'"},
      {"break 16:0x9000", "BANK:ADDR needs a bank 0-15"},
      {"break 3:0x1000", "BANK:ADDR needs a bank 0-15 and an address 0x8000-0xdfff"},
      {"break 0x10000", "is not an address"},
      {"delete 99", "no breakpoint or watchpoint 99"},
      {"delete", "delete needs N"},
      {"watch write", "watch needs"},
      {"watch fly 0x10", "watch needs write, read, access, out or in"},
      {"watch write 0xe010-0xe000", "the range ends before it starts"},
      {"watch write 1:0x9000", "no bank prefix"},
      {"watch out 0x10000", "is not a port"},
      {"step 0", "is not a count of 1 or more"},
      {"step two", "is not a count of 1 or more"},
      {"frame 0", "frame 0 has already been presented"},
      {"frame soon", "is not a frame number"},
      {"set", "set needs REG VALUE"},
      {"set q 1", "no register 'q'"},
      {"set a 0x100", "is not a value 0-255 for a"},
      {"set im 3", "is not a value 0-2 for im"},
      {"set iff1 2", "is not a value 0-1 for iff1"},
      {"set pc NoSuchThing", "is not a value 0-65535 for pc"},
      {"set mem 0xe000", "set mem needs ADDR BYTE"},
      {"set mem 0xe000 1 0x100", "'0x100' is not a byte"},
      {"x", "x needs ADDR [N]"},
      {"x 0xe000 0", "is not a count 1-65536"},
      {"disasm 0 0", "is not a count 1-1000"},
      {"key", "key needs down|up KEY"},
      {"key down NOKEY", "unknown key 'NOKEY'"},
      {"key sideways M", "key needs down|up KEY"},
      {"trace", "trace needs FILE or off"},
      {"trace /nonexistent/dir/t.txt", "cannot be written"},
      {"state", "state needs save FILE or load FILE"},
      {"state load /nonexistent.kst", "cannot be read"},
      {"state save /nonexistent/dir/s.kst", "cannot be written"},
      {"screenshot /nonexistent/dir/s.png", "cannot be written"},
      {"info frames", "info needs 'breakpoints'"},
      {"continue now", "unknown command 'continue'"},
  };
  std::string commands = "step 5000\nregs\nx 0xe000 32\n";
  for (const auto& c : cases)
    commands += std::string(c.command) + "\n";
  commands += "regs\nx 0xe000 32\ninfo breakpoints\nquit\n";

  const demo::DemoRun run("debug-bad");
  const ProgramResult result = Debug(run, commands);
  ASSERT_EQ(result.status, 0) << result.output;
  const std::vector<std::string> errors = LinesStarting(result.output, "error: ");
  ASSERT_EQ(errors.size(), std::size(cases)) << result.output;
  for (size_t k = 0; k < std::size(cases); ++k) {
    EXPECT_NE(errors[k].find(cases[k].error), std::string::npos)
        << cases[k].command << ": " << errors[k];
  }
  // Registers and memory as before, and no breakpoint or watchpoint made.
  for (const char* prefix : {"af=", "af'=", "f=", "0xe000 ", "0xe010 "}) {
    const std::vector<std::string> lines = LinesStarting(result.output, prefix);
    ASSERT_EQ(lines.size(), 2u) << prefix << "\n" << result.output;
    EXPECT_EQ(lines[0], lines[1]);
  }
  EXPECT_NE(result.output.find("\nno breakpoints or watchpoints\n"), std::string::npos);
  EXPECT_EQ(LinesStarting(result.output, "stopped:").size(), 2u) << result.output;
}

TEST(DebugCommandTest, HelpListsEveryCommand) {
  const demo::DemoRun run("debug-help");
  const ProgramResult result = Debug(run, "help\nquit\n");
  ASSERT_EQ(result.status, 0) << result.output;
  for (const char* command : {"break LOC",
                              "delete N",
                              "info breakpoints",
                              "watch write|read|access ADDR[-END]",
                              "watch out|in PORT",
                              "continue",
                              "step [N]",
                              "next",
                              "frame [N]",
                              "regs",
                              "set REG VALUE",
                              "set mem ADDR BYTE...",
                              "x ADDR [N]",
                              "disasm [LOC] [N]",
                              "key down|up KEY",
                              "screenshot FILE.png",
                              "trace FILE | trace off",
                              "state save FILE",
                              "state load FILE",
                              "quit",
                              "help"}) {
    EXPECT_NE(result.output.find("  " + std::string(command)), std::string::npos) << command;
  }
  // No prompt when the commands do not come from a terminal.
  EXPECT_EQ(result.output.find("(kova)"), std::string::npos);
}

TEST(DebugCommandTest, OnATerminalItPromptsAndEditsTheLines) {
  const demo::DemoRun run("debug-terminal");
  // Typed keys: two backspaces mend each of the first two lines; the up arrow recalls "regs".
  const std::filesystem::path typed = run.Directory() / "typed.txt";
  std::ofstream(typed) << "stpe\x7f\x7f"
                          "ep\nrexx\x7f\x7f"
                          "gs\n\x1b[A\nquit\n";
  const std::string debug =
      session_test::Tool() + " debug --romset " + run.Directory().string() + " -k";
  const ProgramResult result =
      RunProgram("timeout -s KILL 120 script -qec '" + debug + "' /dev/null < " + typed.string());
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(result.output.find("error:"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("(kova) "), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("stopped: step at 0x0001"), std::string::npos) << result.output;
  size_t registers = 0;
  for (size_t at = 0; (at = result.output.find("\naf=", at)) != std::string::npos; ++at)
    ++registers;
  EXPECT_EQ(registers, 2u) << result.output;
}

TEST(DebugCommandTest, BadArgumentsAreRefusedBeforeAnythingRuns) {
  const demo::DemoRun run("debug-arguments");
  const std::filesystem::path keys = run.Directory() / "bad-keys.txt";
  std::ofstream(keys) << "5 down NOKEY\n";
  const std::string romset = " --romset " + run.Directory().string();
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"-k", "--romset is required"},
      {"--romset /nonexistent", "/nonexistent: not a directory"},
      {romset + " --symbols /nonexistent.noi", "/nonexistent.noi: cannot be read"},
      {romset + " --keys " + keys.string(), keys.string() + ":1: "},
      {romset + " --keys", "--keys: 1 required FILE missing"},
  };
  for (const auto& c : cases) {
    const ProgramResult result =
        RunProgram(session_test::Tool() + " debug " + c.arguments + " < /dev/null 2>&1");
    EXPECT_EQ(result.status, 2) << c.arguments;
    EXPECT_EQ(result.output.rfind("kova-tool debug: " + c.message, 0), 0u)
        << c.arguments << ": " << result.output;
  }
  EXPECT_FALSE(std::filesystem::exists(run.Directory() / "KOVA.DAT"));
}

TEST(DebugCommandTest, EachStepStopsAtTheInstructionThatRunsNextInterruptsIncluded) {
  const demo::DemoRun run("debug-steps");
  // A frame's worth of single steps, traced: 17 turns of 1,279 steps take every interrupt.
  constexpr int kSteps = 17 * 1279 + 100;
  const std::string trace = (run.Directory() / "steps.txt").string();
  std::string commands = "frame 2\ntrace " + trace + "\n";
  for (int k = 0; k < kSteps; ++k)
    commands += "step\n";
  commands += "trace off\nquit\n";
  const ProgramResult result = Debug(run, commands);
  ASSERT_EQ(result.status, 0) << result.output.substr(0, 2000);
  std::vector<std::string> shown;  // the place of every stop from the frame's on
  for (const std::string& line : LinesStarting(result.output, "stopped: ")) {
    const size_t at = line.find(" at ");
    shown.push_back(line.substr(at + 4, line.find_first_of(" :", at + 4) - at - 4));
  }
  ASSERT_EQ(shown.size(), kSteps + 2u);  // the start, the frame and every step
  std::vector<std::string> executed;
  int interrupts = 0;
  std::ifstream file(trace);
  for (std::string line; std::getline(file, line);) {
    if (line.find(" interrupt ") == 8) {
      ++interrupts;
      continue;
    }
    const size_t place = line.find_first_not_of(' ', 9);
    executed.push_back(line.substr(place, line.find(' ', place) - place));
  }
  ASSERT_EQ(executed.size(), static_cast<size_t>(kSteps));
  EXPECT_GE(interrupts, 5);
  for (int k = 0; k < kSteps; ++k)
    ASSERT_EQ(shown[k + 1], executed[k]) << "stop " << k + 1;
}

}  // namespace
