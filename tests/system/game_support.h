// Helpers shared by the input, video, machine and system tests: putting the whole process
// back into its program-start state on the headless host, and small readers for what the
// system leaves behind (battery RAM files, screenshots).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app.h"
#include "board/board.h"
#include "cpu/cpu.h"
#include "input/input.h"
#include "machine/machine.h"
#include "platform/headless/headless.h"
#include "romset/romset.h"
#include "sound/sound.h"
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
  MainWindow = nullptr;
  DialogHandle = nullptr;
  OtherInstanceTitle.clear();
  ProgramDirectory.clear();

  InputLatches = InputLatchBytes{};
  InputObject = nullptr;
  KeyboardDevice = nullptr;
  MouseDevice = nullptr;
  KeyboardState.fill(0);
  MouseState.fill(0);
  EscapeHoldCount = 0;
  MHoldCount = 0;

  SoundDevice = nullptr;
  PrimaryBuffer = nullptr;
  StreamBuffer = nullptr;
  EffectBuffer = nullptr;

  DisplayObject = nullptr;
  PrimarySurface = nullptr;
  DisplayPalette = nullptr;
  BufferSurface = {nullptr, nullptr};
  CursorSurface = {nullptr, nullptr};
  FrameSurface = nullptr;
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

inline std::vector<std::string> MessageTexts() {
  std::vector<std::string> texts;
  for (const HeadlessMessageBox& box : HeadlessMessageBoxes())
    texts.push_back(box.text);
  return texts;
}

inline std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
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
