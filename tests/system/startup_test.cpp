// The whole program on the headless host, from the entry point to the exit code: start-up in
// its order with every failure's messages, what a failure leaves released or saved, the
// normal end of a run, and the battery RAM the board program leaves behind.
#include <gtest/gtest.h>

#include "game_support.h"

namespace {

class StartUpTest : public WholeRunTest {
 protected:
  void SetUp() override {
    WholeRunTest::SetUp();
    SetCommandLine("-k");
  }

  // Escape is held from frame turn `frame` on, so the run ends three frames later.
  void HoldEscapeFrom(uint64_t frame) {
    HeadlessSetKeyboardReadHook([frame](uint64_t number) {
      if (number >= frame) HeadlessSetKey(key::kEscape, true);
    });
  }
  std::filesystem::path BatteryFile() const { return directory_ / "KOVA.DAT"; }

  static void ExpectEverythingReleased() {
    const HeadlessLiveHandles live = HeadlessLiveHandleCounts();
    EXPECT_EQ(live.displays, 0);
    EXPECT_EQ(live.surfaces, 0);
    EXPECT_EQ(live.palettes, 0);
    EXPECT_EQ(live.textContexts, 0);
    EXPECT_EQ(live.inputs, 0);
    EXPECT_EQ(live.inputDevices, 0);
    EXPECT_EQ(live.sounds, 0);
    EXPECT_EQ(live.soundBuffers, 0);
    for (const HeadlessDialogRecord& dialog : HeadlessDialogs())
      EXPECT_FALSE(dialog.alive);
    EXPECT_FALSE(HeadlessGetWindowInfo(MainWindow).alive);
  }
};

enum class Battery { Untouched, Saved };

// The steps of StartUp that leave a trace on the host, in their order.
enum Step { kWindow, kInput, kSound, kDialogs, kPointerHidden, kDisplay, kThread, kStepCount };

bool Reached(Step step) {
  switch (step) {
    case kWindow:
      return HeadlessCallCount(HeadlessCall::CreateMainWindow) != 0;
    case kInput:
      return HeadlessCallCount(HeadlessCall::CreateInput) != 0;
    case kSound:
      return HeadlessCallCount(HeadlessCall::CreateSound) != 0;
    case kDialogs:
      return HeadlessCallCount(HeadlessCall::CreateDialog) != 0;
    case kPointerHidden:
      return !HeadlessCursorCalls().empty();
    case kDisplay:
      return HeadlessCallCount(HeadlessCall::CreateDisplay) != 0;
    case kThread:
      return HeadlessCallCount(HeadlessCall::CreateMachineThread) != 0;
    case kStepCount:
      break;
  }
  return false;
}

// Start-up ran every step up to and including `last`, and none after it.
void ExpectStepsUpTo(Step last) {
  for (int step = 0; step < kStepCount; ++step) {
    EXPECT_EQ(Reached(static_cast<Step>(step)), step <= last) << "step " << step;
  }
}

struct StartUpFailure {
  const char* name;
  HeadlessCall call;
  uint32_t occurrence;
  std::vector<std::string> messages;
  Battery battery;
  Step failedStep;
};

TEST_F(StartUpTest, EachFailureShowsItsMessagesInOrderAndReleasesEverything) {
  const StartUpFailure failures[] = {
      {"input object",
       HeadlessCall::CreateInput,
       1,
       {"Direct Input Create Error"},
       Battery::Untouched,
       kInput},
      {"keyboard",
       HeadlessCall::CreateInputDevice,
       1,
       {"Can Not Create Keyboard Device"},
       Battery::Untouched,
       kInput},
      {"mouse, in keyboard mode too",
       HeadlessCall::CreateInputDevice,
       2,
       {"Can Not Create Mouse Device"},
       Battery::Untouched,
       kInput},
      {"mouse property",
       HeadlessCall::SetInputBufferSize,
       2,
       {"Can Not Set Mouse Property"},
       Battery::Untouched,
       kInput},
      {"sound level",
       HeadlessCall::SetPriorityLevel,
       1,
       {"Sound Level Error"},
       Battery::Untouched,
       kSound},
      {"primary buffer",
       HeadlessCall::CreatePrimaryBuffer,
       1,
       {"Primary Sound Buffer Error"},
       Battery::Untouched,
       kSound},
      {"primary format",
       HeadlessCall::SetBufferFormat,
       1,
       {"Set Primary Format Error"},
       Battery::Untouched,
       kSound},
      {"effect buffer",
       HeadlessCall::CreateSecondaryBuffer,
       1,
       {"Secondary Sound Buffer Error"},
       Battery::Untouched,
       kSound},
      {"stream buffer",
       HeadlessCall::CreateSecondaryBuffer,
       2,
       {"Secondary Sound Buffer Error"},
       Battery::Untouched,
       kSound},
      {"display object",
       HeadlessCall::CreateDisplay,
       1,
       {"Can Not Create Direct Draw Object"},
       Battery::Saved,
       kDisplay},
      {"display mode",
       HeadlessCall::SetDisplayMode,
       kHeadlessEveryCall,
       {"Can Not Setup Display Mode"},
       Battery::Saved,
       kDisplay},
      {"frame surface",
       HeadlessCall::CreateClientSurface,
       3,
       {"Can Not Create TFrame Surface"},
       Battery::Saved,
       kDisplay},
      {"machine thread",
       HeadlessCall::CreateMachineThread,
       1,
       {"Can Not Create Thread"},
       Battery::Saved,
       kThread},
  };
  for (const StartUpFailure& failure : failures) {
    SCOPED_TRACE(failure.name);
    ResetWholeSystem();
    std::filesystem::remove(BatteryFile());
    SetCommandLine("-k");
    HeadlessFailCall(failure.call, failure.occurrence);
    EXPECT_EQ(RunKovaMain(), 0);
    EXPECT_EQ(MessageTexts(), failure.messages);
    for (const HeadlessMessageBox& box : HeadlessMessageBoxes())
      EXPECT_EQ(box.caption, "WARNING");
    ExpectEverythingReleased();
    if (failure.battery == Battery::Untouched) {
      EXPECT_FALSE(std::filesystem::exists(BatteryFile()));
    } else {
      // Loaded (no file: all 0xFF) and saved at the shutdown; the mapped registers at the
      // end may have been cleared by MachineStart.
      const std::vector<uint8_t> ram = ReadBatteryRam(BatteryFile());
      ASSERT_EQ(ram.size(), kNvramSize);
      EXPECT_EQ(std::count(ram.begin(), ram.end() - 16, 0xFF), kNvramSize - 16);
    }
    EXPECT_EQ(HeadlessThreadsStarted(), 0);
    ExpectStepsUpTo(failure.failedStep);
    // Start-up sets the run flag just before it tries to create the thread.
    EXPECT_EQ(MachineRunning.load(), failure.failedStep == kThread ? 1u : 0u);
  }
}

TEST_F(StartUpTest, MachineDataFailuresCloseTheWaitDialogAndLeaveTheBatteryFileAlone) {
  struct DataFailure {
    const char* removed;   // a file taken away, or null
    int corruptedExpByte;  // a byte of KOVA.EXP changed, or -1
    std::vector<std::string> messages;
  } failures[] = {
      {"KOVA.CCE", -1, {"Can Not Open KOVA.CCE\n", "I/O Card Error"}},
      {"KOVA.BXP", -1, {"Can Not Open KOVA.BXP\n", "I/O Card Error"}},
      {"KOVA.EXP", -1, {"Can Not Open KOVA.EXP\n", "I/O Card Error"}},
      {nullptr, 100, {"I/O Card Error"}},
  };
  const std::vector<uint8_t> battery(kNvramSize, 0x42);
  for (const DataFailure& failure : failures) {
    SCOPED_TRACE(failure.messages.front());
    ResetWholeSystem();
    CopyTestRomSet(directory_);
    std::ofstream(BatteryFile(), std::ios::binary)
        .write(reinterpret_cast<const char*>(battery.data()), battery.size());
    if (failure.removed != nullptr) std::filesystem::remove(directory_ / failure.removed);
    if (failure.corruptedExpByte >= 0) {
      std::fstream exp(directory_ / "KOVA.EXP", std::ios::binary | std::ios::in | std::ios::out);
      exp.seekg(failure.corruptedExpByte);
      const char original = static_cast<char>(exp.get());
      exp.seekp(failure.corruptedExpByte);
      exp.put(static_cast<char>(original ^ 0x21));
    }
    SetCommandLine("-k");
    EXPECT_EQ(RunKovaMain(), 0);
    EXPECT_EQ(MessageTexts(), failure.messages);
    ExpectEverythingReleased();
    EXPECT_EQ(ReadFileBytes(BatteryFile()), battery);
    const std::vector<HeadlessDialogRecord> dialogs = HeadlessDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].resourceId, kWaitDialogId);
    EXPECT_FALSE(dialogs[0].alive);
    // The pointer was never hidden: it is hidden only once the data has loaded.
    EXPECT_TRUE(HeadlessCursorCalls().empty());
    ExpectStepsUpTo(kDialogs);
  }
}

TEST_F(StartUpTest, AFailedStartClosesTheOpenDialogBeforeTheWindowGoes) {
  std::filesystem::remove(directory_ / "KOVA.CCE");
  // The first destroy is the wait dialog's, on the entry point's OK; the second, the main
  // window's, fails: the dialog is closed all the same.
  HeadlessFailCall(HeadlessCall::DestroyWindow, 2);
  EXPECT_EQ(RunKovaMain(), 0);
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Can Not Open KOVA.CCE\n", "I/O Card Error",
                                                      "Can Not Destroy Window"}));
  const std::vector<HeadlessDialogRecord> dialogs = HeadlessDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_FALSE(dialogs[0].alive);
  EXPECT_TRUE(HeadlessGetWindowInfo(MainWindow).alive);
  EXPECT_EQ(DialogHandle, nullptr);
}

TEST_F(StartUpTest, AnotherInstanceBlocksTheStartWithoutAWindow) {
  HeadlessSetTopLevelWindows(
      {{"Shell_TrayWnd", ""}, {"ZUX-PC-GAME", "PELMORASTINE - Test Version"}});
  EXPECT_EQ(RunKovaMain(), 0);
  EXPECT_EQ(MessageTexts(),
            std::vector<std::string>{
                "\"PELMORASTINE - Test Version\" 正在執行中\n\nApplication is running"});
  EXPECT_EQ(HeadlessCallCount(HeadlessCall::CreateMainWindow), 0u);
  EXPECT_EQ(HeadlessCallCount(HeadlessCall::CreateInput), 0u);
  EXPECT_FALSE(std::filesystem::exists(BatteryFile()));
}

TEST_F(StartUpTest, AWindowThatCannotBeCreatedEndsSilently) {
  HeadlessFailCall(HeadlessCall::CreateMainWindow, 1);
  EXPECT_EQ(RunKovaMain(), 0);
  EXPECT_TRUE(HeadlessMessageBoxes().empty());
  ExpectStepsUpTo(kWindow);
}

TEST_F(StartUpTest, AWindowThatCannotBeDestroyedAfterAFailureIsReported) {
  HeadlessFailCall(HeadlessCall::CreateInput, 1);
  HeadlessFailCall(HeadlessCall::DestroyWindow, 1);
  EXPECT_EQ(RunKovaMain(), 0);
  EXPECT_EQ(MessageTexts(),
            (std::vector<std::string>{"Direct Input Create Error", "Can Not Destroy Window"}));
}

TEST_F(StartUpTest, AnExecutableUnderAnotherNameIsRefused) {
  SetCommandLine("-k", "game.exe");
  EXPECT_EQ(RunKovaMain(), 0);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Bad Executable File Name"});
  ExpectEverythingReleased();
  ExpectStepsUpTo(kSound);  // checked after the sound is opened, before any dialog
}

TEST_F(StartUpTest, ANormalRunEndsWithExitCodeZeroAndTheBatteryRamSaved) {
  HoldEscapeFrom(40);
  EXPECT_EQ(RunKovaMain(), 0);
  EXPECT_TRUE(HeadlessMessageBoxes().empty());
  EXPECT_FALSE(HeadlessMessageLoopStalled());
  ExpectEverythingReleased();
  EXPECT_EQ(HeadlessPresentCount(), 42);  // frames 40-42 with Escape down are still shown

  const std::vector<Message> posted = HeadlessPostedMessages();
  ASSERT_GE(posted.size(), 2u);
  EXPECT_EQ(posted[posted.size() - 2].kind, MessageKind::Command);
  EXPECT_EQ(posted[posted.size() - 2].wParam, ExitCommand);
  EXPECT_EQ(posted.back().kind, MessageKind::Quit);
  EXPECT_EQ(posted.back().wParam, 0u);

  // Process high, the main thread time-critical from the entry until the shutdown.
  const std::vector<HeadlessPriorityRecord> priorities = HeadlessPriorityRecords();
  ASSERT_GE(priorities.size(), 4u);
  EXPECT_TRUE(priorities[0].process);
  EXPECT_EQ(priorities[1].priority, ThreadPriority::TimeCritical);
  EXPECT_TRUE(priorities[1].mainThread);
  EXPECT_EQ(priorities[2].priority, ThreadPriority::Normal);
  EXPECT_TRUE(priorities[2].mainThread);
  EXPECT_TRUE(priorities[3].process);

  // The board ran: its battery RAM came back through KOVA.DAT.
  const std::vector<uint8_t> ram = ReadBatteryRam(BatteryFile());
  ASSERT_EQ(ram.size(), kNvramSize);
  EXPECT_EQ(ram[showcase::kMagic], 'K');
  EXPECT_EQ(ram[showcase::kMagic + 1], 'T');
  EXPECT_EQ(ram[showcase::kRuns], 0x00);  // 0xFF + 1: a new battery RAM
  EXPECT_EQ(std::vector<uint8_t>(ram.begin() + showcase::kDipBanks,
                                 ram.begin() + showcase::kDipBanks + 4),
            (std::vector<uint8_t>{0xFF, 0xFE, 0xFF, 0xFF}));
  // Four 0x42 requests and one 0x46 per 17-turn cycle, all taken.
  // The program enables both once it has drawn its picture, within the first cycle.
  const int presents = showcase::Word(ram, showcase::kCount46);
  EXPECT_GE(presents, 41);
  EXPECT_LE(presents, 42);
  EXPECT_GE(showcase::Word(ram, showcase::kCount42), 4 * presents - 4);
  EXPECT_LE(showcase::Word(ram, showcase::kCount42), 4 * presents + 8);
}

TEST_F(StartUpTest, TheBatteryRamSurvivesARestart) {
  HoldEscapeFrom(5);
  ASSERT_EQ(RunKovaMain(), 0);
  ResetWholeSystem();
  SetCommandLine("-k");
  HoldEscapeFrom(5);
  ASSERT_EQ(RunKovaMain(), 0);
  EXPECT_EQ(ReadBatteryRam(BatteryFile())[showcase::kRuns], 0x01);
}

TEST_F(StartUpTest, MHeldThenCGivesKeyInToTheBoard) {
  HeadlessSetKeyboardReadHook([](uint64_t frame) {
    if (frame == 5) HeadlessSetKey(key::kM, true);
    if (frame == 8) HeadlessSetKey(key::kC, true);  // M has been down on 4 samples here
    if (frame == 12) {
      HeadlessSetKey(key::kM, false);
      HeadlessSetKey(key::kC, false);
      HeadlessSetKey(0x02, true);  // 1
      HeadlessSetKey(0x06, true);  // 5
    }
    if (frame >= 20) HeadlessSetKey(key::kEscape, true);
  });
  ASSERT_EQ(RunKovaMain(), 0);
  const std::vector<uint8_t> ram = ReadBatteryRam(BatteryFile());
  ASSERT_EQ(ram.size(), kNvramSize);
  EXPECT_EQ(ram[showcase::kIn4000 + 1], 0xF7);  // Key In was seen low, nothing else
  EXPECT_EQ(ram[showcase::kIn4080 + 1], 0xFF);
  EXPECT_EQ(ram[showcase::kPort4100 + 2 * 1 + 1], 0xFC);  // row 1: keys 1 and 5
  EXPECT_EQ(ram[showcase::kPort4100 + 2 * 0 + 1], 0xFF);
}

TEST_F(StartUpTest, MouseModeGivesTheBoardThePointerAndTheButton) {
  SetCommandLine("-m");
  HeadlessSetKeyboardReadHook([](uint64_t frame) {
    if (frame == 5) HeadlessAddMouseMotion(44, -180);  // to (300, 0)
    if (frame == 8) HeadlessSetMouseButton(0, true);
    if (frame >= 12) HeadlessSetKey(key::kEscape, true);
  });
  ASSERT_EQ(RunKovaMain(), 0);
  const std::vector<uint8_t> ram = ReadBatteryRam(BatteryFile());
  ASSERT_EQ(ram.size(), kNvramSize);
  EXPECT_EQ(ram[showcase::kDipBanks + 2], 0xFE);
  EXPECT_EQ(ram[showcase::kPort4100 + 2 * 0], 0xD3);      // NOT (300 AND 0x3F)
  EXPECT_EQ(ram[showcase::kPort4100 + 2 * 1], 0xFB);      // NOT (300 >> 6)
  EXPECT_EQ(ram[showcase::kPort4100 + 2 * 2], 0xFF);      // NOT (0 AND 0x3F)
  EXPECT_EQ(ram[showcase::kPort4100 + 2 * 4 + 1], 0x00);  // the button was seen down
}

TEST_F(StartUpTest, LosingActivationEndsTheRunLikeEscape) {
  HeadlessSetPresentHook([](uint64_t frame) {
    if (frame == 10) HeadlessDeactivate();
  });
  EXPECT_EQ(RunKovaMain(), 0);
  EXPECT_TRUE(HeadlessMessageBoxes().empty());
  ExpectEverythingReleased();
  EXPECT_EQ(ReadBatteryRam(BatteryFile()).size(), kNvramSize);
  EXPECT_EQ(HeadlessDisplay().restoreCount, 1);
}

TEST_F(StartUpTest, ThePointerIsHiddenOnceTheDataHasLoaded) {
  bool visibleDuringRun = true;
  HeadlessSetKeyboardReadHook([&visibleDuringRun](uint64_t frame) {
    if (frame == 1) visibleDuringRun = HeadlessSystemCursorVisible();
    HeadlessSetKey(key::kEscape, true);
  });
  ASSERT_EQ(RunKovaMain(), 0);
  EXPECT_FALSE(visibleDuringRun);
  EXPECT_EQ(HeadlessCursorCalls(), std::vector<bool>{false});
}

}  // namespace
