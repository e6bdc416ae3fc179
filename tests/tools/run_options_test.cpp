// The turn length and the random seed that kova-tool run and kova-tool debug take: the
// instructions of a frame for each turn length, the shuffle of a game the seed decides (by
// default the same as with the seed the help names), and snapshots that carry both.
#include "tools/session_test_support.h"

namespace {

// A credit keyed in and a game started: its tiles are shuffled with LD A,R's bytes.
const std::string kGameKeys = demo::Shifted(40, "C") + demo::Tap(80, "1");

// The instructions traced with the frame number `frame` (the frame presented next).
size_t InstructionsOfFrame(const std::string& tracePath, int frame) {
  std::ifstream file(tracePath);
  size_t count = 0;
  for (std::string line; std::getline(file, line);) {
    if (line.size() > 9 && std::stoi(line.substr(0, 8)) == frame &&
        line.compare(8, 11, " interrupt ") != 0) {
      ++count;
    }
  }
  return count;
}

TEST(RunOptionsTest, TheTurnLengthSetsTheInstructionsOfEveryFrame) {
  const struct {
    const char* option;
    size_t instructions;  // 17 turns of the length less one
  } cases[] = {
      {"", 17 * 1279},
      {"--turn-steps 1280", 17 * 1279},
      {"--turn-steps 1024", 17 * 1023},
      {"--turn-steps 0x2000", 17 * 0x1FFF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    const demo::DemoRun run("options-turns");
    const std::string trace = (run.Directory() / "trace.txt").string();
    const ProgramResult result = session_test::Run(
        run, std::string(c.option) + " --frames 6 --trace " + trace + " --trace-frames 1:5");
    ASSERT_EQ(result.status, 0) << result.output;
    // The first frame too: the length holds from the first turn on.
    for (int frame = 1; frame <= 5; ++frame)
      EXPECT_EQ(InstructionsOfFrame(trace, frame), c.instructions) << "frame " << frame;
  }
}

TEST(RunOptionsTest, TheDebuggerRunsTurnsOfTheGivenLength) {
  const demo::DemoRun run("options-debug-turns");
  const std::string trace = (run.Directory() / "trace.txt").string();
  const std::string commands = "frame 2\ntrace " + trace + "\nframe 3\ntrace off\nquit\n";
  const std::filesystem::path script = run.Directory() / "commands.txt";
  std::ofstream(script) << commands;
  const ProgramResult result =
      RunProgram(session_test::Tool() + " debug --romset " + run.Directory().string() +
                 " -k --turn-steps 2000 < " + script.string() + " 2>&1");
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(InstructionsOfFrame(trace, 3), 17u * 1999);
}

TEST(RunOptionsTest, TheSeedDecidesTheShuffleAndZeroIsTheDefault) {
  std::map<std::string, std::vector<uint8_t>> shots;
  for (const char* option : {"", "--seed 0", "--seed 1234", "--seed 0x04d2", "--seed 77"}) {
    const demo::DemoRun run("options-seed");
    const std::filesystem::path keys = run.Directory() / "game-keys.txt";
    std::ofstream(keys) << kGameKeys;
    const ProgramResult result =
        session_test::Run(run, std::string(option) + " --frames 130 --keys " + keys.string() +
                                   " --screenshot 120:" + run.Shot(120).string());
    ASSERT_EQ(result.status, 0) << option << result.output;
    shots[option] = ReadFileBytes(run.Shot(120));
    ASSERT_FALSE(shots[option].empty()) << option;
  }
  EXPECT_EQ(shots[""], shots["--seed 0"]);
  EXPECT_EQ(shots["--seed 1234"], shots["--seed 0x04d2"]);
  EXPECT_NE(shots["--seed 1234"], shots[""]);
  EXPECT_NE(shots["--seed 77"], shots["--seed 1234"]);
  EXPECT_NE(shots["--seed 77"], shots[""]);
}

TEST(RunOptionsTest, ASnapshotCarriesTheTurnLengthAndTheSeed) {
  // The seed is drawn at the game's start, after the snapshot's frame: the snapshot must carry
  // the random state as well as the turn length for the run from it to end the same.
  const demo::DemoRun whole("options-state-whole");
  const std::filesystem::path keys = whole.Directory() / "game-keys.txt";
  std::ofstream(keys) << kGameKeys;
  const std::string state = (whole.Directory() / "frame30.kst").string();
  ProgramResult result = session_test::Run(
      whole, "--turn-steps 1500 --seed 77 --frames 130 --keys " + keys.string() +
                 " --save-state 30:" + state + " --screenshot 120:" + whole.Shot(120).string());
  ASSERT_EQ(result.status, 0) << result.output;

  const demo::DemoRun loaded("options-state-loaded");
  result = session_test::Run(loaded, "--frames 130 --keys " + keys.string() + " --load-state " +
                                         state + " --screenshot 120:" + loaded.Shot(120).string());
  ASSERT_EQ(result.status, 0) << result.output;
  const std::vector<uint8_t> expected = ReadFileBytes(whole.Shot(120));
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(ReadFileBytes(loaded.Shot(120)), expected);
}

}  // namespace
