// One frame turn's host work (input sampling, palette refresh, cursor, present) on the
// headless host, each step on its own, and the real time a frame takes in a whole headless
// run of the showcase ROM set at full speed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "app/app.h"
#include "board/board.h"
#include "cpu/cpu.h"
#include "input/input.h"
#include "machine/machine.h"
#include "platform/headless/headless.h"
#include "romset/romset.h"
#include "sound/sound.h"
#include "video/video.h"

namespace {

// A set-up like start-up's, without machine data: window, input, sound, display.
bool SetUpHost(uint32_t mouseMode) {
  HeadlessReset();
  MouseMode = mouseMode;
  RegisterMainWindowClass();
  MainWindow = CreateMainWindow(kWindowClassName, "bench", 0, 0, 640, 480);
  if (MainWindow == nullptr || !InputOpen(MainWindow) || !SoundOpen(MainWindow) ||
      !LoadFramePicture() || !SetUpDisplay()) {
    return false;
  }
  for (int i = 0; i < 256; ++i) {  // a full game palette
    MemoryImage[kPaletteRamOffset + 2 * i] = static_cast<uint8_t>(i * 37);
    MemoryImage[kPaletteRamOffset + 2 * i + 1] = static_cast<uint8_t>(i * 11 & 0x7F);
  }
  for (size_t i = 0; i < FrameBuffers.size(); ++i)
    FrameBuffers[i] = static_cast<uint8_t>(i);
  FadeStep = 0;
  return true;
}

void TearDownHost() {
  TearDownDisplay();
  SoundClose();
  InputClose();
}

void BM_RefreshPalette(benchmark::State& state) {
  if (!SetUpHost(0)) return state.SkipWithError("set-up failed");
  for (auto _ : state) {
    PaletteDirty = 1;
    RefreshPalette();
  }
  TearDownHost();
}
BENCHMARK(BM_RefreshPalette);

void BM_DrawCursor(benchmark::State& state) {
  if (!SetUpHost(1)) return state.SkipWithError("set-up failed");
  for (auto _ : state)
    DrawCursor();
  TearDownHost();
}
BENCHMARK(BM_DrawCursor);

void BM_Present(benchmark::State& state) {
  if (!SetUpHost(0)) return state.SkipWithError("set-up failed");
  for (auto _ : state) {
    StretchBlit(PrimarySurface, GameRect, BufferSurface[ShownBuffer],
                {0, 0, kFrameWidth, kFrameHeight});
  }
  TearDownHost();
}
BENCHMARK(BM_Present);

// A whole frame turn without processor steps: input, flip, palette refresh (the board changed
// its palette), cursor in mouse mode, present.
void BM_FrameTurn(benchmark::State& state) {
  const uint32_t mouseMode = static_cast<uint32_t>(state.range(0));
  if (!SetUpHost(mouseMode)) return state.SkipWithError("set-up failed");
  MachineStart();
  FadeStep = 0;
  MachineRunning.store(1);
  BeginRun();
  for (auto _ : state) {
    RunLoop.TurnLength = 1;  // no processor steps
    RunLoop.TurnCounter = kTurnsPerFrame - 1;
    PaletteDirty = 1;
    RunTurn();
  }
  TearDownHost();
}
BENCHMARK(BM_FrameTurn)->Arg(0)->Arg(1)->ArgName("mouse");

// kova-tool run's whole system on the showcase ROM set: the real time per frame, 17 turns of
// 1,279 steps each plus the frame's host work (the virtual clock gives 17 ms per frame).
void BM_HeadlessRunFramePeriod(benchmark::State& state) {
  const std::filesystem::path romset =
      std::filesystem::path(KOVA_BINARY_DIR) / "tests" / "system" / "romset";
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / "kova-frame-period-bench";
  std::filesystem::create_directories(directory);
  for (const char* name : {"KOVA.BXP", "KOVA.EXP", "KOVA.CCE"}) {
    std::filesystem::copy_file(romset / name, directory / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  constexpr uint64_t kFrames = 300;
  uint64_t frames = 0;
  for (auto _ : state) {
    HeadlessReset();
    NvramLoaded = false;
    HeadlessSetCommandLine((directory / "kova.exe").string() + " -k");
    HeadlessSetKeyboardReadHook([](uint64_t frame) {
      if (frame > kFrames) HeadlessSetKey(key::kEscape, true);
    });
    const auto start = std::chrono::steady_clock::now();
    const int exitCode = KovaMain();
    HeadlessJoinThreads();
    const auto end = std::chrono::steady_clock::now();
    HeadlessSetKeyboardReadHook(nullptr);
    if (exitCode != 0 || HeadlessPresentCount() == 0) return state.SkipWithError("run failed");
    frames = static_cast<uint64_t>(HeadlessPresentCount());
    state.SetIterationTime(std::chrono::duration<double>(end - start).count() /
                           static_cast<double>(frames));
  }
  state.counters["frames"] = static_cast<double>(frames);
  std::filesystem::remove_all(directory);
}
BENCHMARK(BM_HeadlessRunFramePeriod)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
