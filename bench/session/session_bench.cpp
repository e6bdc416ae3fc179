// kova-tool run on the demo ROM set: the board's pace it keeps (frames x 17 ms of board time
// over the wall time, start-up included) in a short and a long run, the memory resident after
// each, and the pace with an instruction trace written; and, for
// the frames of a run after its start-up, the host's work of a frame (the 17 turns' frame
// turn, sound slices and adaptation, no screenshot due) beside the processor's work of it.
// The debugger's history on a minute of board time: the pace of a debugged run with and
// without it and the memory it takes, a step back, and a reverse-continue that finds nothing
// and so goes through the whole minute.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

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

// A debugged session on its own thread, driven from the benchmark's: each Resume gives the
// stop handler what to do at the stop and waits for the next stop.
class DrivenSession {
 public:
  explicit DrivenSession(const SessionOptions& options) : options_(options) {
    thread_ = std::thread(
        [this] { RunSession(options_, [this](const StopReport& report) { Stopped(report); }); });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stopped_; });
  }
  // Quits at the stop; the run then ends without another, its report going to /dev/null.
  ~DrivenSession() {
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    {
      std::lock_guard lock(mutex_);
      command_ = QuitSession;
      changed_.notify_all();
    }
    thread_.join();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(null);
    close(saved);
  }

  // The seconds from the resume to the next stop.
  double Resume(std::function<void()> resume) {
    std::unique_lock lock(mutex_);
    stopped_ = false;
    command_ = std::move(resume);
    const auto start = std::chrono::steady_clock::now();
    changed_.notify_all();
    changed_.wait(lock, [this] { return stopped_ || ended_; });
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const StopReport& Report() const { return report_; }

 private:
  void Stopped(const StopReport& report) {
    std::unique_lock lock(mutex_);
    report_ = report;
    stopped_ = true;
    ended_ = report.kind == StopKind::EndOfRun;
    changed_.notify_all();
    changed_.wait(lock, [this] { return static_cast<bool>(command_); });
    const std::function<void()> command = std::move(command_);
    command_ = nullptr;
    lock.unlock();
    command();
  }

  SessionOptions options_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopped_ = false;
  bool ended_ = false;
  StopReport report_;
  std::function<void()> command_;
};

constexpr uint64_t kMinute = 3530;  // frames of board time, 17 ms each
// A minute on, the frame farthest from the snapshot before it (one every 60 frames).
constexpr uint64_t kFarthest = 60 * 59 + 59;

SessionOptions DebuggedGame(const std::filesystem::path& directory, uint32_t historySeconds) {
  SessionOptions options;
  options.command = "debug";
  options.romsetDirectory = directory.string();
  options.modeSwitch = "-k";
  options.script = GameScript();
  options.historySeconds = historySeconds;
  return options;
}

// A minute of the game run under the debugger, with a minute of history or none.
void BM_DebuggedMinute(benchmark::State& state) {
  const std::filesystem::path directory = DemoRomSet();
  for (auto _ : state) {
    std::filesystem::remove(directory / "KOVA.DAT");
    DrivenSession session(DebuggedGame(directory, static_cast<uint32_t>(state.range(0))));
    const double seconds = session.Resume([] { ResumeToFrame(kMinute); });
    state.SetIterationTime(seconds);
    state.counters["pace"] = static_cast<double>(kMinute) * kBoardFrameSeconds / seconds;
    state.counters["resident_mib"] = ResidentMiB();
  }
  std::filesystem::remove_all(directory);
}
BENCHMARK(BM_DebuggedMinute)
    ->Arg(0)
    ->Arg(60)
    ->ArgName("history")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One instruction back, again and again, at the end of a minute of history: each puts the last
// snapshot before the place into the machine and replays up to 60 frames.
void BM_StepBack(benchmark::State& state) {
  const std::filesystem::path directory = DemoRomSet();
  std::filesystem::remove(directory / "KOVA.DAT");
  {
    DrivenSession session(DebuggedGame(directory, 60));
    session.Resume([] { ResumeToFrame(kFarthest); });
    std::string error;
    for (auto _ : state) {
      state.SetIterationTime(session.Resume([&error] { ResumeBackSteps(1, &error); }));
      if (session.Report().kind != StopKind::Step) return state.SkipWithError(error.c_str());
    }
  }
  std::filesystem::remove_all(directory);
}
BENCHMARK(BM_StepBack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// reverse-continue with a breakpoint that is never met: the whole minute is scanned, instruction
// by instruction, back to the history's start.
void BM_ReverseContinueThroughAMinute(benchmark::State& state) {
  const std::filesystem::path directory = DemoRomSet();
  for (auto _ : state) {
    std::filesystem::remove(directory / "KOVA.DAT");
    DrivenSession session(DebuggedGame(directory, 60));
    session.Resume([] {
      AddBreakpoint({0x6FFF, -1});
      ResumeToFrame(kFarthest);
    });
    std::string error;
    state.SetIterationTime(session.Resume([&error] { ResumeBackToPoint(&error); }));
    if (session.Report().kind != StopKind::HistoryStart) return state.SkipWithError("no start");
    state.counters["frames_back"] = static_cast<double>(kFarthest - session.Report().frame);
  }
  std::filesystem::remove_all(directory);
}
BENCHMARK(BM_ReverseContinueThroughAMinute)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
