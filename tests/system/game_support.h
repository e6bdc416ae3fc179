// Helpers shared by the input, video, machine and system tests: putting the whole process
// back into its program-start state on the headless host, opening the window and the display
// as start-up does, whole runs in a scratch directory with the showcase ROM set, and a reader
// of the battery RAM that a run leaves behind.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "board/board.h"
#include "cpu/cpu.h"
#include "input/input.h"
#include "machine/machine.h"
#include "platform/headless/headless.h"
#include "romset/romset.h"
#include "sound/sound.h"
#include "support/programs.h"
#include "video/video.h"

// Every record of the system and of the headless host as at program start.
inline void ResetWholeSystem() {
  HeadlessReset();
  MachineRunning.store(0);
  RunLoop = RunLoopState{};
  ChineseLanguage = false;
  GameTitle.clear();
  EnglishTitle.clear();
  MouseMode = 0;
  ModeChosen = false;
  DialogHandle = nullptr;
  OtherInstanceTitle.clear();
  ProgramDirectory.clear();
  ClearHostState();  // device handles, MainWindow, the hold counts

  InputLatches = InputLatchBytes{};
  KeyboardState.fill(0);
  MouseState.fill(0);
  GameRect = Rect{};
  HostPalette.fill(PaletteEntry{});
  FadeStep = 0;

  MemoryImage.fill(0);
  FrameBuffers.fill(0);
  PaletteDirty = 0;
  NvramLoaded = false;
  KeySelect = 0;
  DipSelect = 0;
  EffectEnable = false;
  CpuReset();
}

// A main window of our class, as StartUp creates it.
inline WindowHandle OpenTestWindow() {
  RegisterMainWindowClass();
  MainWindow = CreateMainWindow(kWindowClassName, "test", 0, 0, 640, 480);
  return MainWindow;
}

// The frame picture loaded and the display set up over it, for the main window.
inline ::testing::AssertionResult SetUpTestDisplay() {
  if (!LoadFramePicture()) return ::testing::AssertionFailure() << "LoadFramePicture failed";
  if (!SetUpDisplay()) return ::testing::AssertionFailure() << "SetUpDisplay failed";
  return ::testing::AssertionSuccess();
}

// The main window, the frame picture and the display over it, as start-up leaves them.
inline ::testing::AssertionResult OpenTestDisplay() {
  if (OpenTestWindow() == nullptr) return ::testing::AssertionFailure() << "no main window";
  return SetUpTestDisplay();
}

// The same with the input devices and the sound opened on the window first, as the run loop
// needs them.
inline ::testing::AssertionResult OpenTestMachine() {
  if (OpenTestWindow() == nullptr) return ::testing::AssertionFailure() << "no main window";
  if (!InputOpen(MainWindow)) return ::testing::AssertionFailure() << "InputOpen failed";
  if (!SoundOpen(MainWindow)) return ::testing::AssertionFailure() << "SoundOpen failed";
  return SetUpTestDisplay();
}

inline std::vector<std::string> MessageTexts() {
  std::vector<std::string> texts;
  for (const HeadlessMessageBox& box : HeadlessMessageBoxes())
    texts.push_back(box.text);
  return texts;
}

// The battery RAM as the board saw it, from a KOVA.DAT file (empty if there is none).
inline std::vector<uint8_t> ReadBatteryRam(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes = ReadFileBytes(path);
  for (uint8_t& byte : bytes)
    byte = NvramSubstitution[byte];
  return bytes;
}

// A fresh, empty directory for one test.
inline std::filesystem::path MakeScratchDirectory(const std::string& name) {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("kova-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  return directory;
}

// The ROM set that the build makes from the showcase board program (tests/system/board).
inline std::filesystem::path TestRomSetDirectory() {
  return std::filesystem::path(KOVA_BINARY_DIR) / "tests" / "system" / "romset";
}

inline void CopyTestRomSet(const std::filesystem::path& directory) {
  for (const char* name : {"KOVA.BXP", "KOVA.EXP", "KOVA.CCE"}) {
    std::filesystem::copy_file(TestRomSetDirectory() / name, directory / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
}

// Whole runs of the program: the system reset and, as the program directory, a scratch
// directory named after the test that holds the showcase ROM set.
class WholeRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWholeSystem();
    directory_ =
        MakeScratchDirectory(::testing::UnitTest::GetInstance()->current_test_info()->name());
    CopyTestRomSet(directory_);
  }
  void TearDown() override {
    HeadlessSetKeyboardReadHook(nullptr);
    HeadlessSetPresentHook(nullptr);
    std::filesystem::remove_all(directory_);
  }

  // The program `program` in the directory, then the switches.
  void SetCommandLine(const std::string& switches, const std::string& program = "kova.exe") {
    const std::string path = (directory_ / program).string();
    HeadlessSetCommandLine(switches.empty() ? path : path + " " + switches);
  }
  // KovaMain until its machine thread has ended; the exit code.
  static int RunKovaMain() {
    const int exitCode = KovaMain();
    HeadlessJoinThreads();
    return exitCode;
  }

  std::filesystem::path directory_;
};

// What the showcase program writes into its battery RAM (see board/showcase.s).
namespace showcase {
constexpr int kMagic = 0x0000;
constexpr int kIn4000 = 0x0002;  // latest; the sticky AND of the run follows each latest
constexpr int kIn4080 = 0x0004;
constexpr int kPort4100 = 0x0006;  // + 2k for KeySelect bit k low
constexpr int kDipBanks = 0x0010;
constexpr int kCount46 = 0x0014;
constexpr int kCount42 = 0x0016;
constexpr int kRuns = 0x0018;
inline int Word(const std::vector<uint8_t>& ram, int offset) {
  return ram[offset] | ram[offset + 1] << 8;
}
}  // namespace showcase
