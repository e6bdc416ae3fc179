// Kernel operations of the headless host: the virtual clock, priorities, command line,
// language, machine threads, failure injection and the reset of all state.
#include <system_error>
#include <thread>

#include "platform/headless/headless_internal.h"

// Guards the clock here and the sound state in sound.cpp, since moving the clock also moves the
// play cursors. It is not recursive: AdvanceSound takes no lock itself and expects its caller to
// hold this one.
std::mutex ClockMutex;

namespace {

uint32_t Clock = 0;
uint32_t TickStep = 1;

std::mutex RecordMutex;  // the priority records
std::vector<HeadlessPriorityRecord> PriorityRecords;
std::thread::id MainThreadId = std::this_thread::get_id();

uint16_t DefaultLanguage = 1033;

std::vector<std::thread> MachineThreads;
std::atomic<int> RunningThreads{0};

}  // namespace

// ---------------------------------------------------------------------------------------
// Clock.

uint32_t TickCount() {
  std::lock_guard lock(ClockMutex);
  // Reading the time also moves it, so with a nonzero step a loop that polls for a delay ends
  // without real waiting: after a reset, successive reads give 0, 1, 2.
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
  // Sets the time without AdvanceSound, so play cursors and the capture stay where they are,
  // unlike in HeadlessAdvanceClock.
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
  state.presents = Model.presents;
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
  Model.presents = state.presents;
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

std::string HostProcessCommandLine() {
  return "kova.exe";
}

void HeadlessSetCommandLine(const std::string& commandLine) {
  Model.commandLine = commandLine;
  Model.commandLineSet = true;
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
  if (InjectedFailure(PlatformCall::CreateMachineThread) || routine == nullptr) return false;
  RunningThreads.fetch_add(1);
  try {
    MachineThreads.emplace_back([routine] {
      routine();
      RunningThreads.fetch_sub(1);
      // A waiting GetMessage looks again whether anything can still arrive.
      std::lock_guard lock(Model.queue.mutex);
      QueueChanged.notify_all();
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
    // A joined thread is no longer joinable, so a second call skips it. This must not run on a
    // machine thread, which cannot join itself.
    if (thread.joinable()) thread.join();
  }
}

// ---------------------------------------------------------------------------------------
// Failure injection, reset and handle counts.

void HeadlessFailCall(HeadlessCall call, uint32_t occurrence) {
  FailPlatformCall(call, occurrence);
}

void HeadlessStopFailing(HeadlessCall call) {
  StopFailingPlatformCall(call);
}

uint32_t HeadlessCallCount(HeadlessCall call) {
  return PlatformCallCount(call);
}

void HeadlessReset() {
  HeadlessJoinThreads();
  MachineThreads.clear();
  {
    std::lock_guard lock(ClockMutex);
    Clock = 0;
    TickStep = 1;
  }
  {
    std::lock_guard lock(RecordMutex);
    PriorityRecords.clear();
    MainThreadId = std::this_thread::get_id();
  }
  DefaultLanguage = 1033;
  ResetModel();
  ResetWindows();
  ResetDisplay();
  ResetInput();
  ResetSound();
}

HeadlessLiveHandles HeadlessLiveHandleCounts() {
  HeadlessLiveHandles counts;
  counts.displays = Model.displays.Live();
  counts.surfaces = Model.surfaces.Live();
  counts.palettes = Model.palettes.Live();
  counts.textContexts = Model.textContexts.Live();
  counts.inputs = Model.inputs.Live();
  counts.inputDevices = Model.inputDevices.Live();
  counts.sounds = Model.sounds.Live();
  counts.soundBuffers = Model.soundBuffers.Live();
  return counts;
}
