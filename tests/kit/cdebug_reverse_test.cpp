// Going back by C line in kova-tool debug, on the C debugger's test program (cdebug/):
// reverse-step and reverse-next retrace the lines step and next went through, into the calls
// made on the way or over them, to the very machine by snapshot; reverse-finish comes to the
// call of the frame, through the call into bank 1 too; reverse-continue with a breakpoint's
// condition; and the commands' errors.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/programs.h"

namespace {

const std::filesystem::path kRomSet = KOVA_CDEBUG_ROMSET;
const std::filesystem::path kSources = std::filesystem::path(KOVA_SOURCE_DIR) / "tests/kit/cdebug";

// The line of `file` (in cdebug/) that holds `marker`.
std::string LineOf(const std::string& file, const std::string& marker) {
  std::ifstream stream(kSources / file);
  uint32_t number = 0;
  for (std::string line; std::getline(stream, line);) {
    ++number;
    if (line.find(marker) != std::string::npos) return std::to_string(number);
  }
  ADD_FAILURE() << marker << " is not in " << file;
  return "0";
}

// The frame lines every stop prints ("main () at cdebug.c:57"), from the one after `skip`.
std::vector<std::string> FramesShown(const std::string& output, size_t skip = 0) {
  std::vector<std::string> frames;
  for (const std::string& line : SplitLines(output)) {
    const bool frame = line.find(" at cdebug.c:") != std::string::npos ||
                       line.find(" at mix.c:") != std::string::npos;
    if (frame && line.rfind("#", 0) != 0 && line.rfind("run till", 0) != 0 &&
        line.rfind("breakpoint ", 0) != 0) {
      frames.push_back(line);
    }
  }
  frames.erase(frames.begin(), frames.begin() + static_cast<long>(std::min(skip, frames.size())));
  return frames;
}

std::vector<std::string> Stops(const std::string& output) {
  std::vector<std::string> stops;
  for (const std::string& line : SplitLines(output)) {
    if (line.rfind("stopped: ", 0) == 0) stops.push_back(line);
  }
  return stops;
}

class CDebugReverse : public testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() /
                 ("kova-cdebug-reverse-" + std::to_string(getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
    for (const char* file : {"KOVA.BXP", "KOVA.EXP", "KOVA.CCE"})
      std::filesystem::copy_file(kRomSet / file, directory_ / file);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // kova-tool debug with the program's records and `commands`; output and errors together.
  std::string Debug(const std::string& commands, bool records = true) {
    const std::filesystem::path script = directory_ / "commands.txt";
    std::ofstream(script) << commands;
    const std::string symbols = " --symbols " + (kRomSet / "kit_cdebug.cdb").string() +
                                " --symbols " + (kRomSet / "kit_cdebug.noi").string() +
                                " --source-dir " + kSources.string();
    const ProgramResult result = RunProgram(
        "timeout -s KILL 120 " + std::string(KOVA_BINARY_DIR) + "/kova-tool debug --romset " +
        directory_.string() + " -k" + (records ? symbols : "") + " < " + script.string() + " 2>&1");
    EXPECT_EQ(result.status, 0) << result.output;
    return result.output;
  }

  std::string Path(const std::string& name) const { return (directory_ / name).string(); }

  std::filesystem::path directory_;
};

// The second round of main's loop, at the start of `line`.
std::string SecondRoundAt(const std::string& line) {
  return "break cdebug.c:" + line + "\ncontinue\ncontinue\ndelete 1\n";
}

std::string Repeated(const std::string& command, int times) {
  std::string commands;
  for (int k = 0; k < times; ++k)
    commands += command + "\n";
  return commands;
}

TEST_F(CDebugReverse, ReverseStepRetracesTheLinesStepWentThroughIntoCalls) {
  // From main's call of SumPoints: into it, into Scale, back into SumPoints' loop.
  const std::string output =
      Debug(SecondRoundAt(LineOf("cdebug.c", "main: sum")) + "state save " + Path("a.kst") + "\n" +
            Repeated("step", 8) + Repeated("reverse-step", 8) + "state save " + Path("b.kst") +
            "\nquit\n");
  EXPECT_EQ(output.find("error:"), std::string::npos) << output;
  // The breakpoint's two stops, then the steps' and the steps back's.
  const std::vector<std::string> frames = FramesShown(output, 2);
  ASSERT_EQ(frames.size(), 16u) << output;
  EXPECT_NE(frames[2].find("SumPoints ("), std::string::npos) << frames[2];
  EXPECT_NE(frames[3].find("Scale ("), std::string::npos) << frames[3];
  // Back, the same lines the other way round, to the line the steps began at.
  std::vector<std::string> forwards = {FramesShown(output, 1)[0]};
  forwards.insert(forwards.end(), frames.begin(), frames.begin() + 7);
  for (size_t k = 0; k < 8; ++k)
    EXPECT_EQ(frames[8 + k], forwards[7 - k]) << "step back " << k + 1;
  EXPECT_EQ(ReadFileBytes(Path("b.kst")), ReadFileBytes(Path("a.kst")));
  EXPECT_GT(ReadFileBytes(Path("a.kst")).size(), 1000000u);
}

TEST_F(CDebugReverse, ReverseNextRetracesTheLinesNextWentThroughOverCalls) {
  // From the first round's wait for a frame, on round the loop to the second round's lines.
  const std::string wait = LineOf("cdebug.c", "KovaWaitFrames(1)");
  const std::string output =
      Debug("break cdebug.c:" + wait + "\ncontinue\ndelete 1\nstate save " + Path("a.kst") + "\n" +
            Repeated("next", 8) + "state save " + Path("b.kst") + "\n" +
            Repeated("reverse-next", 8) + "state save " + Path("c.kst") + "\nquit\n");
  EXPECT_EQ(output.find("error:"), std::string::npos) << output;
  const std::vector<std::string> frames = FramesShown(output);
  ASSERT_EQ(frames.size(), 17u) << output;
  EXPECT_EQ(frames[0], "main () at cdebug.c:" + wait);
  // main's loop line by line, over SumPoints and CallBank1.
  const std::string loop = LineOf("cdebug.c", "main: loop");
  for (int k = 0; k < 7; ++k)
    EXPECT_EQ(frames[2 + k], "main () at cdebug.c:" + std::to_string(std::stoi(loop) + k)) << k;
  // Back the same way, to the machine it began with.
  for (size_t k = 0; k < 8; ++k)
    EXPECT_EQ(frames[9 + k], frames[7 - k]) << "back " << k + 1;
  EXPECT_EQ(ReadFileBytes(Path("c.kst")), ReadFileBytes(Path("a.kst")));
  EXPECT_NE(ReadFileBytes(Path("b.kst")), ReadFileBytes(Path("a.kst")));
}

TEST_F(CDebugReverse, ReverseNextFromAFunctionsFirstLineComesToItsCaller) {
  const std::string output = Debug("break SumPoints\ncontinue\nreverse-next\nbt 1\nquit\n");
  const std::vector<std::string> frames = FramesShown(output);
  ASSERT_EQ(frames.size(), 2u) << output;
  EXPECT_EQ(frames[0].rfind("SumPoints (", 0), 0u) << frames[0];
  EXPECT_EQ(frames[1], "main () at cdebug.c:" + LineOf("cdebug.c", "main: sum"));
}

TEST_F(CDebugReverse, ReverseFinishComesToTheCallOfTheFrame) {
  const std::string add = LineOf("cdebug.c", "sum: add");
  const std::string output = Debug(
      "break Scale\ncontinue\nnext\nreverse-finish\nbt 1\ndelete 1\nbreak Mix\ncontinue\n"
      "reverse-finish\nbt 1\nreverse-finish\nquit\n");
  EXPECT_EQ(output.find("error:"), std::string::npos) << output;
  const std::vector<std::string> stops = Stops(output);
  ASSERT_EQ(stops.size(), 7u) << output;
  // At the call instruction, in the caller's line.
  EXPECT_NE(stops[3].find(": call _Scale"), std::string::npos) << stops[3];
  // The stops' frames: Scale twice, SumPoints, Mix, CallBank1, main.
  const std::vector<std::string> frames = FramesShown(output);
  ASSERT_EQ(frames.size(), 6u) << output;
  EXPECT_NE(frames[2].find("SumPoints ("), std::string::npos) << frames[2];
  EXPECT_NE(frames[2].find(") at cdebug.c:" + add), std::string::npos) << frames[2];
  // Mix in bank 1 is called through a pointer, by the runtime's call helper: back to the
  // call of that helper, in CallBank1's line of the call.
  EXPECT_NE(stops[4].find(" at 1:0x8"), std::string::npos) << stops[4];
  EXPECT_NE(stops[5].find(": call ___sdcc_call_hl"), std::string::npos) << stops[5];
  EXPECT_NE(frames[4].find(" in CallBank1 ("), std::string::npos) << frames[4];
  EXPECT_NE(frames[4].find(") at cdebug.c:" + LineOf("cdebug.c", "bank: call")), std::string::npos)
      << frames[4];
  // And CallBank1's own call, in main.
  EXPECT_NE(stops[6].find(": call _CallBank1"), std::string::npos) << stops[6];
  EXPECT_NE(frames[5].find(" in main () at cdebug.c:" + LineOf("cdebug.c", "CallBank1(3)")),
            std::string::npos)
      << frames[5];
}

TEST_F(CDebugReverse, ReverseContinueStopsWhereABreakpointsConditionHeld) {
  // Rounds go 1, 2, 3 ... in main's loop; back from the fifth round to the second.
  const std::string history = LineOf("cdebug.c", "main: history");
  const std::string output = Debug("break cdebug.c:" + LineOf("cdebug.c", "main: score") +
                                   " if rounds == 2\nbreak cdebug.c:" + history +
                                   " log \"round {rounds}\"\nbreak CallBank1 if rounds == 5\n"
                                   "continue\ncontinue\nprint rounds\nreverse-continue\n"
                                   "print rounds\nquit\n");
  EXPECT_EQ(output.find("error:"), std::string::npos) << output;
  const std::vector<std::string> stops = Stops(output);
  ASSERT_EQ(stops.size(), 4u) << output;
  EXPECT_EQ(stops[1].rfind("stopped: breakpoint 1 at ", 0), 0u) << stops[1];
  EXPECT_EQ(stops[2].rfind("stopped: breakpoint 3 at ", 0), 0u) << stops[2];
  // The logpoint printed forwards only, and did not stop going back.
  EXPECT_EQ(stops[3].rfind("stopped: breakpoint 1 at ", 0), 0u) << stops[3];
  EXPECT_NE(output.find("\nround 4\n"), std::string::npos) << output;
  EXPECT_EQ(output.find("\nround 5\n"), std::string::npos) << output;
  const size_t back = output.find(stops[3]);
  EXPECT_NE(output.find("$2 = 2", back), std::string::npos) << output;
}

TEST_F(CDebugReverse, BadReverseLineCommandsPrintAnError) {
  std::string output =
      Debug("stepi 100\nreverse-step 0\nreverse-next two\nreverse-finish 1\nrs 1 2\nquit\n");
  std::vector<std::string> errors;
  for (const std::string& line : SplitLines(output)) {
    if (line.rfind("error: ", 0) == 0) errors.push_back(line);
  }
  ASSERT_EQ(errors.size(), 4u) << output;
  EXPECT_EQ(errors[0], "error: '0' is not a count of 1 or more");
  EXPECT_EQ(errors[1], "error: 'two' is not a count of 1 or more");
  EXPECT_EQ(errors[2], "error: reverse-finish takes no arguments");
  EXPECT_EQ(errors[3], "error: reverse-step takes [N]");
  // Without the program's line records there is no going back by line.
  output = Debug("stepi 100\nreverse-step\nreverse-next\nreverse-finish\nquit\n", false);
  const std::string none =
      "error: the program's C line records are not loaded (--symbols NAME.cdb); reverse-stepi "
      "goes back by instruction";
  size_t found = 0;
  for (const std::string& line : SplitLines(output))
    found += line == none ? 1 : 0;
  EXPECT_EQ(found, 3u) << output;
}

}  // namespace
