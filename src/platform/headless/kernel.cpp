// Kernel operations of the headless host: the virtual clock, priorities, command line,
// language, machine threads, failure injection and the reset of all state.
#include <cstdio>
#include <system_error>
#include <thread>

#include "platform/headless/headless_internal.h"

std::mutex ClockMutex;

namespace {

uint32_t Clock = 0;
uint32_t TickStep = 1;

std::mutex RecordMutex;  // priorities, failures and call counts
std::vector<HeadlessPriorityRecord> PriorityRecords;
std::thread::id MainThreadId = std::this_thread::get_id();

struct PlannedFailure {
  HeadlessCall call;
  uint32_t occurrence;  // kHeadlessEveryCall: every call
};
std::vector<PlannedFailure> PlannedFailures;
std::array<uint32_t, static_cast<size_t>(HeadlessCall::Count)> CallCounts{};

std::string CommandLineText = "kova.exe";
uint16_t DefaultLanguage = 1033;

std::vector<std::thread> MachineThreads;
std::atomic<int> RunningThreads{0};

}  // namespace

// ---------------------------------------------------------------------------------------
// Clock.

uint32_t TickCount() {
  std::lock_guard lock(ClockMutex);
  uint32_t now = Clock;
  Clock += TickStep;
  AdvanceSound(TickStep);
  return now;
}

void HeadlessSetTickStep(uint32_t milliseconds) {
  std::lock_guard lock(ClockMutex);
  TickStep = milliseconds;
}

void HeadlessSetClock(uint32_t milliseconds) {
  std::lock_guard lock(ClockMutex);
  Clock = milliseconds;
}

void HeadlessAdvanceClock(uint32_t milliseconds) {
  std::lock_guard lock(ClockMutex);
  Clock += milliseconds;
  AdvanceSound(milliseconds);
}

uint32_t HeadlessClock() {
  std::lock_guard lock(ClockMutex);
  return Clock;
}

HeadlessRunState HeadlessGetRunState() {
  HeadlessRunState state;
  {
    std::lock_guard lock(ClockMutex);
    state.clock = Clock;
    state.tickStep = TickStep;
    GetSoundRunState(&state);
  }
  GetInputRunState(&state);
  GetDisplayRunState(&state);
  return state;
}

void HeadlessSetRunState(const HeadlessRunState& state) {
  {
    std::lock_guard lock(ClockMutex);
    Clock = state.clock;
    TickStep = state.tickStep;
    SetSoundRunState(state);
  }
  SetInputRunState(state);
  SetDisplayRunState(state);
}

// ---------------------------------------------------------------------------------------
// Priorities, command line, language.

void SetProcessPriorityHigh() {
  std::lock_guard lock(RecordMutex);
  PriorityRecords.push_back(
      {true, ThreadPriority::Normal, std::this_thread::get_id() == MainThreadId});
}

void SetCurrentThreadPriority(ThreadPriority priority) {
  std::lock_guard lock(RecordMutex);
  PriorityRecords.push_back({false, priority, std::this_thread::get_id() == MainThreadId});
}

std::vector<HeadlessPriorityRecord> HeadlessPriorityRecords() {
  std::lock_guard lock(RecordMutex);
  return PriorityRecords;
}

const std::string& CommandLine() {
  return CommandLineText;
}

void SetCommandLineArguments(int argc, const char* const* argv) {
  std::string joined;
  for (int i = 0; i < argc; i++) {
    std::string argument = argv[i] != nullptr ? argv[i] : "";
    if (i == 0 && argument.find_first_of(" \t\"") != std::string::npos) {
      // Quoted as the name check reads it back: each quote inside doubled.
      std::string quoted = "\"";
      for (char c : argument) {
        quoted += c;
        if (c == '"') quoted += '"';
      }
      argument = quoted + '"';
    }
    if (i > 0) joined += ' ';
    joined += argument;
  }
  CommandLineText = joined;
}

void HeadlessSetCommandLine(const std::string& commandLine) {
  CommandLineText = commandLine;
}

uint16_t SystemDefaultLanguage() {
  return DefaultLanguage;
}
void HeadlessSetDefaultLanguage(uint16_t languageId) {
  DefaultLanguage = languageId;
}

// ---------------------------------------------------------------------------------------
// Machine threads.

bool CreateMachineThread(void (*routine)()) {
  if (InjectedFailure(HeadlessCall::CreateMachineThread) || routine == nullptr) return false;
  RunningThreads.fetch_add(1);
  try {
    MachineThreads.emplace_back([routine] {
      routine();
      RunningThreads.fetch_sub(1);
      WakeMessageWaiters();  // a waiting GetMessage re-checks whether anything can arrive
    });
  } catch (const std::system_error&) {
    RunningThreads.fetch_sub(1);
    return false;
  }
  return true;
}

int HeadlessThreadsStarted() {
  return static_cast<int>(MachineThreads.size());
}
int HeadlessThreadsRunning() {
  return RunningThreads.load();
}

void HeadlessJoinThreads() {
  for (std::thread& thread : MachineThreads) {
    if (thread.joinable()) thread.join();
  }
}

// ---------------------------------------------------------------------------------------
// Failure injection.

bool InjectedFailure(HeadlessCall call) {
  std::lock_guard lock(RecordMutex);
  uint32_t count = ++CallCounts[static_cast<size_t>(call)];
  for (auto planned = PlannedFailures.begin(); planned != PlannedFailures.end(); ++planned) {
    if (planned->call != call) continue;
    if (planned->occurrence == kHeadlessEveryCall) return true;
    if (planned->occurrence == count) {
      PlannedFailures.erase(planned);
      return true;
    }
  }
  return false;
}

void HeadlessFailCall(HeadlessCall call, uint32_t occurrence) {
  std::lock_guard lock(RecordMutex);
  PlannedFailures.push_back({call, occurrence});
}

void HeadlessStopFailing(HeadlessCall call) {
  std::lock_guard lock(RecordMutex);
  std::erase_if(PlannedFailures, [call](const PlannedFailure& p) { return p.call == call; });
}

uint32_t HeadlessCallCount(HeadlessCall call) {
  std::lock_guard lock(RecordMutex);
  return CallCounts[static_cast<size_t>(call)];
}

// ---------------------------------------------------------------------------------------
// Reset and handle counts.

void ResetKernel() {
  {
    std::lock_guard lock(ClockMutex);
    Clock = 0;
    TickStep = 1;
  }
  std::lock_guard lock(RecordMutex);
  PriorityRecords.clear();
  PlannedFailures.clear();
  CallCounts.fill(0);
  MainThreadId = std::this_thread::get_id();
  CommandLineText = "kova.exe";
  DefaultLanguage = 1033;
}

void HeadlessReset() {
  HeadlessJoinThreads();
  MachineThreads.clear();
  ResetKernel();
  ResetWindows();
  ResetText();
  ResetDisplay();
  ResetInput();
  ResetSound();
}

HeadlessLiveHandles HeadlessLiveHandleCounts() {
  HeadlessLiveHandles counts;
  counts.displays = static_cast<int>(Displays.live.size());
  counts.surfaces = static_cast<int>(Surfaces.live.size());
  counts.palettes = static_cast<int>(Palettes.live.size());
  counts.textContexts = static_cast<int>(TextContexts.live.size());
  counts.inputs = static_cast<int>(Inputs.live.size());
  counts.inputDevices = static_cast<int>(InputDevices.live.size());
  counts.sounds = static_cast<int>(Sounds.live.size());
  counts.soundBuffers = static_cast<int>(SoundBuffers.live.size());
  return counts;
}
