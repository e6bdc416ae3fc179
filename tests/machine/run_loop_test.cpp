// The run loop, turn by turn on the test's thread: steps per turn, the 17-turn cycle, the
// interrupt requests, the sound cadence, the adaptation of TurnLength, the Escape stop and
// the end sequence. The board's memory is all zero, so the processor runs NOPs and its PC
// counts the steps.
#include <gtest/gtest.h>

#include "game_support.h"

namespace {

// Steps the run loop by hand on a machine that has been opened and started, with MachineRunning
// already set. A test calls BeginRun, then RunTurn or one of the helpers, and reads the loop's
// state, the interrupt request and the headless counters between turns. Time comes from the
// headless clock: it moves on by itself as turns run unless a test sets the tick step to 0 and
// advances it by hand. The last tests run the end sequence through EndRun, or through
// MachineThread called as a plain function.
class RunLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWholeSystem();
    ASSERT_TRUE(OpenTestMachine());
    MachineStart();
    MachineRunning.store(1);
  }

  void TearDown() override {
    TearDownDisplay();
    SoundClose();
    InputClose();
  }

  // Runs `turns` turns; false if the loop asked to be left before the last.
  static bool RunTurns(int turns) {
    for (int turn = 0; turn < turns; ++turn) {
      // Stops at the first turn that returns false, so the remaining turns are not run.
      if (!RunTurn()) return false;
    }
    return true;
  }

  // The vector requested during each of `turns` turns (0 for none), the request cleared
  // after each turn. Interrupts stay disabled in the processor, so none is taken.
  static std::vector<int> RequestsPerTurn(int turns) {
    std::vector<int> requests;
    for (int turn = 0; turn < turns; ++turn) {
      RunTurn();
      // 0 can stand for "no request" because the vectors expected here, 0x42 and 0x46, are not 0.
      requests.push_back(IrqPending ? IrqVector : 0);
      // Without this a request left pending would be reported again for the following turns.
      IrqPending = false;
    }
    return requests;
  }
};

TEST_F(RunLoopTest, ATurnRunsTurnLengthMinusOneSteps) {
  BeginRun();
  EXPECT_EQ(RunLoop.TurnLength, 1280);
  ASSERT_TRUE(RunTurn());
  EXPECT_EQ(Cpu.pc, 1279);
  ASSERT_TRUE(RunTurn());
  EXPECT_EQ(Cpu.pc, 2 * 1279);
}

TEST_F(RunLoopTest, EverySeventeenthTurnIsAFrameTurn) {
  BeginRun();
  ASSERT_TRUE(RunTurns(16));
  EXPECT_EQ(HeadlessPresentCount(), 0);
  EXPECT_EQ(HeadlessInputDevice(InputDeviceKind::Keyboard).reads, 0);
  ASSERT_TRUE(RunTurn());
  EXPECT_EQ(HeadlessPresentCount(), 1);
  // The counter is back at 0 after the frame turn, which puts the next one at turn 34.
  EXPECT_EQ(RunLoop.TurnCounter, 0u);
  ASSERT_TRUE(RunTurns(17));
  EXPECT_EQ(HeadlessPresentCount(), 2);
  EXPECT_EQ(HeadlessInputDevice(InputDeviceKind::Keyboard).reads, 2);
}

TEST_F(RunLoopTest, InterruptRequestsFollowDisplayControl) {
  struct Case {
    uint8_t displayControl;
    bool frameIrq;
    bool presentIrq;
  } cases[] = {{0x06, true, true},
               {0x02, true, false},
               {0x04, false, true},
               {0x00, false, false},
               {0x07, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.displayControl));
    BeginRun();
    DisplayControl() = c.displayControl;
    // Two whole cycles, so the next case starts at the beginning of a cycle again.
    const std::vector<int> requests = RequestsPerTurn(2 * 17);
    for (int turn = 1; turn <= 34; ++turn) {
      // Position in the cycle, counted from 1: turn 18 gives 17 % 17 + 1 = 1, turn 34 gives 33 %
      // 17 + 1 = 17.
      const int inCycle = (turn - 1) % 17 + 1;
      int expected = 0;
      if (inCycle == 17 && c.presentIrq) expected = 0x46;
      // Bit 1 of the display control gates the 0x42 requests on these turns, bit 2 the 0x46
      // request on turn 17. Bit 0 has no part in it, as the 0x07 case shows.
      if ((inCycle == 2 || inCycle == 6 || inCycle == 10 || inCycle == 14) && c.frameIrq) {
        expected = 0x42;
      }
      EXPECT_EQ(requests[turn - 1], expected) << "turn " << turn;
    }
  }
}

TEST_F(RunLoopTest, ARequestNotYetTakenIsReplacedVectorIncluded) {
  BeginRun();
  DisplayControl() = 0x06;
  // Turn 14 makes the cycle's last 0x42 request. There is one pending slot and no queue, so turn
  // 17 overwrites it.
  ASSERT_TRUE(RunTurns(14));
  EXPECT_TRUE(IrqPending);
  EXPECT_EQ(IrqVector, 0x42);
  ASSERT_TRUE(RunTurns(3));
  EXPECT_TRUE(IrqPending);
  EXPECT_EQ(IrqVector, 0x46);
}

TEST_F(RunLoopTest, FrameTurnFlipsTheBuffersFromDisplayControl) {
  BeginRun();
  DisplayControl() = 0x01;
  ASSERT_TRUE(RunTurns(17));
  EXPECT_EQ(ShownBuffer, 1);
  EXPECT_EQ(DrawBuffer, 0);
  // Bit 0 asked for buffer 1; after the flip bit 4 reads back the buffer now shown: 0x01 | 0x10.
  EXPECT_EQ(DisplayControl(), 0x11);
}

TEST_F(RunLoopTest, TheFirstAdaptationComesAfter256Milliseconds) {
  HeadlessSetTickStep(0);
  BeginRun();
  // With the next turn this makes 400 turns at 255 ms; the adaptation then comes on turn 401.
  ASSERT_TRUE(RunTurns(399));
  HeadlessAdvanceClock(255);
  ASSERT_TRUE(RunTurn());
  EXPECT_EQ(RunLoop.TurnLength, 1280);  // 255 ms: not yet
  HeadlessAdvanceClock(1);
  ASSERT_TRUE(RunTurn());
  // Turns times old length over 256: 401 x 1280 / 256 = 2005.
  EXPECT_EQ(RunLoop.TurnLength, 401 * 1280 / 256);
  EXPECT_EQ(RunLoop.TurnsSinceAdaptation, 0u);
  EXPECT_EQ(RunLoop.AdaptClock, HeadlessClock());
}

// In the first second, turns far shorter than a millisecond are adapted once one has
// passed; a clock that moves a millisecond a turn, or later turns, keep the 256 ms rule.
TEST_F(RunLoopTest, TurnsFarShorterThanAMillisecondAreAdaptedEarlyInTheFirstSecond) {
  struct Case {
    uint32_t startOffset;  // ms after the run's start when the frozen turns begin
    int turns;             // turns run with the clock frozen
    uint32_t advance;      // then the clock moves on by this much before one more turn
    int32_t turnLength;    // after that turn
  } const cases[] = {
      {0, 299, 1, 300 * 1280},   {0, 2, 1, 3 * 1280},       {0, 1, 1, 1280},
      {0, 7, 4, 1280},           {0, 9, 3, 10 * 1280 / 3},  {0, 0, 255, 1280},
      {500, 299, 1, 300 * 1280}, {998, 299, 1, 300 * 1280}, {999, 299, 1, 1280},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.startOffset << " ms, " << c.turns << " turns, +" << c.advance << " ms");
    HeadlessSetTickStep(0);
    BeginRun();
    RunLoop.StartClock -= c.startOffset;
    ASSERT_TRUE(RunTurns(c.turns));
    HeadlessAdvanceClock(c.advance);
    ASSERT_TRUE(RunTurn());
    EXPECT_EQ(RunLoop.TurnLength, c.turnLength);
  }
}

// An estimate from a millisecond's look is rough: after an early adaptation, turns still
// shorter than a millisecond by more than an eighth are adapted again once 16 ms have passed,
// in the first second only.
TEST_F(RunLoopTest, AfterAnEarlyAdaptationTurnsStillTooShortAreAdaptedAgainAfter16Ms) {
  constexpr int32_t kEarly = 300 * 1280;  // 300 turns in the first millisecond
  struct Case {
    uint32_t startOffset;  // ms moved off the run's start after the early adaptation
    int turns;             // turns run since the early adaptation
    uint32_t advance;      // ms passed over them
    bool again;            // adapted again
  } const cases[] = {
      {0, 20, 16, true},  {0, 18, 16, false}, {0, 30, 15, false},  {0, 23, 20, true},
      {0, 22, 20, false}, {0, 16, 16, false}, {982, 20, 16, true}, {983, 20, 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.startOffset << " ms off, " << c.turns << " turns in " << c.advance << " ms");
    HeadlessSetTickStep(0);
    BeginRun();
    ASSERT_TRUE(RunTurns(299));
    HeadlessAdvanceClock(1);
    ASSERT_TRUE(RunTurn());
    ASSERT_EQ(RunLoop.TurnLength, kEarly);
    RunLoop.StartClock -= c.startOffset;
    ASSERT_TRUE(RunTurns(c.turns - 1));
    HeadlessAdvanceClock(c.advance);
    ASSERT_TRUE(RunTurn());
    EXPECT_EQ(RunLoop.TurnLength,
              c.again ? static_cast<int32_t>(c.turns * int64_t{kEarly} / c.advance) : kEarly);
  }
}

TEST_F(RunLoopTest, WithAMillisecondATurnTheFirstSecondAdaptsAsTheRuleSays) {
  BeginRun();  // the clock advances 1 ms per turn
  ASSERT_TRUE(RunTurns(1500));
  EXPECT_EQ(RunLoop.TurnLength, 1280);
  EXPECT_EQ(RunLoop.TurnsSinceAdaptation, 1500u % 256u);
}

TEST_F(RunLoopTest, AnAdaptationBelow1024Gives1024) {
  HeadlessSetTickStep(0);
  BeginRun();
  ASSERT_TRUE(RunTurns(99));
  HeadlessAdvanceClock(256);
  ASSERT_TRUE(RunTurn());
  EXPECT_EQ(RunLoop.TurnLength, 1024);  // 100 x 1280 / 256 = 500
}

TEST_F(RunLoopTest, TheAdaptationProductIsTakenIn32Bits) {
  HeadlessSetTickStep(0);
  BeginRun();
  // Set after BeginRun, which puts the length back to 1280. The turn below counts as number 1024,
  // giving the product 2^32.
  RunLoop.TurnLength = 1 << 22;
  RunLoop.TurnsSinceAdaptation = 1023;
  HeadlessAdvanceClock(256);
  ASSERT_TRUE(RunTurn());
  // 1024 x 2^22 wraps to 0 in 32 bits: the floor applies, not 2^32 / 256.
  EXPECT_EQ(RunLoop.TurnLength, 1024);
}

TEST_F(RunLoopTest, ASoundBacklogIsWorkedOffOneSlicePerTurn) {
  HeadlessSetTickStep(0);
  BeginRun();
  // Moving the sound clock back 50 ms makes five slices of 10 ms due at once. Each turn takes one,
  // and from the sixth turn on nothing is due.
  RunLoop.SoundClock -= 50;
  const uint32_t first = SlotCounter;
  std::vector<uint32_t> slots;
  for (int turn = 0; turn < 7; ++turn) {
    RunTurn();
    slots.push_back(SlotCounter);
  }
  EXPECT_EQ(slots, (std::vector<uint32_t>{first + 1, first + 2, first + 3, first + 4, first + 5,
                                          first + 5, first + 5}));
}

TEST_F(RunLoopTest, OneSliceEveryTenMilliseconds) {
  BeginRun();  // the clock advances 1 ms per turn
  const uint32_t before = SlotCounter;
  ASSERT_TRUE(RunTurns(170));
  EXPECT_EQ(SlotCounter - before, 17u);
}

TEST_F(RunLoopTest, TheSoundClockSurvivesTheTickCounterWrap) {
  // The clock starts 16 ms before the wrap and ends 24 ms after it. The elapsed time has to be an
  // unsigned difference to give 40 ms and so four slices.
  HeadlessSetClock(0xFFFFFFF0u);
  BeginRun();
  const uint32_t before = SlotCounter;
  ASSERT_TRUE(RunTurns(40));  // 40 ms across the wrap
  EXPECT_EQ(SlotCounter - before, 4u);
}

TEST_F(RunLoopTest, EscapeHeldOnTheFourthFrameTurnEndsBeforePresentAndSound) {
  HeadlessSetTickStep(0);
  BeginRun();
  // The key is set on the headless device, not in KeyboardState, so it counts when a frame turn
  // reads the keyboard.
  HeadlessSetKey(key::kEscape, true);
  ASSERT_TRUE(RunTurns(3 * 17));
  EXPECT_EQ(HeadlessPresentCount(), 3);
  ASSERT_TRUE(RunTurns(16));
  RunLoop.SoundClock -= 10;  // a slice is due in the next turn
  const uint32_t slots = SlotCounter;
  EXPECT_FALSE(RunTurn());
  EXPECT_EQ(MachineRunning.load(), 0u);
  // The stopping turn leaves before its present and its due slice, so both counts stay where they
  // were.
  EXPECT_EQ(HeadlessPresentCount(), 3);
  EXPECT_EQ(SlotCounter, slots);
}

TEST_F(RunLoopTest, EscapeReleasedAfterThreeFrameTurnsDoesNothing) {
  BeginRun();
  HeadlessSetKey(key::kEscape, true);
  ASSERT_TRUE(RunTurns(3 * 17));
  HeadlessSetKey(key::kEscape, false);
  // The one frame turn in here samples the key as released and restarts the count, so the three
  // that follow do not reach four. In all, 3 + 1 + 3 = 7 presents.
  ASSERT_TRUE(RunTurns(17));
  HeadlessSetKey(key::kEscape, true);
  ASSERT_TRUE(RunTurns(3 * 17));
  EXPECT_EQ(HeadlessPresentCount(), 7);
}

TEST_F(RunLoopTest, TheFirstFramesFadeIn) {
  BeginRun();
  ASSERT_TRUE(RunTurns(17));
  // MachineStart leaves the step at -1 and each frame turn lowers it by one, until the 32nd ends
  // the fade at 0.
  EXPECT_EQ(FadeStep, -2);
  EXPECT_NE(PaletteDirty, 0);
  ASSERT_TRUE(RunTurns(31 * 17));
  EXPECT_EQ(FadeStep, 0);
  EXPECT_EQ(PaletteDirty, 0);
  EXPECT_EQ(HeadlessPaletteUpdates(), 32);
}

TEST_F(RunLoopTest, MouseModeDrawsTheCursorIntoTheShownBuffer) {
  MouseMode = 1;
  BeginRun();
  ASSERT_TRUE(RunTurns(17));
  // The fingertip of the button-up image at the pointer's power-on position.
  EXPECT_EQ(FrameBuffer(0)[180 * kFrameWidth + 256], kCursorOutline);
  MouseMode = 0;
  // Wipes the cursor drawn before, so a pixel there now could only come from a new draw.
  FrameBuffers.fill(0);
  ASSERT_TRUE(RunTurns(17));
  EXPECT_EQ(FrameBuffer(0)[180 * kFrameWidth + 256], 0);
}

TEST_F(RunLoopTest, TheFrameTurnFlipsRefreshesDrawsTheCursorPresentsThenRequests) {
  MouseMode = 1;
  BeginRun();
  ASSERT_TRUE(RunTurns(16));
  DisplayControl() = 0x05;  // show buffer 1; the present's interrupt enabled
  // Anything pending inside the hook would then have to come from this turn.
  IrqPending = false;
  // The -1 and true defaults fail the checks below, so a hook that is not called cannot pass for a
  // good result.
  struct AtPresent {
    int shownBuffer = -1;
    int paletteUpdates = -1;
    uint8_t cursorInBuffer = 0;
    uint8_t cursorOnScreen = 0;
    bool irqPending = true;
  } seen;
  HeadlessSetPresentHook([&seen](uint64_t) {
    seen.shownBuffer = ShownBuffer;
    seen.paletteUpdates = HeadlessPaletteUpdates();
    seen.cursorInBuffer = FrameBuffer(1)[180 * kFrameWidth + 256];
    // Pointer (256, 180) on the screen: GameRect's (64, 90) plus 256 columns and 180 rows
    // stretched from 240 to 384.
    seen.cursorOnScreen = HeadlessPrimaryIndices().pixels[(90 + 288) * 640 + 64 + 256];
    seen.irqPending = IrqPending;
  });
  ASSERT_TRUE(RunTurn());
  // The hook refers to the local `seen`, so it is removed before that goes out of scope.
  HeadlessSetPresentHook(nullptr);
  EXPECT_EQ(seen.shownBuffer, 1);
  EXPECT_EQ(seen.paletteUpdates, 1);
  EXPECT_EQ(seen.cursorInBuffer, kCursorOutline);
  EXPECT_EQ(seen.cursorOnScreen, kCursorOutline);
  EXPECT_FALSE(seen.irqPending);
  EXPECT_TRUE(IrqPending);
  EXPECT_EQ(IrqVector, 0x46);
}

TEST_F(RunLoopTest, ALostScreenIsRestoredAtTheNextFrameTurn) {
  BeginRun();
  HeadlessLosePrimarySurface();
  ASSERT_TRUE(RunTurns(17));
  EXPECT_FALSE(IsSurfaceLost(PrimarySurface));
  EXPECT_EQ(HeadlessPresentCount(), 1);
}

TEST_F(RunLoopTest, MachineStartGivesThePowerOnState) {
  // Memory, bank, buffers, pointer, fade and PC get other values first, so the checks below show
  // what MachineStart sets.
  for (int address = 0xFFF0; address <= 0xFFFF; ++address)
    MemoryImage[address] = 0xAA;
  BankBase = 0x8000;
  ShownBuffer = 1;
  DrawBuffer = 0;
  InputLatches.MouseX = 3;
  InputLatches.MouseY = 4;
  FadeStep = 0;
  Cpu.pc = 0x1234;
  HeadlessSetClock(0x12345678);
  EXPECT_EQ(MachineStart(), 1);
  for (int address = 0xFFF0; address <= 0xFFFE; ++address)
    EXPECT_EQ(MemoryImage[address], 0);
  // The clearing ends at 0xFFFE; the last byte of memory keeps its content.
  EXPECT_EQ(MemoryImage[0xFFFF], 0xAA);
  EXPECT_EQ(BankBase, 0u);
  EXPECT_EQ(ShownBuffer, 0);
  EXPECT_EQ(DrawBuffer, 1);
  EXPECT_EQ(OverlayPage, 0x70);
  EXPECT_EQ(OverlayLastWrite, 0x7000);
  EXPECT_EQ(InputLatches.MouseX, 256);
  EXPECT_EQ(InputLatches.MouseY, 180);
  EXPECT_EQ(FadeStep, -1);
  // The seed is the low 16 bits of the clock, 0x12345678.
  EXPECT_EQ(RandomSeed, 0x5678);
  EXPECT_EQ(Cpu.pc, 0);
}

TEST_F(RunLoopTest, NotRunningAtTheStartGoesStraightToTheEndSequence) {
  MachineRunning.store(0);
  const uint32_t start = HeadlessClock();
  // Called directly, it runs to its end on this thread, so its results can be read straight after.
  MachineThread();
  EXPECT_EQ(Cpu.pc, 0);  // no turn ran
  const HeadlessSoundBufferInfo stream = HeadlessSoundBuffer(StreamBuffer);
  EXPECT_EQ(stream.playCalls, 1);
  EXPECT_FALSE(stream.playing);
  EXPECT_EQ(stream.stopCalls, 1);
  EXPECT_EQ(HeadlessSoundBuffer(EffectBuffer).stopCalls, 1);
  EXPECT_EQ(FadeStep, 0);
  EXPECT_EQ(HeadlessPaletteUpdates(), 32);
  EXPECT_GE(HeadlessClock() - start, 32u * 7u);  // each step more than 6 ms after the last
  for (const PaletteEntry& entry : HeadlessPrimaryPalette()) {
    EXPECT_EQ(entry.red | entry.green | entry.blue, 0);
  }
  for (uint8_t pixel : HeadlessPrimaryIndices().pixels)
    ASSERT_EQ(pixel, 0);
  EXPECT_EQ(HeadlessDisplay().restoreCount, 1);
  const std::vector<Message> posted = HeadlessPostedMessages();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].window, MainWindow);
  EXPECT_EQ(posted[0].kind, MessageKind::Command);
  EXPECT_EQ(posted[0].wParam, ExitCommand);
  EXPECT_EQ(posted[0].lParam, 0);
}

TEST_F(RunLoopTest, TheFadeOutRunsEvenDuringTheFadeIn) {
  BeginRun();
  ASSERT_TRUE(RunTurns(5 * 17));
  EXPECT_EQ(FadeStep, -6);
  // The fade-in has already made updates, so the fade-out's 32 are counted from here.
  const int updates = HeadlessPaletteUpdates();
  EndRun();
  EXPECT_EQ(HeadlessPaletteUpdates() - updates, 32);
  EXPECT_EQ(FadeStep, 0);
  for (const PaletteEntry& entry : HeadlessPrimaryPalette()) {
    EXPECT_EQ(entry.red | entry.green | entry.blue, 0);
  }
}

TEST_F(RunLoopTest, TheFadeOutEndsAcrossTheTickCounterWrap) {
  BeginRun();
  // The tenth step falls due at 0xFFFFFFF9 + 7, which is past the wrap: a comparison with
  // fade clock + 6 would never be true there.
  HeadlessSetClock(0xFFFFFFF9u - 70);
  EndRun();
  EXPECT_EQ(FadeStep, 0);
  // The clock starts 77 ms before the wrap, and 32 steps of 7 ms take 224 ms, so it ends near 147.
  EXPECT_LT(HeadlessClock(), 1000u);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The frame-driven run.

// A host clock in milliseconds that the test moves: each reading takes the next of a list.
std::vector<double> ClockReadings;
size_t ClockReads = 0;
double TestClock() {
  return ClockReadings.at(ClockReads++);
}

TEST_F(RunLoopTest, AFixedLengthFrameRunsSeventeenTurnsOfThatLengthAndEndsOnTheFrameTurn) {
  BeginRun();
  const TurnLengthPolicy fixed{2000, 0, nullptr};
  for (int frame = 1; frame <= 3; ++frame) {
    ASSERT_TRUE(MachineRunFrame(fixed));
    EXPECT_EQ(Cpu.pc, static_cast<uint16_t>(frame * 17 * 1999));
    EXPECT_EQ(RunLoop.TurnCounter, 0u);
    EXPECT_EQ(HeadlessPresentCount(), frame);
    EXPECT_EQ(RunLoop.TurnLength, 2000);
  }
  // The 256 ms adaptation stays out, however the tick count moves.
  HeadlessAdvanceClock(1000);
  ASSERT_TRUE(MachineRunFrame(fixed));
  EXPECT_EQ(RunLoop.TurnLength, 2000);
  EXPECT_EQ(Cpu.pc, static_cast<uint16_t>(4 * 17 * 1999));
}

// Two runs from the same start with a fixed length reach the same processor state, turn for
// turn, whatever the host's speed.
TEST_F(RunLoopTest, FixedLengthFramesAreDeterministic) {
  std::array<uint16_t, 2> pcAfter{};
  std::array<uint32_t, 2> slots{};
  for (int run = 0; run < 2; ++run) {
    ResetWholeSystem();
    ASSERT_TRUE(OpenTestMachine());
    MachineStart();
    MachineRunning.store(1);
    HeadlessSetTickStep(run + 1);  // another speed of the tick count each time
    BeginRun();
    const uint32_t firstSlot = SlotCounter;
    for (int frame = 0; frame < 5; ++frame)
      ASSERT_TRUE(MachineRunFrame({1500, 0, nullptr}));
    pcAfter[run] = Cpu.pc;
    slots[run] = SlotCounter - firstSlot;
  }
  EXPECT_EQ(pcAfter[0], pcAfter[1]);
  EXPECT_EQ(pcAfter[0], static_cast<uint16_t>(5 * 17 * 1499));
  // The sound still follows the tick count: twice the ticks, twice the slices.
  EXPECT_GT(slots[0], 0u);
  EXPECT_NEAR(slots[1], 2.0 * slots[0], 1.0);
}

// The adaptive policy: the steps that fit the budget in the time the frame took, at most half
// or double the length before, within the minimum and the largest length.
TEST_F(RunLoopTest, AnAdaptiveFrameFitsItsWorkIntoTheBudget) {
  struct Case {
    int32_t length;       // before the frame
    double milliseconds;  // the frame took
    int32_t after;
  } const cases[] = {
      {4000, 8.0, 4000},       {4000, 4.0, 8000},       {4000, 6.0, 5333}, {4000, 10.0, 3200},
      {4000, 1.0, 8000},       {4000, 40.0, 2000},      {4000, 0.0, 8000}, {1500, 16.0, 1024},
      {1 << 22, 2.0, 1 << 22}, {3 << 20, 0.0, 1 << 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " steps in " << c.milliseconds << " ms");
    BeginRun();
    RunLoop.TurnLength = c.length;
    ClockReadings = {100.0, 100.0 + c.milliseconds};
    ClockReads = 0;
    ASSERT_TRUE(MachineRunFrame({0, 8.0, TestClock}));
    EXPECT_EQ(ClockReads, 2u);
    EXPECT_EQ(RunLoop.TurnLength, c.after);
    EXPECT_EQ(RunLoop.TurnCounter, 0u);
  }
}

TEST_F(RunLoopTest, AFrameEndsTheRunWhenEscapeIsHeldOrTheRunIsCleared) {
  HeadlessSetTickStep(0);
  BeginRun();
  const TurnLengthPolicy fixed{1280, 0, nullptr};
  HeadlessSetKey(key::kEscape, true);
  ASSERT_TRUE(MachineRunFrame(fixed));
  ASSERT_TRUE(MachineRunFrame(fixed));
  ASSERT_TRUE(MachineRunFrame(fixed));
  EXPECT_FALSE(MachineRunFrame(fixed));  // the fourth frame turn with Escape held
  EXPECT_EQ(HeadlessPresentCount(), 3);
  EXPECT_EQ(MachineRunning.load(), 0u);

  BeginRun();
  HeadlessSetKey(key::kEscape, false);
  MachineRunning.store(1);
  ASSERT_TRUE(MachineRunFrame(fixed));
  MachineRunning.store(0);  // the window procedure's deactivation, between two frames
  const uint16_t pc = Cpu.pc;
  EXPECT_FALSE(MachineRunFrame(fixed));
  EXPECT_EQ(Cpu.pc, static_cast<uint16_t>(pc + 1279)) << "one turn, then the run is left";
}
