// Going back in kova-tool debug on the demo ROM set, checked by whole snapshots: back N
// instructions and forwards N again gives the machine it left, and the machine back there is
// the one a run that never went back has at that place; reverse-continue comes to the last
// breakpoint or watchpoint stop before here, as forwards; the start of the history; changes
// the debugger made, met again forwards or dropped by a new course; what the trace holds; bad
// commands.
#include "tools/session_test_support.h"

namespace {

using session_test::Debug;
using session_test::DemoSymbol;
using session_test::LinesStarting;

// A credit keyed in and a game started, so that the screen, the sound and the random draws
// all change on the way.
const std::string kGameKeys = demo::Shifted(40, "C") + demo::Tap(80, "1");

std::string Path(const demo::DemoRun& run, const std::string& name) {
  return (run.Directory() / name).string();
}

// The snapshot file's bytes, which must be there.
std::vector<uint8_t> Snapshot(const std::string& path) {
  std::vector<uint8_t> bytes = ReadFileBytes(path);
  EXPECT_GT(bytes.size(), 1000000u) << path;
  return bytes;
}

TEST(DebugReverseTest, BackAndForwardsAgainGivesTheMachineItLeft) {
  const struct {
    const char* name;
    const char* before;  // how the run comes to the place it goes back from
    uint64_t back;
  } cases[] = {
      {"one", "frame 130\nstepi 777\n", 1},
      {"a few", "frame 130\nstepi 777\n", 7},
      {"within a frame", "frame 130\nstepi 20000\n", 15000},
      // Past the snapshot at frame 120 and the interrupts and presents on the way.
      {"frames", "frame 130\nstepi 999\n", 300000},
      // Back over the game's start (frame 80): its random draws and its first sounds.
      {"the game's start", "frame 95\nstepi 50\n", 20 * 21743 + 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const demo::DemoRun run("reverse-exact");
    const std::string count = std::to_string(c.back);
    const ProgramResult result =
        Debug(run,
              std::string(c.before) + "state save " + Path(run, "a.kst") + "\nreverse-stepi " +
                  count + "\nstate save " + Path(run, "back.kst") + "\nstepi " + count +
                  "\nstate save " + Path(run, "b.kst") + "\nquit\n",
              kGameKeys);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output.find("error:"), std::string::npos) << result.output;
    const std::vector<uint8_t> left = Snapshot(Path(run, "a.kst"));
    EXPECT_EQ(Snapshot(Path(run, "b.kst")), left);
    EXPECT_NE(Snapshot(Path(run, "back.kst")), left);
  }
}

TEST(DebugReverseTest, TheMachineBackThereIsTheOneARunThatNeverWentBackHas) {
  const struct {
    const char* name;
    const char* forwards;  // to the place directly
    const char* back;      // past it, then back to it
  } cases[] = {
      {"inside a frame", "frame 130\nstepi 1000\n",
       "frame 130\nstepi 21000\nreverse-stepi 20000\n"},
      {"frames back", "frame 100\nstepi 5\n", "frame 140\nstepi 10\nrsi 869725\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const demo::DemoRun forwards("reverse-forwards");
    ProgramResult result = Debug(
        forwards, std::string(c.forwards) + "state save " + Path(forwards, "s.kst") + "\nquit\n",
        kGameKeys);
    ASSERT_EQ(result.status, 0) << result.output;
    const demo::DemoRun back("reverse-back");
    result = Debug(back, std::string(c.back) + "state save " + Path(back, "s.kst") + "\nquit\n",
                   kGameKeys);
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output.find("error:"), std::string::npos) << result.output;
    EXPECT_EQ(Snapshot(Path(back, "s.kst")), Snapshot(Path(forwards, "s.kst")));
  }
}

// A run forwards to a stop and a run that goes back to it: the same stop line and the same
// machine there. `forwards` and `back` end with the stop; the back run's output is returned.
std::string BackToTheForwardStop(const std::string& name, const std::string& forwards,
                                 const std::string& back, const std::string& stop) {
  const demo::DemoRun ahead(name + "-forwards");
  ProgramResult result =
      Debug(ahead, forwards + "state save " + Path(ahead, "s.kst") + "\nquit\n", kGameKeys);
  EXPECT_EQ(result.status, 0) << result.output;
  const std::string forwardStop = LinesStarting(result.output, "stopped:").back();
  EXPECT_EQ(forwardStop.rfind(stop, 0), 0u) << forwardStop;

  const demo::DemoRun behind(name + "-back");
  result = Debug(behind,
                 back + "state save " + Path(behind, "s.kst") + "\n" +
                     "frame\nrc\nframe\ncontinue\nframe\nquit\n",
                 kGameKeys);
  EXPECT_EQ(result.status, 0) << result.output;
  const std::vector<std::string> stops = LinesStarting(result.output, "stopped:");
  EXPECT_GE(stops.size(), 3u) << result.output;
  if (stops.size() >= 3) {
    EXPECT_EQ(stops[2], forwardStop);
  }
  EXPECT_EQ(Snapshot(Path(behind, "s.kst")), Snapshot(Path(ahead, "s.kst")));
  return result.output;
}

TEST(DebugReverseTest, ReverseContinueComesToTheLastStopABreakpointMadeBeforeHere) {
  // PresentFrame runs once a frame: forwards from frame 299 its next call is the last one
  // before frame 300's stop.
  char stop[64];
  std::snprintf(stop, sizeof stop,
                "stopped: breakpoint 1 at 0x%04x <_PresentFrame>: ", DemoSymbol("_PresentFrame"));
  const std::string output =
      BackToTheForwardStop("reverse-break", "frame 299\nbreak PresentFrame\ncontinue\n",
                           "frame 300\nbreak PresentFrame\nreverse-continue\n", stop);
  // Once more back, a frame earlier, then forwards to the stop it came from.
  const std::vector<std::string> stops = LinesStarting(output, "stopped:");
  ASSERT_EQ(stops.size(), 5u) << output;
  EXPECT_EQ(stops[3], stops[2]);
  EXPECT_EQ(stops[4], stops[2]);
  const std::vector<std::string> frames = LinesStarting(output, "frame ");
  ASSERT_EQ(frames.size(), 3u) << output;
  EXPECT_EQ(frames[0], "frame 299");
  EXPECT_EQ(frames[1], "frame 298");
  EXPECT_EQ(frames[2], "frame 299");
}

TEST(DebugReverseTest, ReverseContinueComesToAWatchpointsStopWithItsAccess) {
  // The battery RAM is set up by frame 30; the credits are written when C is keyed in with M
  // held (frames 40 to 52), and not again before the game starts.
  const std::string output =
      BackToTheForwardStop("reverse-watch", "frame 30\nwatch write 0xe004\ncontinue\n",
                           "frame 75\nwatch write 0xe004\nreverse-continue\n",
                           "stopped: watchpoint 1 (write 0xe004 = 0x01) at ");
  // Back further: the new battery RAM's set-up, which cleared the credits.
  const std::vector<std::string> stops = LinesStarting(output, "stopped:");
  ASSERT_EQ(stops.size(), 5u) << output;
  EXPECT_EQ(stops[3].rfind("stopped: watchpoint 1 (write 0xe004 = 0x00) at ", 0), 0u) << stops[3];
  EXPECT_NE(stops[3].find("<_NvramInit+"), std::string::npos) << stops[3];
  EXPECT_EQ(stops[4], stops[2]);
}

TEST(DebugReverseTest, GoingBackStopsAtTheStartOfTheHistory) {
  const demo::DemoRun run("reverse-history-start");
  // From the run's start all the way; with a history of a second, no further than it keeps.
  ProgramResult result = Debug(run,
                               "frame 20\nreverse-stepi 100000000\nframe\nregs\n"
                               "break 0x6fff\nframe 20\nrc\nframe\nquit\n");
  ASSERT_EQ(result.status, 0) << result.output;
  std::vector<std::string> stops = LinesStarting(result.output, "stopped:");
  ASSERT_EQ(stops.size(), 5u) << result.output;
  EXPECT_EQ(stops[2].rfind("stopped: start of the history at 0x0000: ", 0), 0u) << stops[2];
  EXPECT_EQ(stops[4].rfind("stopped: start of the history at 0x0000: ", 0), 0u) << stops[4];
  EXPECT_EQ(LinesStarting(result.output, "frame ").at(0), "frame 0");
  EXPECT_EQ(session_test::Register(LinesStarting(result.output, "af=").at(0), "pc"), 0);

  const std::filesystem::path script = run.Directory() / "short.txt";
  std::ofstream(script) << "frame 300\nreverse-stepi 100000000\nframe\nquit\n";
  result = RunProgram(session_test::Tool() + " debug --romset " + run.Directory().string() +
                      " -k --history 1 < " + script.string() + " 2>&1");
  ASSERT_EQ(result.status, 0) << result.output;
  stops = LinesStarting(result.output, "stopped:");
  ASSERT_EQ(stops.size(), 3u) << result.output;
  EXPECT_EQ(stops[2].rfind("stopped: start of the history at ", 0), 0u) << stops[2];
  // A second is 59 frames; the snapshots every 60 frames keep at least that.
  const std::vector<std::string> frames = LinesStarting(result.output, "frame ");
  ASSERT_EQ(frames.size(), 1u) << result.output;
  const int start = std::stoi(frames[0].substr(6));
  EXPECT_LE(start, 300 - 59);
  EXPECT_GE(start, 300 - 3 * 60);
  EXPECT_EQ(start % 60, 0) << frames[0];
}

TEST(DebugReverseTest, AChangeIsMetAgainForwardsAndANewCourseDropsTheOld) {
  const demo::DemoRun run("reverse-change");
  const ProgramResult result =
      Debug(run,
            "frame 130\n"
            "set mem 0xfa80 0x5a\n"  // a change, kept at its place
            "stepi 5000\n"
            "state save " +
                Path(run, "a.kst") +
                "\n"
                "reverse-stepi 8000\n"
                "x 0xfa80 1\n"  // before the change
                "stepi 8000\n"
                "x 0xfa80 1\n"
                "state save " +
                Path(run, "b.kst") +
                "\n"
                // A new course: back before the change, another change there.
                "reverse-stepi 8000\n"
                "set mem 0xfa80 0xa5\n"
                "stepi 8000\n"
                "x 0xfa80 1\n"
                "reverse-stepi 4000\n"
                "stepi 4000\n"
                "x 0xfa80 1\n"
                "quit\n",
            kGameKeys);
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_EQ(result.output.find("error:"), std::string::npos) << result.output;
  const std::vector<std::string> bytes = LinesStarting(result.output, "0xfa80  ");
  ASSERT_EQ(bytes.size(), 4u) << result.output;
  EXPECT_NE(bytes[0], "0xfa80  5a");
  EXPECT_EQ(bytes[1], "0xfa80  5a");
  EXPECT_EQ(bytes[2], "0xfa80  a5");
  EXPECT_EQ(bytes[3], "0xfa80  a5");
  EXPECT_EQ(Snapshot(Path(run, "b.kst")), Snapshot(Path(run, "a.kst")));
}

TEST(DebugReverseTest, KeysGivenInTheDebuggerComeAgainForwards) {
  // The credit keyed in from the debugger, not the script: going back 30 frames, to before
  // the keys, and forwards again keys it in again.
  const demo::DemoRun run("reverse-keys");
  const ProgramResult result = Debug(run,
                                     "frame 40\nkey down M\nframe 46\nkey down C\nframe 50\n"
                                     "key up C\nframe 52\nkey up M\nframe 70\nstate save " +
                                         Path(run, "a.kst") +
                                         "\nx 0xe004 1\nreverse-stepi 652290\nx 0xe004 1\n"
                                         "stepi 652290\nx 0xe004 1\nstate save " +
                                         Path(run, "b.kst") + "\nquit\n");
  ASSERT_EQ(result.status, 0) << result.output;
  const std::vector<std::string> credits = LinesStarting(result.output, "0xe004  ");
  ASSERT_EQ(credits.size(), 3u) << result.output;
  EXPECT_EQ(credits[0], "0xe004  01");
  EXPECT_EQ(credits[1], "0xe004  00");
  EXPECT_EQ(credits[2], "0xe004  01");
  EXPECT_EQ(Snapshot(Path(run, "b.kst")), Snapshot(Path(run, "a.kst")));
}

TEST(DebugReverseTest, TheTraceHoldsWhatRanForwardsAtTheDebuggersAsking) {
  const demo::DemoRun run("reverse-trace");
  const std::string trace = Path(run, "trace.txt");
  const ProgramResult result = Debug(
      run, "frame 10\ntrace " + trace + "\nstepi 10\nreverse-stepi 4\nstepi 3\ntrace off\nquit\n");
  ASSERT_EQ(result.status, 0) << result.output;
  std::ifstream file(trace);
  std::vector<std::string> places;
  for (std::string line; std::getline(file, line);) {
    if (line.find(" interrupt ") == 8) continue;
    places.push_back(line.substr(9, 6));
  }
  ASSERT_EQ(places.size(), 13u);
  // The three again are the seventh to the ninth.
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(places[10 + k], places[6 + k]) << k;
}

TEST(DebugReverseTest, BadReverseCommandsPrintAnErrorAndChangeNothing) {
  const demo::DemoRun run("reverse-bad");
  ProgramResult result = Debug(run,
                               "stepi 100\nregs\nreverse-stepi 0\nreverse-stepi two\n"
                               "reverse-stepi 1 2\nreverse-continue now\nrsi -1\nregs\nquit\n");
  ASSERT_EQ(result.status, 0) << result.output;
  std::vector<std::string> errors = LinesStarting(result.output, "error: ");
  ASSERT_EQ(errors.size(), 5u) << result.output;
  EXPECT_NE(errors[0].find("'0' is not a count of 1 or more"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("'two' is not a count of 1 or more"), std::string::npos);
  EXPECT_NE(errors[2].find("reverse-stepi takes [N]"), std::string::npos) << errors[2];
  EXPECT_NE(errors[3].find("reverse-continue takes no arguments"), std::string::npos);
  EXPECT_NE(errors[4].find("'-1' is not a count"), std::string::npos) << errors[4];
  const std::vector<std::string> regs = LinesStarting(result.output, "af=");
  ASSERT_EQ(regs.size(), 2u);
  EXPECT_EQ(regs[0], regs[1]);
  EXPECT_EQ(LinesStarting(result.output, "stopped:").size(), 2u) << result.output;

  // Without a history, and once the run has ended, there is no going back.
  const std::filesystem::path script = run.Directory() / "none.txt";
  std::ofstream(script) << "stepi 100\nreverse-stepi\nreverse-continue\ncontinue\nrsi\nquit\n";
  result = RunProgram(session_test::Tool() + " debug --romset " + run.Directory().string() +
                      " -k --history 0 --frames 3 < " + script.string() + " 2>&1");
  ASSERT_EQ(result.status, 0) << result.output;
  errors = LinesStarting(result.output, "error: ");
  ASSERT_EQ(errors.size(), 3u) << result.output;
  EXPECT_EQ(errors[0], "error: no history is kept (--history 0)");
  EXPECT_EQ(errors[1], "error: no history is kept (--history 0)");
  EXPECT_EQ(errors[2], "error: the run has ended");
}

TEST(DebugReverseTest, HelpListsTheCommandsAndTheHistorysOption) {
  const demo::DemoRun run("reverse-help");
  const ProgramResult result = Debug(run, "help\nquit\n");
  ASSERT_EQ(result.status, 0) << result.output;
  for (const char* text : {"  reverse-stepi [N]", "  reverse-step [N]", "  reverse-next [N]",
                           "  reverse-finish", "  reverse-continue", "rsi, rs,\nrn and rc"})
    EXPECT_NE(result.output.find(text), std::string::npos) << text;
  const ProgramResult help = RunProgram(session_test::Tool() + " debug --help");
  EXPECT_NE(help.output.find("--history SECONDS"), std::string::npos) << help.output;
}

}  // namespace
