// kova-tool debug in C on a program of its own (cdebug/): breakpoints by file and line and by
// function, every stop with its C line, list, step, next and finish by line, the call stack
// through the call into bank 1, print of globals, file statics, locals and parameters of every
// kind, set var, display, watch on a variable's whole size, conditions, ignore counts and
// logpoints, and the errors; and the demo's own sources debugged by file and line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kit/cdb.h"
#include "support/programs.h"

namespace {

const std::filesystem::path kRomSet = KOVA_CDEBUG_ROMSET;
const std::filesystem::path kSources = std::filesystem::path(KOVA_SOURCE_DIR) / "tests/kit/cdebug";

std::string Tool() {
  return std::string(KOVA_BINARY_DIR) + "/kova-tool";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);)
    lines.push_back(line);
  return lines;
}

// The line of `file` (in cdebug/) that holds `marker`.
uint32_t LineOf(const std::string& file, const std::string& marker) {
  std::ifstream stream(kSources / file);
  uint32_t number = 0;
  for (std::string line; std::getline(stream, line);) {
    ++number;
    if (line.find(marker) != std::string::npos) return number;
  }
  ADD_FAILURE() << marker << " is not in " << file;
  return 0;
}

std::string SourceText(const std::filesystem::path& path, uint32_t line) {
  std::ifstream stream(path);
  std::string text;
  for (uint32_t number = 0; number < line && std::getline(stream, text);)
    ++number;
  return text;
}

std::string Hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04x", value);
  return text;
}

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%x", value);
  return text;
}

class CDebug : public testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() /
                 ("kova-cdebug-" + std::to_string(getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    for (const char* file : {"KOVA.BXP", "KOVA.EXP", "KOVA.CCE"})
      std::filesystem::copy_file(kRomSet / file, directory_ / file);
    std::string error;
    ASSERT_TRUE(LoadCdb((kRomSet / "kit_cdebug.cdb").string(), &records_, &error)) << error;
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // kova-tool debug with `commands` on its standard input; output and errors together.
  std::string Debug(const std::string& commands, const std::string& options = "") {
    const std::filesystem::path script = directory_ / "commands.txt";
    std::ofstream(script) << commands;
    const std::string symbols = options.empty()
                                    ? " --symbols " + (kRomSet / "kit_cdebug.cdb").string() +
                                          " --symbols " + (kRomSet / "kit_cdebug.noi").string() +
                                          " --source-dir " + kSources.string()
                                    : options;
    const ProgramResult result =
        RunProgram("timeout -s KILL 120 " + Tool() + " debug --romset " + directory_.string() +
                   " -k" + symbols + " < " + script.string() + " 2>&1");
    EXPECT_EQ(result.status, 0) << result.output;
    return result.output;
  }

  uint16_t Address(const std::string& name) {
    for (const CVariable& variable : records_.variables) {
      if (variable.name == name && variable.hasAddress) return variable.address;
    }
    ADD_FAILURE() << name << " has no address in the records";
    return 0;
  }

  const CFunction& Function(const std::string& name) {
    const CFunction* function = FindFunction(records_, name);
    EXPECT_NE(function, nullptr) << name;
    return *function;
  }

  // The lines of `output` from the one that starts with `first` on, `count` of them.
  static std::vector<std::string> After(const std::string& output, const std::string& first,
                                        size_t count) {
    const std::vector<std::string> lines = Lines(output);
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind(first, 0) != 0) continue;
      return std::vector<std::string>(lines.begin() + i,
                                      lines.begin() + std::min(lines.size(), i + count));
    }
    ADD_FAILURE() << "no line starting with " << first << " in\n" << output;
    return {};
  }

  std::filesystem::path directory_;
  DebugInfo records_;
};

TEST_F(CDebug, BreaksAtAFunctionAndShowsItsFrameLineAndSource) {
  const CFunction& sum = Function("SumPoints");
  const std::string points = Hex(Address("points"));
  const std::string output = Debug(
      "break SumPoints\ncontinue\ninfo args\ninfo locals\nlist\n"
      "list\nlist Scale\nquit\n");
  const std::string place =
      Hex4(sum.bodyStart) + " <_SumPoints+" + Hex(sum.bodyStart - sum.start) + ">";
  const std::vector<std::string> expected = {
      "breakpoint 1 at " + place + ": file cdebug.c, line 19",
      "stopped: breakpoint 1 at " + place + ": xor a",
      "SumPoints (first=(struct point *) " + points + " <points>, count=3 '\\003') at cdebug.c:19",
      "19\t  long sum = 0;",
      "first = (struct point *) " + points + " <points>",
      "count = 3 '\\003'",
  };
  const std::vector<std::string> lines = After(output, "breakpoint 1", 8);
  ASSERT_GE(lines.size(), 8u);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(lines[i], expected[i]) << output;
  EXPECT_EQ(lines[4], expected[4]) << output;
  EXPECT_EQ(lines[5], expected[5]) << output;
  // The locals before they are set: sum and i, whatever their places hold.
  EXPECT_EQ(lines[6].rfind("sum = ", 0), 0u) << output;
  EXPECT_EQ(lines[7].rfind("i = ", 0), 0u) << output;
  // Ten lines around the stop, the next ten, and ten around Scale's opening line.
  const std::vector<std::string> listed = After(output, "14\t", 30);
  ASSERT_EQ(listed.size(), 30u) << output;
  for (uint32_t i = 0; i < 20; ++i) {
    const uint32_t line = 14 + i;
    EXPECT_EQ(listed[i], std::to_string(line) + "\t" + SourceText(kSources / "cdebug.c", line));
  }
  // Scale's first line record is its first statement's: around line 14.
  EXPECT_EQ(listed[20], "9\tuint8_t history[8];");
  EXPECT_EQ(listed[29], "18\tlong SumPoints(struct point* first, uint8_t count) {");
}

TEST_F(CDebug, StepsNextsAndFinishesByLine) {
  const uint32_t add = LineOf("cdebug.c", "/* sum: add */");
  const std::string output = Debug("break cdebug.c:" + std::to_string(add) +
                                   "\ncontinue\ndelete 1\nstep\nnext\nfinish\nnext\n"
                                   "next\nnext\nstep 2\nbt 1\nnext 3\nquit\n");
  const std::vector<std::string> frames = [&] {
    std::vector<std::string> shown;
    for (const std::string& line : Lines(output)) {
      if (line.find(" at cdebug.c:") != std::string::npos && line.find(" (") != std::string::npos &&
          line.rfind("#", 0) != 0 && line.rfind("run till", 0) != 0) {
        shown.push_back(line);
      }
    }
    return shown;
  }();
  const std::string first = "SumPoints (first=(struct point *) " + Hex(Address("points")) +
                            " <points>, count=3 '\\003') at cdebug.c:";
  ASSERT_EQ(frames.size(), 9u) << output;
  EXPECT_EQ(frames[0], first + std::to_string(add));
  // step goes into Scale, past its frame's set-up; next goes on in it.
  EXPECT_EQ(frames[1], "Scale (value=65, factor=2 '\\002') at cdebug.c:14");
  EXPECT_EQ(frames[2].rfind("Scale (", 0), 0u) << frames[2];
  EXPECT_NE(frames[2].find(") at cdebug.c:15"), std::string::npos) << frames[2];
  // finish comes back into the middle of the caller's line, with Scale's value: 65 * 2 + 1
  // (the caller's parameter in registers shows what they hold now).
  EXPECT_NE(frames[3].find(" in SumPoints ("), std::string::npos) << frames[3];
  EXPECT_NE(frames[3].find(") at cdebug.c:" + std::to_string(add)), std::string::npos);
  EXPECT_NE(output.find("run till exit from #0  Scale ("), std::string::npos) << output;
  EXPECT_NE(output.find(") at cdebug.c:15\nstopped: step at "), std::string::npos) << output;
  EXPECT_NE(output.find("\nvalue returned is $1 = 131\n"), std::string::npos) << output;
  // next: the loop's step, its body, and over the call to Scale the step again.
  EXPECT_EQ(frames[4], first + "21");
  EXPECT_EQ(frames[5], first + std::to_string(add));
  EXPECT_EQ(frames[6], first + "21");
  // step 2: the body, and into Scale for the third point.
  EXPECT_EQ(frames[7], "Scale (value=67, factor=2 '\\002') at cdebug.c:14");
  EXPECT_NE(output.find("\n#0  Scale (value=67, factor=2 '\\002') at cdebug.c:14\n"),
            std::string::npos)
      << output;
  // next 3: Scale's two more lines, its closing brace among them, and out of it to the
  // loop's step.
  EXPECT_EQ(frames[8], first + "21");
  // Every stop shows its source line.
  EXPECT_NE(output.find("\n15\t  return scaled + 1;\n"), std::string::npos) << output;
  EXPECT_NE(output.find("\n21\t  for (i = 0; i < count; i++) {\n"), std::string::npos) << output;
}

// The callers are found at every instruction: through a function's frame set-up, its body, a
// helper without C records it calls, and the end of a function that takes its parameters off
// the stack itself.
TEST_F(CDebug, FindsTheCallersAtEveryInstruction) {
  std::string commands = "break *" + Hex4(Function("SumPoints").start) + "\ncontinue\nbt 4\n";
  for (int i = 0; i < 14; ++i)
    commands += "stepi\nbt 4\n";
  commands += "delete 1\nbreak Scale\ncontinue\nbt 5\n";
  for (int i = 0; i < 9; ++i)
    commands += "stepi\nbt 5\n";
  commands += "finish\nbt 5\n";
  for (int i = 0; i < 5; ++i)
    commands += "stepi\nbt 5\n";
  // RecordRound has no frame: it pushes Record's nine bytes of parameters, which Record,
  // set up with a frame, takes off itself before its JP (HL).
  commands += "delete 2\nbreak RecordRound\ncontinue\nbt 5\n";
  for (int i = 0; i < 48; ++i)
    commands += "stepi\nbt 5\n";
  const std::string output = Debug(commands + "quit\n");
  // The names of each backtrace's frames.
  std::vector<std::vector<std::string>> stacks;
  for (const std::string& line : Lines(output)) {
    if (line.rfind("#", 0) != 0) continue;
    if (line.rfind("#0 ", 0) == 0) stacks.emplace_back();
    const size_t in = line.find(" in ");
    const size_t start = in != std::string::npos ? in + 4 : line.find("  ") + 2;
    stacks.back().push_back(line.substr(start, line.find(' ', start) - start));
  }
  ASSERT_EQ(stacks.size(), 80u) << output;
  const std::vector<std::string> fromScale = {"Scale", "SumPoints", "main"};
  size_t helpers = 0;
  for (const std::vector<std::string>& stack : stacks) {
    std::vector<std::string> callers(stack.begin() + 1, stack.end());
    std::vector<std::string> expected;
    if (stack[0] == "SumPoints" || stack[0] == "RecordRound") {
      expected = {"main", "??"};
    } else if (stack[0] == "Scale") {
      expected = {"SumPoints", "main", "??"};
    } else if (stack[0] == "Record") {
      expected = {"RecordRound", "main", "??"};
    } else if (stack[0] == "main") {
      expected = {"??"};
    } else {
      ++helpers;  // the multiplication's, without C records
      expected = fromScale;
      expected.push_back("??");
    }
    EXPECT_EQ(callers, expected) << stack[0] << "\n" << output;
  }
  EXPECT_GE(helpers, 2u) << output;
  EXPECT_NE(output.find("run till exit from #0  0x"), std::string::npos) << output;
}

// The board's interrupt handlers, found through the vectors, have their callers too: the
// place the interrupt came at, which finish goes back to.
TEST_F(CDebug, UnwindsOutOfAnInterruptHandler) {
  const std::string vector = Debug("x 0x0042 2\nquit\n");
  const size_t at = vector.find("0x0042  ");
  ASSERT_NE(at, std::string::npos) << vector;
  const unsigned handler = std::stoul(vector.substr(at + 8, 2), nullptr, 16) |
                           std::stoul(vector.substr(at + 11, 2), nullptr, 16) << 8;
  const std::string output = Debug("break SumPoints\ncontinue\ndelete 1\nbreak *" + Hex4(handler) +
                                   "\ncontinue\nbt\nfinish\nquit\n");
  std::vector<std::string> stack;
  for (const std::string& line : Lines(output)) {
    if (line.rfind("#", 0) == 0) stack.push_back(line);
  }
  ASSERT_GE(stack.size(), 3u) << output;
  EXPECT_EQ(stack[0], "#0  " + Hex4(handler) + " in <interrupt handler> ()");
  const size_t in = stack[1].find(" in ");
  ASSERT_EQ(stack[1].rfind("#1  0x", 0), 0u) << stack[1];
  ASSERT_NE(in, std::string::npos) << stack[1];
  const std::string interrupted = stack[1].substr(4, in - 4);  // where the interrupt came
  EXPECT_NE(stack[1].find(" at "), std::string::npos) << stack[1];
  EXPECT_NE(std::find_if(stack.begin(), stack.end(),
                         [](const std::string& line) {
                           return line.find(" in main () at cdebug.c:") != std::string::npos;
                         }),
            stack.end())
      << output;
  EXPECT_NE(output.find("stopped: step at " + interrupted + " "), std::string::npos) << output;
}

TEST_F(CDebug, ShowsTheCallStackThroughTheCallIntoBank1) {
  const uint32_t step = LineOf("mix.c", "/* mix: step */");
  const uint32_t call = LineOf("cdebug.c", "/* bank: call */");
  const CFunction& mix = Function("Mix");
  ASSERT_EQ(mix.bank, 1);
  const std::string output = Debug("break mix.c:" + std::to_string(step) +
                                   "\ncontinue\nbt\nup\nprint before\nprint n\nup\ndown 2\n"
                                   "print bias\nprint mixed\nquit\n");
  const std::vector<std::string> lines = Lines(output);
  std::vector<std::string> stack;
  for (const std::string& line : lines) {
    if (line.rfind("#", 0) == 0) stack.push_back(line);
  }
  ASSERT_GE(stack.size(), 3u) << output;
  EXPECT_EQ(stack[0], "#0  Mix (n=3 '\\003', bias=10) at mix.c:" + std::to_string(step));
  EXPECT_EQ(stack[1].rfind("#1  0x", 0), 0u) << stack[1];
  EXPECT_NE(stack[1].find(" in CallBank1 (n=<not saved>) at cdebug.c:" + std::to_string(call)),
            std::string::npos)
      << stack[1];
  EXPECT_NE(stack[2].find(" in main () at cdebug.c:58"), std::string::npos) << stack[2];
  // The stop in bank 1's code, by its bank.
  EXPECT_NE(output.find("stopped: breakpoint 1 at 1:0x"), std::string::npos) << output;
  // up selects CallBank1: its locals, not its register parameter; up again main, down 2 Mix.
  EXPECT_NE(output.find("\n$1 = 0 '\\000'\n"), std::string::npos) << output;
  EXPECT_NE(output.find("error: 'n' is in registers this frame has not kept"), std::string::npos)
      << output;
  EXPECT_NE(output.find("\n$2 = 10\n$3 = 10\n"), std::string::npos) << output;
}

TEST_F(CDebug, PrintsEveryKindOfVariableWithItsType) {
  const uint32_t history = LineOf("cdebug.c", "/* main: history */");
  const std::string points = Hex(Address("points"));
  const std::string second = Hex(Address("points") + 9);
  const std::string output =
      Debug("break cdebug.c:" + std::to_string(history) +
            "\ncontinue\n"
            "print points\nprint points[1].next->x\nprint *points[0].next\nprint &points[1]\n"
            "print title\nprint title[1]\nprint total\nprint score\nprint rounds\nprint calls\n"
            "print local\nprint local[1] * 1000\nprint history\nprint/d history\n"
            "print sizeof(struct point)\nprint (long)points[2].z * 2\nprint $2 + $7\n"
            "print/x score\nprint/c 65\nprint points[0].y == 'A' && total > 500\n"
            "whatis points\nwhatis &points[0]\nwhatis points[1].next->next\nptype struct point\n"
            "print $pc == main\nquit\n");
  const std::vector<std::string> expected = {
      "$1 = {{x = -50, y = 65 'A', z = 100000, next = " + second +
          " <points+9>}, {x = 50, y = 66 'B', z = 200000, next = " + Hex(Address("points") + 18) +
          " <points+18>}, {x = 150, y = 67 'C', z = 300000, next = 0x0}}",
      "$2 = 150",
      "$3 = {x = 50, y = 66 'B', z = 200000, next = " + Hex(Address("points") + 18) +
          " <points+18>}",
      "$4 = (struct point *) " + second + " <points+9>",
      "$5 = " + Hex(Address("__str_0")) + " \"CDEBUG\"",
      "$6 = 68 'D'",
      "$7 = 568",  // the points' sum 549, and bank 1's mix of score 10, 19
      "$8 = 10",
      "$9 = 1",
      "$10 = 1 '\\001'",
      "$11 = {0, 1, 0, 0}",
      "$12 = 1000",
      "$13 = \"\\000\\000\\000\\000\\000\\000\\000\"",  // the line is where it is stopped before
      "$14 = {0, 0, 0, 0, 0, 0, 0, 0}",
      "$15 = 9",
      "$16 = 600000",
      "$17 = 718",
      "$18 = 0xa",
      "$19 = 65 'A'",
      "$20 = 1",
      "type = struct point [3]",
      "type = struct point *",
      "type = struct point *",
      "type = struct point {",
      "    int x;",
      "    unsigned char y;",
      "    long z;",
      "    struct point *next;",
      "}",
      "$21 = 0",
  };
  const std::vector<std::string> lines = After(output, "$1 = ", expected.size());
  ASSERT_EQ(lines.size(), expected.size()) << output;
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(lines[i], expected[i]) << output;
}

TEST_F(CDebug, SetsVariablesThatTheProgramGoesOnWith) {
  const uint32_t score = LineOf("cdebug.c", "/* main: score */");
  const std::string output = Debug("break cdebug.c:" + std::to_string(score) +
                                   "\ncontinue\nset var score = 500\nprint score\n"
                                   "set var points[0].y = 'Z'\nprint points[0]\nprint score = 7\n"
                                   "continue\nprint score\nset var score\nquit\n");
  const std::vector<std::string> lines = After(output, "$1 = ", 4);
  ASSERT_EQ(lines.size(), 4u) << output;
  EXPECT_EQ(lines[0], "$1 = 500");
  EXPECT_EQ(lines[1].rfind("$2 = {x = -50, y = 90 'Z', z = 100000, next = ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2], "$3 = 7");
  // The next round adds its 10 to what was set.
  EXPECT_NE(output.find("\n$4 = 17\n"), std::string::npos) << output;
  EXPECT_NE(output.find("error: set var needs VARIABLE = VALUE"), std::string::npos) << output;
}

TEST_F(CDebug, DisplaysExpressionsAtEveryStop) {
  const uint32_t loop = LineOf("cdebug.c", "/* main: loop */");
  const std::string output = Debug("break cdebug.c:" + std::to_string(loop) +
                                   "\ncontinue\ndisplay score\ndisplay/x total\ncontinue\n"
                                   "info display\nundisplay 1\ncontinue\ndisplay\nundisplay\n"
                                   "continue\nquit\n");
  const std::vector<std::string> expected = {
      "1: score = 0",        "2: /x total = 0x0",     "stopped: breakpoint 1",
      "1: score = 10",       "2: /x total = 0x238",   "1: score",
      "2: /x total",         "stopped: breakpoint 1", "2: /x total = 0x242",
      "2: /x total = 0x242", "stopped: breakpoint 1",
  };
  std::vector<std::string> shown;
  for (const std::string& line : After(output, "1: score = 0", 100)) {
    if (line.rfind("1: ", 0) == 0 || line.rfind("2: ", 0) == 0 ||
        line.rfind("stopped: breakpoint 1", 0) == 0) {
      shown.push_back(line.rfind("stopped:", 0) == 0 ? "stopped: breakpoint 1" : line);
    }
  }
  EXPECT_EQ(shown, expected) << output;
}

// A display of a function's locals shows while that function is the innermost frame; one of
// globals everywhere.
TEST_F(CDebug, ShowsADisplayOfLocalsInItsFunctionOnly) {
  const std::string output = Debug(
      "break SumPoints\ncontinue\ndisplay count\ndisplay score\nbreak Scale\ncontinue\n"
      "finish\nquit\n");
  std::vector<std::string> shown;
  for (const std::string& line : Lines(output)) {
    if (line.rfind("stopped: ", 0) == 0) shown.push_back(line.substr(0, line.find(" at ")));
    if (line.rfind("1: ", 0) == 0 || line.rfind("2: ", 0) == 0) shown.push_back(line);
  }
  const std::vector<std::string> expected = {
      "stopped: start", "stopped: breakpoint 1", "1: count = 3 '\\003'",
      "2: score = 10",  "stopped: breakpoint 2", "2: score = 10",
      "stopped: step",  "1: count = 3 '\\003'",  "2: score = 10"};
  EXPECT_EQ(shown, expected) << output;
}

TEST_F(CDebug, WatchesAVariableAllItsBytes) {
  const uint16_t total = Address("total");
  const std::string output = Debug(
      "watch total\nwatch read rounds\ncontinue\ncontinue\ncontinue\ninfo breakpoints\n"
      "delete 2\ncontinue\ncontinue\nquit\n");
  EXPECT_NE(output.find("watchpoint 1: write " + Hex4(total) + "-" + Hex4(total + 3) + " (total)"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("watchpoint 2: read " + Hex4(Address("rounds")) + "-" +
                        Hex4(Address("rounds") + 1) + " (rounds)"),
            std::string::npos)
      << output;
  // The start-up code clears the variables, battery RAM of 0xFF bytes at first, in one LDIR;
  // main's rounds++ reads rounds, and the next line reads it again; SumPoints' result 549 is
  // stored in total a word at a time: the high word's write stops too.
  const std::vector<std::string> lines = Lines(output);
  std::vector<std::string> values;
  for (const std::string& line : lines) {
    if (line.rfind("value = ", 0) == 0 || line.rfind("old value = ", 0) == 0 ||
        line.rfind("new value = ", 0) == 0) {
      values.push_back(line);
    }
  }
  const std::vector<std::string> expected = {
      "old value = -1",  "new value = 0",          "value = 0", "value = 1", "old value = 0",
      "new value = 549", "value = 549 (unchanged)"};
  EXPECT_EQ(values, expected) << output;
  EXPECT_NE(output.find("1  watch  write " + Hex4(total) + "-" + Hex4(total + 3) + "  total"),
            std::string::npos)
      << output;
}

TEST_F(CDebug, StopsOnConditionsIgnoresHitsAndLogs) {
  const uint32_t step = LineOf("mix.c", "/* mix: step */");
  const uint32_t score = LineOf("cdebug.c", "/* main: score */");
  const std::string output =
      Debug("break mix.c:" + std::to_string(step) +
            " if k == 2\n"
            "break cdebug.c:" +
            std::to_string(score) +
            " log \"score={score} rounds={rounds} {{x}}\"\n"
            "continue\nprint k\nprint mixed\n"
            "delete 1\nbreak SumPoints\nignore 3 2\ncontinue\nprint score\ninfo breakpoints\n"
            "condition 3 score > 100\ncontinue 12\nprint score\ncondition 3\nquit\n");
  EXPECT_NE(output.find("logpoint 2 at "), std::string::npos) << output;
  // The condition: the stop with k at 2, mixed = score 10 + 0 * 3 + 1 * 3.
  EXPECT_NE(output.find("\n$1 = 2 '\\002'\n$2 = 13\n"), std::string::npos) << output;
  // Every round logged as it went, before its score grew; two hits of SumPoints (in rounds 2
  // and 3, after the stop in round 1's Mix) go on: it stops in round 4, score 40.
  size_t logged = 0;
  for (int round = 1; round <= 4; ++round) {
    const std::string line = "\nscore=" + std::to_string(10 * (round - 1)) +
                             " rounds=" + std::to_string(round) + " {x}\n";
    logged = output.find(line, logged);
    EXPECT_NE(logged, std::string::npos) << line << output;
  }
  EXPECT_NE(output.find("\n$3 = 40\n"), std::string::npos) << output;
  const std::vector<std::string> info = After(output, "2  break  ", 6);
  ASSERT_GE(info.size(), 6u) << output;
  EXPECT_NE(info[0].find("  cdebug.c:" + std::to_string(score)), std::string::npos) << info[0];
  EXPECT_EQ(info[1], "\tlog \"score={score} rounds={rounds} {{x}}\"");
  EXPECT_EQ(info[2], "\thit 4 times");
  EXPECT_NE(info[3].find("  cdebug.c:19"), std::string::npos) << info[3];
  EXPECT_EQ(info[4], "\thit 3 times");
  // The condition holds from score 110 on, in the eleventh round.
  EXPECT_NE(output.find("\n$4 = 110\n"), std::string::npos) << output;
  EXPECT_NE(output.find("breakpoint 3 stops unconditionally"), std::string::npos) << output;
}

TEST_F(CDebug, SaysWhatIsWrong) {
  struct Case {
    const char* command;
    const char* error;
  };
  const Case cases[] = {
      {"break nosuch.c:3", "error: no C file 'nosuch.c' in the program's C records"},
      {"break cdebug.c:9999", "error: no code at or after line 9999 of cdebug.c"},
      {"break cdebug.c:zero", "error: 'cdebug.c:zero': FILE:LINE needs a line number of 1 or more"},
      {"break SumPoints if", "error: 'if' needs a condition"},
      {"break SumPoints if count >", "error: expected a value at the end"},
      {"break SumPoints when count", "error: after the place: if EXPRESSION, log \"MESSAGE\""},
      {"break SumPoints log \"{count\"", "error: a '{' without its '}' in the message"},
      {"break SumPoints log \"count", "error: the log message has no closing '\"'"},
      {"condition 99 1", "error: no breakpoint 99"},
      {"condition 1 )", "error: expected a value at ')'"},
      {"ignore 99 1", "error: no breakpoint 99"},
      {"ignore 1 many", "error: 'many' is no count"},
      {"print nosuch", "error: no symbol 'nosuch' here"},
      {"print 1 +", "error: expected a value at the end"},
      {"print", "error: an expression is needed"},
      {"print/q score", "error: bad print format: /x, /d, /u or /c"},
      {"display score = 1", "error: a display may not change the machine"},
      {"undisplay 9", "error: no display 9"},
      {"set var 1 + 1", "error: set var needs VARIABLE = VALUE"},
      {"set var 1 = 1", "error: only a variable can be assigned to"},
      {"watch 1 + 1", "error: only a variable in memory can be watched"},
      {"watch nosuch", "error: no symbol 'nosuch' here"},
      {"list nosuch", "error: no C function 'nosuch'"},
      {"list nosuch.c:3", "error: no C file 'nosuch.c' in the C records"},
      {"step 0", "error: '0' is not a count of 1 or more"},
      {"next many", "error: 'many' is not a count of 1 or more"},
      {"finish now", "error: finish takes no arguments"},
      {"up 1000", "error: no frame further out"},
      {"down", "error: no frame further in"},
      {"info nothing", "error: info needs breakpoints, locals, args or display"},
      {"whatis nosuch", "error: no symbol 'nosuch' here"},
  };
  std::string commands = "break 0x0000\n";
  for (const Case& c : cases)
    commands += std::string(c.command) + "\n";
  const std::string output = Debug(commands + "quit\n");
  for (const Case& c : cases)
    EXPECT_NE(output.find(c.error), std::string::npos) << c.command << "\n" << output;
  // Nothing was set by the commands that failed: breakpoint 1 alone.
  const std::string info = Debug("break SumPoints if\ninfo breakpoints\nquit\n");
  EXPECT_NE(info.find("no breakpoints or watchpoints"), std::string::npos) << info;
}

TEST_F(CDebug, WithoutCRecordsStepsByInstructionOnly) {
  const std::string output =
      Debug("step\nnext\nstepi\nprint score\nprint (uint16_t)_score\nbreak SumPoints\nbt\nquit\n",
            " --symbols " + (kRomSet / "kit_cdebug.noi").string());
  EXPECT_NE(output.find("error: the program's C line records are not loaded (--symbols NAME.cdb); "
                        "stepi and nexti step by instruction"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("stopped: step at 0x0001"), std::string::npos) << output;
  EXPECT_NE(output.find("error: '_score' has no debug type; cast it to its type, as in "
                        "(uint8_t)_score"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("$1 = 65535\n"), std::string::npos) << output;  // not yet cleared
  // The linker's symbol: the function's first instruction.
  EXPECT_NE(output.find("breakpoint 1 at " + Hex4(Function("SumPoints").start) + " <_SumPoints>\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("#0  0x0001 in ?? ()"), std::string::npos) << output;
}

TEST_F(CDebug, FindsTheSymbolsBesideTheRomSetByThemselves) {
  for (const char* file : {"kit_cdebug.cdb", "kit_cdebug.noi"})
    std::filesystem::copy_file(kRomSet / file, directory_ / file);
  const std::string output =
      Debug("break Scale\ncontinue\nbt 2\nquit\n", " --source-dir " + kSources.string());
  EXPECT_NE(output.find("\nScale (value=65, factor=2 '\\002') at cdebug.c:14\n14\t  int scaled = "
                        "value * factor; /* scale: multiply */\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("#1  0x"), std::string::npos) << output;
  // Two programs' symbols: neither is taken, and the run says so.
  std::filesystem::copy_file(kRomSet / "kit_cdebug.noi", directory_ / "other.noi");
  const std::string both = Debug("break Scale\nquit\n", " ");
  EXPECT_NE(both.find("the symbols of several programs lie beside the ROM set (kit_cdebug, "
                      "other): name one program's with --symbols"),
            std::string::npos)
      << both;
  EXPECT_NE(both.find("error: no symbol 'Scale'"), std::string::npos) << both;
}

TEST_F(CDebug, RunTracesTheCLines) {
  const std::filesystem::path trace = directory_ / "trace.txt";
  const ProgramResult result =
      RunProgram(Tool() + " run --romset " + directory_.string() + " -k --frames 3 --symbols " +
                 (kRomSet / "kit_cdebug.cdb").string() + " --source-dir " + kSources.string() +
                 " --trace " + trace.string() + " --trace-frames 2:2 2>&1");
  ASSERT_EQ(result.status, 0) << result.output;
  std::ifstream stream(trace);
  std::vector<std::string> lines;
  for (std::string line; std::getline(stream, line);)
    lines.push_back(line);
  const uint32_t sum = LineOf("cdebug.c", "/* main: sum */");
  // The C line, then its first instruction; the linker's names from the C records alone.
  const std::string marker = "         ; cdebug.c:" + std::to_string(sum) +
                             ": total = SumPoints(points, 3); /* main: sum */";
  const auto at = std::find(lines.begin(), lines.end(), marker);
  ASSERT_NE(at, lines.end()) << "no " << marker;
  EXPECT_NE(lines.end(), std::find_if(at, lines.end(), [](const std::string& line) {
              return line.find("call _SumPoints") != std::string::npos;
            }));
}

// The demo's own sources, by file and line.
TEST(CDebugDemo, DebugsTheDemoByFileAndLine) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("kova-cdebug-demo-" + std::to_string(getpid()));
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  const std::filesystem::path build = KOVA_BINARY_DIR;
  const std::filesystem::path sources = std::filesystem::path(KOVA_SOURCE_DIR) / "demo/src";
  for (const char* file : {"KOVA.BXP", "KOVA.EXP", "KOVA.CCE"})
    std::filesystem::copy_file(build / file, directory / file);
  // PresentFrame's reading of the frame counter, by its line in video.c.
  uint32_t line = 0;
  {
    std::ifstream video(sources / "video.c");
    uint32_t number = 0;
    for (std::string text; std::getline(video, text);) {
      ++number;
      if (text.find("passed = (uint8_t)(KovaFrameTicks - lastFrame);") != std::string::npos) {
        line = number;
      }
    }
  }
  ASSERT_NE(line, 0u);
  const std::filesystem::path script = directory / "commands.txt";
  std::ofstream(script) << "break video.c:" << line << "\ncontinue\nbt\nnext\nfinish\nquit\n";
  const ProgramResult result =
      RunProgram("timeout -s KILL 120 " + std::string(KOVA_BINARY_DIR) + "/kova-tool debug " +
                 "--romset " + directory.string() + " -k --symbols " +
                 (build / "demo.cdb").string() + " --symbols " + (build / "demo.noi").string() +
                 " --source-dir " + sources.string() + " < " + script.string() + " 2>&1");
  std::filesystem::remove_all(directory);
  ASSERT_EQ(result.status, 0) << result.output;
  const std::string& output = result.output;
  EXPECT_NE(output.find(": file video.c, line " + std::to_string(line) + "\n"), std::string::npos)
      << output;
  EXPECT_NE(output.find("\nPresentFrame (idle=(void (*)()) 0x"), std::string::npos) << output;
  EXPECT_NE(
      output.find(" <Idle>) at video.c:" + std::to_string(line) + "\n" + std::to_string(line) +
                  "\t  passed = (uint8_t)(KovaFrameTicks - lastFrame);\n"),
      std::string::npos)
      << output;
  EXPECT_NE(output.find(" in ShowFrame () at main.c:"), std::string::npos) << output;
  EXPECT_NE(output.find(" in main () at main.c:"), std::string::npos) << output;
  EXPECT_NE(output.find("\n" + std::to_string(line + 1) + "\t  lastFrame = KovaFrameTicks;\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("\nvalue returned is $1 = "), std::string::npos) << output;
}

}  // namespace

namespace {

// The blocks of the manual's "Debugging" chapter fenced as ```KIND.
std::vector<std::string> ChapterBlocks(const std::string& kind) {
  std::ifstream manual(std::filesystem::path(KOVA_SOURCE_DIR) / "docs/board.md");
  std::vector<std::string> blocks;
  bool inChapter = false;
  bool inside = false;
  for (std::string line; std::getline(manual, line);) {
    if (line.rfind("## ", 0) == 0) inChapter = line == "## Debugging";
    if (!inChapter) continue;
    if (!inside && line == "```" + kind) {
      inside = true;
      blocks.emplace_back();
    } else if (inside && line == "```") {
      inside = false;
    } else if (inside) {
      blocks.back() += line + "\n";
    }
  }
  return blocks;
}

// Addresses move whenever the SDK's code changes; the rest of the session stays as shown.
std::string WithoutAddresses(const std::string& text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "0x") == 0 && i + 2 < text.size() && std::isxdigit(text[i + 2])) {
      result += "0x?";
      for (i += 2; i + 1 < text.size() && std::isxdigit(text[i + 1]); ++i) {
      }
      continue;
    }
    result += text[i];
  }
  return result;
}

// The manual's session with the SDK's example runs as it is shown, its commands from the
// "(kova) " lines and its key script from the block before it.
TEST(ManualDebugging, TheSessionShownRunsAsShown) {
  const std::vector<std::string> keys = ChapterBlocks("text");
  const std::vector<std::string> sessions = ChapterBlocks("console");
  ASSERT_EQ(keys.size(), 1u);
  ASSERT_EQ(sessions.size(), 1u);
  const std::vector<std::string> shown = Lines(sessions[0]);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0],
            "$ kova-tool debug --romset build/hello -k --keys presses.txt --source-dir .");
  std::string commands;
  std::string expected;
  for (size_t i = 1; i < shown.size(); ++i) {
    if (shown[i].rfind("(kova) ", 0) == 0) {
      commands += shown[i].substr(7) + "\n";
    } else {
      expected += shown[i] + "\n";
    }
  }
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("kova-manual-debug-" + std::to_string(getpid()));
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory / "hello");
  for (const auto& entry : std::filesystem::directory_iterator(KOVA_HELLO_ROMSET))
    std::filesystem::copy_file(entry.path(), directory / "hello" / entry.path().filename());
  std::ofstream(directory / "presses.txt") << keys[0];
  std::ofstream(directory / "commands.txt") << commands;
  const ProgramResult result =
      RunProgram("cd " + directory.string() + " && timeout -s KILL 120 " + Tool() +
                 " debug --romset hello -k --keys presses.txt --source-dir " + KOVA_SOURCE_DIR +
                 "/sdk/examples/hello < commands.txt 2>&1");
  std::filesystem::remove_all(directory);
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(WithoutAddresses(result.output), WithoutAddresses(expected));
}

}  // namespace
