// kova-tool run on the demo ROM set: the board's pace it keeps (frames x 17 ms of board time
// over the wall time, start-up included) in a short and a long run, the memory resident after
// each, and the pace with an instruction trace written; and, for
// the frames of a run after its start-up, the host's work of a frame (the 17 turns' frame
// turn, sound slices and adaptation, no screenshot due) beside the processor's work of it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/app.h"
#include "board/board.h"
#include "cpu/cpu.h"
#include "input/input.h"
#include "machine/machine.h"
#include "platform/headless/headless.h"
#include "session/session.h"

namespace {

constexpr uint64_t kFrames = 2000;  // of the frame work's run
constexpr double kBoardFrameSeconds = 0.017;

// A copy of the demo ROM set in a directory of its own, without a KOVA.DAT.
std::filesystem::path DemoRomSet() {
  const std::filesystem::path directory =
      std::filesystem::temp_directory_path() / ("kova-session-bench-" + std::to_string(getpid()));
  std::filesystem::remove_all(directory);
  std::filesystem::create_directories(directory);
  for (const char* name : {"KOVA.BXP", "KOVA.EXP", "KOVA.CCE"}) {
    std::filesystem::copy_file(std::filesystem::path(KOVA_BINARY_DIR) / name, directory / name);
  }
  return directory;
}

// A credit and a game started: the attract screen, then play with the clock running.
InputScript GameScript() {
  InputScript script;
  std::string error;
  for (const char* line :
       {"60 down M", "66 down C", "70 up C", "72 up M", "100 down 1", "103 up 1"}) {
    ParseScriptLine(line, &script, &error);
  }
  return script;
}

// The process's resident memory in MiB.
double ResidentMiB() {
  std::FILE* file = std::fopen("/proc/self/statm", "r");
  long pages = 0;
  long resident = 0;
  if (file != nullptr) {
    if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(file);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// The session's report goes to /dev/null while it runs.
int RunQuietly(const SessionOptions& options) {
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  dup2(null, STDOUT_FILENO);
  const int status = RunSession(options, nullptr);
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(null);
  close(saved);
  return status;
}

void BM_KovaToolRunDemo(benchmark::State& state) {
  const std::filesystem::path directory = DemoRomSet();
  SessionOptions options;
  options.command = "run";
  options.romsetDirectory = directory.string();
  options.modeSwitch = "-k";
  options.frames = static_cast<uint64_t>(state.range(0));
  options.script = GameScript();
  if (state.range(1) != 0) options.tracePath = "/dev/null";
  for (auto _ : state) {
    std::filesystem::remove(directory / "KOVA.DAT");
    const auto start = std::chrono::steady_clock::now();
    if (RunQuietly(options) != 0) return state.SkipWithError("the run failed");
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    state.counters["pace"] = static_cast<double>(options.frames + 3) * kBoardFrameSeconds / seconds;
  }
  state.counters["resident_mib"] = ResidentMiB();
  std::filesystem::remove_all(directory);
}
BENCHMARK(BM_KovaToolRunDemo)
    ->Args({2000, 0})
    ->Args({20000, 0})
    ->Args({300, 1})
    ->ArgNames({"frames", "trace"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The processor's share of a run, summed batch by batch from the first frame turn after
// frame 100 on: everything else in that stretch is the host's.
struct Split {
  bool timing = false;
  double processor = 0;
  std::chrono::steady_clock::time_point start;
  std::chrono::steady_clock::time_point end;
};
Split Shares;

void TimedCpuRun(uint32_t steps) {
  if (!Shares.timing) return CpuRun(steps);
  const auto start = std::chrono::steady_clock::now();
  CpuRun(steps);
  Shares.end = std::chrono::steady_clock::now();
  Shares.processor += std::chrono::duration<double>(Shares.end - start).count();
}

void BM_DemoFrameWork(benchmark::State& state) {
  const std::filesystem::path directory = DemoRomSet();
  const InputScript script = GameScript();
  constexpr uint64_t kFirstTimed = 100;
  double hostPerFrame = 0;
  double processorPerFrame = 0;
  for (auto _ : state) {
    std::filesystem::remove(directory / "KOVA.DAT");
    HeadlessReset();
    NvramLoaded = false;
    HeadlessSetCommandLine((directory / "kova.exe").string() + " -k");
    HeadlessSetCaptureSink([](const int16_t*, size_t) {});
    Shares = {};
    HeadlessSetKeyboardReadHook([&script](uint64_t frame) {
      const auto events = script.find(frame);
      if (events != script.end()) ApplyInputEvents(events->second);
      if (frame == kFirstTimed) {
        Shares.timing = true;
        Shares.start = std::chrono::steady_clock::now();
      }
      if (frame == kFrames) Shares.timing = false;
      if (frame > kFrames) HeadlessSetKey(key::kEscape, true);
    });
    BatchRunner = TimedCpuRun;
    const int exitCode = KovaMain();
    HeadlessJoinThreads();
    BatchRunner = CpuRun;
    HeadlessSetKeyboardReadHook(nullptr);
    if (exitCode != 0) return state.SkipWithError("the run failed");
    const double frames = static_cast<double>(kFrames - kFirstTimed);
    const double whole = std::chrono::duration<double>(Shares.end - Shares.start).count();
    processorPerFrame = Shares.processor / frames;
    hostPerFrame = (whole - Shares.processor) / frames;
    state.SetIterationTime(hostPerFrame);
  }
  state.counters["processor_us"] = processorPerFrame * 1e6;
  state.counters["host_us"] = hostPerFrame * 1e6;
  std::filesystem::remove_all(directory);
}
BENCHMARK(BM_DemoFrameWork)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
