// kova-tool debug on the demo ROM set, driven by scripted commands: a breakpoint on a symbol
// of the demo's symbol file, a watchpoint in the battery RAM that a Key In sets off, next
// over a call, snapshots saved and loaded in the debugger, the same screen as kova-tool run
// however often the debugger stopped, every step stopping where the processor goes on (the
// handler when an interrupt is due), the end of the run, bad commands, the prompt and line
// editing on a terminal (through script(1)'s pseudo-terminal), watchpoints of every kind,
// breakpoints in the bank window (the service screen's code in bank 0), set, disasm, keys
// given in the debugger, and the list of breakpoints and watchpoints.
#include "tools/session_test_support.h"

namespace {

using session_test::Debug;
using session_test::DemoSymbol;
using session_test::Lines;
using session_test::LinesStarting;
using session_test::Register;

// C and B held at power-on: the demo runs its service screen, whose code lies in bank 0.
const std::string kServiceKeys = "1 down C\n1 down B\n10 up C\n10 up B\n40 down ESC\n";

std::string Hex4(uint32_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04x", value & 0xFFFF);
  return text;
}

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
  std::snprintf(script, sizeof script, "break 0x%04x\ncontinue\nregs\nnexti\nregs\nquit\n", site);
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
                 "stepi 1000\n"
                 "break PresentFrame\n"
                 "continue\n"
                 "nexti\n"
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
                                     "stepi\n"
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
      {"stepi 0", "is not a count of 1 or more"},
      {"stepi two", "is not a count of 1 or more"},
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
      {"info frames", "info needs breakpoints"},
      {"continue now", "'now' is not a count of 1 or more frames"},
      {"continue 0", "'0' is not a count of 1 or more frames"},
      {"continue 1 2", "unknown command 'continue'"},
      {"frame +x", "'+x' is not a frame number"},
      {"frame +0", "has already been presented"},
  };
  std::string commands = "stepi 5000\nregs\nx 0xe000 32\n";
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
                              "continue [N]",
                              "stepi [N]",
                              "nexti",
                              "break LOC [if EXPR] [log \"TEXT\"]",
                              "condition N [EXPR]",
                              "ignore N COUNT",
                              "watch [write|read|access] EXPR, rwatch EXPR, awatch EXPR",
                              "info locals | info args",
                              "list [FILE.c:LINE|FUNCTION|LINE]",
                              "step [N] | next [N]",
                              "finish",
                              "bt [N]",
                              "up [N] | down [N]",
                              "print[/x|d|u|c] EXPR",
                              "set var VARIABLE = EXPR",
                              "display[/F] [EXPR]",
                              "whatis EXPR | ptype EXPR",
                              "directory DIR",
                              "frame [N|+N]",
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
                          "epi\nrexx\x7f\x7f"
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
      {"-k", "--romset DIR is required"},
      {romset + " --frames ten", "--frames: needs a whole number, not 'ten'"},
      {romset + " --turn-steps 100", "--turn-steps: needs a turn length of 1024 to 16777215"},
      {romset + " --seed -1", "--seed: needs a seed 0-65535, not '-1'"},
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
    commands += "stepi\n";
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

TEST(DebugCommandTest, EachKindOfWatchpointStopsAfterTheAccessItNames) {
  const struct {
    const char* name;
    std::string before;  // commands before the watchpoint is set
    const char* watch;
    std::string keys;
    const char* confirmed;  // the line that answers the watch command
    const char* stop;       // how the stop line starts
    const char* routine;    // the symbol of the place the stop shows
  } cases[] = {
      // A new battery RAM holds 0xff; the first check of it reads the magic's first byte.
      {"read", "", "watch read 0xe000", "", "watchpoint 1: read 0xe000",
       "stopped: watchpoint 1 (read 0xe000 = 0xff) at ", "<_Valid+"},
      // The diagnostic block is cleared before anything reads it: a write.
      {"access-write", "", "watch access 0xe042", "", "watchpoint 1: access 0xe042",
       "stopped: watchpoint 1 (write 0xe042 = 0x00) at ", "<_KovaFillBytes+"},
      // The attract screen reads the credits for its prompt.
      {"access-read", "frame 30\n", "watch access 0xe004-0xe005", "",
       "watchpoint 1: access 0xe004-0xe005", "stopped: watchpoint 1 (read 0xe004 = 0x00) at ",
       "<_BuildPrompt+"},
      // Setting bank 2 chosen for the play mode: bit 6 low.
      {"out", "", "watch out 0x4180", "", "watchpoint 1: out port 0x4180",
       "stopped: watchpoint 1 (out port 0x4180 = 0xb0) at ", "<_KovaPortOut+"},
      // Key row 0 read first; 4 is its bit 1.
      {"in", "", "watch in 0x4100", "1 down 4\n", "watchpoint 1: in port 0x4100",
       "stopped: watchpoint 1 (in port 0x4100 = 0xfd) at ", "<_KovaPortIn+"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const demo::DemoRun run(std::string("debug-watch-") + c.name);
    const ProgramResult result = Debug(run, c.before + c.watch + "\ncontinue\nquit\n", c.keys);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find(std::string("\n") + c.confirmed + "\n"), std::string::npos)
        << result.output;
    const std::vector<std::string> stops = LinesStarting(result.output, "stopped:");
    ASSERT_GE(stops.size(), 2u) << result.output;
    EXPECT_EQ(stops.back().rfind(c.stop, 0), 0u) << stops.back();
    EXPECT_NE(stops.back().find(c.routine), std::string::npos) << stops.back();
  }
}

TEST(DebugCommandTest, ABreakpointInTheBankWindowStopsOnlyWithItsBankMapped) {
  const demo::DemoRun run("debug-bank-break");
  const std::string service = Hex4(DemoSymbol("_RunService"));
  // The same address in bank 1, which holds the attract screen's texts, never runs.
  const ProgramResult result = Debug(
      run, "break 1:" + service + "\nbreak 0:" + service + "\ncontinue\nregs\ncontinue\nquit\n",
      kServiceKeys);
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("\nbreakpoint 1 at 1:" + service + " "), std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("\nbreakpoint 2 at 0:" + service + " <_RunService>\n"),
            std::string::npos)
      << result.output;
  const std::vector<std::string> stops = LinesStarting(result.output, "stopped:");
  ASSERT_EQ(stops.size(), 3u) << result.output;
  EXPECT_EQ(stops[1].rfind("stopped: breakpoint 2 at 0:" + service + " <_RunService>: ", 0), 0u)
      << stops[1];
  EXPECT_EQ(stops[2].rfind("stopped: end of run (exit code 0) at ", 0), 0u) << stops[2];
  const std::vector<std::string> regs = LinesStarting(result.output, "af=");
  ASSERT_EQ(regs.size(), 1u);
  EXPECT_EQ(Register(regs[0], "pc"), static_cast<int>(DemoSymbol("_RunService")));
  EXPECT_NE(result.output.find(" bank=0\n"), std::string::npos) << result.output;
}

TEST(DebugCommandTest, SetChangesRegistersAndMemoryAndABadValueChangesNothing) {
  const demo::DemoRun run("debug-set");
  const uint32_t checksum = DemoSymbol("_NvramChecksum");
  const std::string trace = (run.Directory() / "set.txt").string();
  const ProgramResult result = Debug(run,
                                     "stepi 5000\n"
                                     "set a 0x5a\n"
                                     "set hl 1234h\n"
                                     "set af' 48879\n"
                                     "set im 1\n"
                                     "set iff1 0\n"
                                     "set sp NvramSave\n"
                                     "regs\n"
                                     "x 0xe100 4\n"
                                     "x 0x0100 2\n"
                                     "set mem 0xe100 1 2 0xff\n"
                                     "set mem 0x0100 0x55 0x66\n"  // program ROM: dropped
                                     "x 0xe100 4\n"
                                     "x 0x0100 2\n"
                                     // Bad values: errors, and nothing written or set.
                                     "set mem 0xe100 7 0x100\n"
                                     "set a 0x100\n"
                                     "set sp 0x10000\n"
                                     "set iff2 2\n"
                                     "set hl -1\n"
                                     "regs\n"
                                     "x 0xe100 4\n"
                                     "set pc NvramChecksum\n"
                                     "trace " +
                                         trace +
                                         "\n"
                                         "stepi\n"
                                         "trace off\n"
                                         "regs\n"
                                         "quit\n");
  ASSERT_EQ(result.status, 0) << result.output;
  const std::vector<std::string> errors = LinesStarting(result.output, "error: ");
  ASSERT_EQ(errors.size(), 5u) << result.output;
  EXPECT_NE(errors[0].find("'0x100' is not a byte"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("is not a value 0-255 for a"), std::string::npos) << errors[1];
  EXPECT_NE(errors[2].find("is not a value 0-65535 for sp"), std::string::npos) << errors[2];
  EXPECT_NE(errors[3].find("is not a value 0-1 for iff2"), std::string::npos) << errors[3];
  EXPECT_NE(errors[4].find("is not a value 0-65535 for hl"), std::string::npos) << errors[4];

  const std::vector<std::string> regs = LinesStarting(result.output, "af=");
  const std::vector<std::string> alternates = LinesStarting(result.output, "af'=");
  ASSERT_EQ(regs.size(), 3u) << result.output;
  ASSERT_EQ(alternates.size(), 3u);
  EXPECT_EQ(Register(regs[0], "af") >> 8, 0x5a);
  EXPECT_EQ(Register(regs[0], "hl"), 0x1234);
  EXPECT_EQ(Register(regs[0], "sp"), static_cast<int>(DemoSymbol("_NvramSave")));
  EXPECT_EQ(Register(alternates[0], "af'"), 0xbeef);
  EXPECT_EQ(Register(alternates[0], "im"), 1);
  EXPECT_EQ(Register(alternates[0], "iff1"), 0);
  EXPECT_EQ(regs[1], regs[0]);
  EXPECT_EQ(alternates[1], alternates[0]);

  const std::vector<std::string> ram = LinesStarting(result.output, "0xe100  ");
  ASSERT_EQ(ram.size(), 3u) << result.output;
  EXPECT_EQ(ram[1].substr(0, 16), "0xe100  01 02 ff");
  EXPECT_EQ(ram[1].substr(16), ram[0].substr(16));  // the fourth byte untouched
  EXPECT_EQ(ram[2], ram[1]);
  const std::vector<std::string> rom = LinesStarting(result.output, "0x0100  ");
  ASSERT_EQ(rom.size(), 2u) << result.output;
  EXPECT_EQ(rom[1], rom[0]);
  EXPECT_NE(rom[0], "0x0100  55 66");

  // The step after pc is set runs the routine's first instruction, sum = 0x5a3c.
  std::ifstream file(trace);
  std::vector<std::string> traced;
  for (std::string line; std::getline(file, line);)
    traced.push_back(line);
  ASSERT_EQ(traced.size(), 1u);
  EXPECT_EQ(traced[0].substr(9, 9), Hex4(checksum) + "   ") << traced[0];
  EXPECT_NE(traced[0].find("  ld hl,0x5a3c  "), std::string::npos) << traced[0];
  EXPECT_EQ(Register(regs[2], "pc"), static_cast<int>(checksum + 3));
  EXPECT_EQ(Register(regs[2], "hl"), 0x5a3c);
  const std::vector<std::string> stops = LinesStarting(result.output, "stopped:");
  ASSERT_EQ(stops.size(), 3u) << result.output;
  EXPECT_EQ(stops[2].rfind("stopped: step at " + Hex4(checksum + 3) + " <_NvramChecksum+0x3>: ", 0),
            0u)
      << stops[2];
}

struct DisassembledLine {
  std::string place;
  std::vector<int> bytes;
  std::string text;
};

// "0x11f5     ed 4b 14 e0  ld bc,(0xe014)": the place in nine columns, two blanks, the bytes
// in eleven, two blanks, the instruction.
bool ParseDisassembledLine(const std::string& line, DisassembledLine* parsed) {
  if (line.size() < 25 || line.compare(9, 2, "  ") != 0 || line.compare(22, 2, "  ") != 0) {
    return false;
  }
  parsed->place = line.substr(0, line.find(' '));
  std::istringstream bytes(line.substr(11, 11));
  for (std::string byte; bytes >> byte;)
    parsed->bytes.push_back(std::stoi(byte, nullptr, 16));
  parsed->text = line.substr(24);
  return line.find_first_not_of(' ', parsed->place.size()) >= 9 && !parsed->bytes.empty() &&
         parsed->bytes.size() <= 4 && !parsed->text.empty() && parsed->text[0] != ' ';
}

TEST(DebugCommandTest, DisasmShowsInstructionsWithTheirSymbols) {
  const demo::DemoRun run("debug-disasm");
  const uint32_t save = DemoSymbol("_NvramSave");
  const uint32_t service = DemoSymbol("_RunService");
  const ProgramResult result = Debug(run,
                                     "disasm\n"
                                     "disasm NvramSave 12\n"
                                     "x NvramSave 48\n"
                                     "disasm 0:" +
                                         Hex4(service) +
                                         " 6\n"
                                         "quit\n");
  ASSERT_EQ(result.status, 0) << result.output;
  std::vector<std::string> lines = Lines(result.output);
  ASSERT_GE(lines.size(), 1u + 10 + 12 + 3 + 6) << result.output;
  std::vector<DisassembledLine> at_pc;
  std::vector<DisassembledLine> saving;
  std::vector<DisassembledLine> in_bank;
  for (size_t k = 1; k < 1 + 10 + 12 + 3 + 6; ++k) {
    if (k >= 23 && k < 26) continue;  // the x lines
    DisassembledLine parsed;
    ASSERT_TRUE(ParseDisassembledLine(lines[k], &parsed)) << lines[k];
    (k < 11 ? at_pc : k < 23 ? saving : in_bank).push_back(parsed);
  }
  // Ten lines at pc by default: the reset's di, then the jump to the start-up code.
  EXPECT_EQ(at_pc[0].place, "0x0000");
  EXPECT_EQ(at_pc[0].text, "di");
  EXPECT_EQ(at_pc[1].place, "0x0001");

  // The bytes as x shows them, each instruction where the one before ends.
  std::vector<int> memory;
  for (size_t k = 23; k < 26; ++k) {
    std::istringstream bytes(lines[k].substr(8));
    for (std::string byte; bytes >> byte;)
      memory.push_back(std::stoi(byte, nullptr, 16));
  }
  ASSERT_EQ(memory.size(), 48u) << result.output;
  size_t offset = 0;
  bool callsChecksum = false;
  for (const DisassembledLine& line : saving) {
    EXPECT_EQ(line.place, Hex4(save + static_cast<uint32_t>(offset))) << line.text;
    ASSERT_LE(offset + line.bytes.size(), memory.size());
    EXPECT_EQ(line.bytes, std::vector<int>(memory.begin() + static_cast<long>(offset),
                                           memory.begin() + static_cast<long>(offset) +
                                               static_cast<long>(line.bytes.size())))
        << line.text;
    offset += line.bytes.size();
    callsChecksum |= line.text == "call _NvramChecksum";
  }
  EXPECT_TRUE(callsChecksum);

  // In the bank window, the places with the bank and the symbols of that bank.
  EXPECT_EQ(in_bank[0].place, "0:" + Hex4(service));
  bool clears = false;
  bool drawsStatic = false;
  for (const DisassembledLine& line : in_bank) {
    EXPECT_EQ(line.place.rfind("0:0x", 0), 0u) << line.place;
    clears |= line.text == "call _ClearAllLists";
    drawsStatic |= line.text == "ld hl,_DrawStatic";
  }
  EXPECT_TRUE(clears) << result.output;
  EXPECT_TRUE(drawsStatic) << result.output;
}

TEST(DebugCommandTest, KeysGivenInTheDebuggerCountAsTheKeyScriptsDo) {
  // The script's events at frame N come before frame turn N's input sampling; the debugger's
  // come before the next turn's, so the same keys are given at the stop after frame N - 1.
  const demo::DemoRun scripted("debug-keys-script");
  const std::string watch = "watch write 0xe004\ncontinue\nframe\n";
  const std::string end = "frame 80\nx 0xe004 1\nquit\n";
  const ProgramResult script = Debug(scripted, "frame 29\n" + watch + end, demo::Shifted(30, "C"));
  ASSERT_EQ(script.status, 0) << script.output;

  const demo::DemoRun typed("debug-keys-typed");
  const ProgramResult debugger =
      Debug(typed, "frame 29\nkey down M\nframe 35\nkey down c\n" + watch +
                       "frame 39\nkey up C\nframe 41\nkey up m\n" + end);
  ASSERT_EQ(debugger.status, 0) << debugger.output;
  EXPECT_EQ(debugger.output.find("error:"), std::string::npos) << debugger.output;

  const std::vector<std::string> scriptStops = LinesStarting(script.output, "stopped: watch");
  const std::vector<std::string> debuggerStops = LinesStarting(debugger.output, "stopped: watch");
  ASSERT_EQ(scriptStops.size(), 1u) << script.output;
  EXPECT_EQ(scriptStops[0].rfind("stopped: watchpoint 1 (write 0xe004 = 0x01) at ", 0), 0u)
      << scriptStops[0];
  EXPECT_EQ(debuggerStops, scriptStops) << debugger.output;
  const std::vector<std::string> scriptFrames = LinesStarting(script.output, "frame ");
  ASSERT_EQ(scriptFrames.size(), 1u);
  EXPECT_GE(std::stoi(scriptFrames[0].substr(6)), 36);
  EXPECT_EQ(LinesStarting(debugger.output, "frame "), scriptFrames);
  // One credit, and none again once the keys are up.
  EXPECT_NE(script.output.find("\n0xe004  01\n"), std::string::npos) << script.output;
  EXPECT_NE(debugger.output.find("\n0xe004  01\n"), std::string::npos) << debugger.output;
}

TEST(DebugCommandTest, InfoBreakpointsListsThemAndDeleteTakesOneAway) {
  const demo::DemoRun run("debug-info");
  const std::string save = Hex4(DemoSymbol("_NvramSave"));
  const std::string service = Hex4(DemoSymbol("_RunService"));
  const ProgramResult result = Debug(run,
                                     "break NvramSave\n"
                                     "break 0:" +
                                         service +
                                         "\n"
                                         "break 0x0100\n"
                                         "watch write 0xe004-0xe005\n"
                                         "watch in 0x4100\n"
                                         "info breakpoints\n"
                                         "delete 3\n"
                                         "delete 4\n"
                                         "delete 3\n"
                                         "info breakpoints\n"
                                         "continue\n"
                                         "quit\n");
  ASSERT_EQ(result.status, 0) << result.output;
  const std::string listed = "1  break  " + save +
                             " <_NvramSave>\n"
                             "2  break  0:" +
                             service +
                             " <_RunService>\n"
                             "3  break  0x0100\n"
                             "4  watch  write 0xe004-0xe005\n"
                             "5  watch  in port 0x4100\n";
  EXPECT_NE(result.output.find("\n" + listed), std::string::npos) << result.output;
  const std::string left = "1  break  " + save +
                           " <_NvramSave>\n"
                           "2  break  0:" +
                           service +
                           " <_RunService>\n"
                           "5  watch  in port 0x4100\n";
  EXPECT_NE(result.output.find("\nerror: no breakpoint or watchpoint 3\n" + left),
            std::string::npos)
      << result.output;
  // The deleted ones no longer stop: not the jump's target 0x0100, nor the credits that the
  // new battery RAM's set-up writes before it is saved.
  const std::vector<std::string> stops = LinesStarting(result.output, "stopped:");
  ASSERT_EQ(stops.size(), 2u) << result.output;
  EXPECT_EQ(stops[1].rfind("stopped: breakpoint 1 at " + save + " <_NvramSave>: ", 0), 0u)
      << stops[1];
}

}  // namespace
