// The run loop in the browser, one thread: each animation frame runs one cycle of 17 turns
// that ends in the frame turn, then shows the screen and hands the sound over. The turn
// length is adapted so that a cycle's processor work stays within about half of a 60 Hz
// frame, never below the minimum. Once the run ends, the end sequence's fade-out takes one
// step per animation frame that is due, then the exit command is posted as on the desktop.
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>

#include "app/app.h"
#include "board/board.h"
#include "machine/machine.h"
#include "platform/web/web_host.h"

namespace {

constexpr double kCycleBudget = 8.0;  // ms of processor work per animation frame
constexpr int32_t kLargestTurnLength = 1 << 22;

enum class RunPhase { Idle, Starting, Running, Ending, Done };

struct WebRun {
  RunPhase phase = RunPhase::Idle;
  int32_t turnLength = kInitialTurnLength;
  // KOVA.DAT's file and modification time when it was last made persistent. Each save
  // renames a new file over it, so the file number tells saves apart where the time, kept
  // here in whole seconds, does not.
  ino_t savedFile = 0;
  time_t savedAt = 0;
  long savedNanoseconds = 0;
};
WebRun Run;

EM_ASYNC_JS(void, PageNextFrame, (), { await Module.kovaPage.nextFrame(); });
EM_JS(void, PageFrameDone, (int presents), { Module.kovaPage.frameDone(presents); });
EM_JS(void, PagePersistFiles, (), { Module.kovaPage.persistFiles(); });

// The next cycle's turn length from the time this one took: the steps that fit the budget,
// moving at most by half or double so that one slow frame does not throw it far.
int32_t AdaptedTurnLength(int32_t length, double milliseconds) {
  if (milliseconds <= 0) return std::min(length * 2, kLargestTurnLength);
  const double fitting = length * kCycleBudget / milliseconds;
  const double bounded = std::clamp(fitting, length / 2.0, length * 2.0);
  return std::clamp(static_cast<int32_t>(bounded), kMinimumTurnLength, kLargestTurnLength);
}

// One cycle of turns, up to and including the frame turn; false once the run ends.
bool RunCycle() {
  RunLoop.TurnLength = Run.turnLength;
  // This loop adapts the length itself: the machine's own adaptation stays out of the way.
  RunLoop.TurnsSinceAdaptation = 0;
  RunLoop.AdaptClock = TickCount();
  const double start = NowMilliseconds();
  bool running = true;
  do {
    running = RunTurn();
  } while (running && RunLoop.TurnCounter != 0);
  Run.turnLength = AdaptedTurnLength(Run.turnLength, NowMilliseconds() - start);
  return running;
}

// KOVA.DAT made persistent whenever a save has changed it.
void PersistSaves() {
  struct stat status {};
  const std::string path = ProgramDirectory + kNvramFileName;
  if (stat(path.c_str(), &status) != 0) return;
  if (status.st_ino == Run.savedFile && status.st_mtim.tv_sec == Run.savedAt &&
      status.st_mtim.tv_nsec == Run.savedNanoseconds) {
    return;
  }
  Run.savedFile = status.st_ino;
  Run.savedAt = status.st_mtim.tv_sec;
  Run.savedNanoseconds = status.st_mtim.tv_nsec;
  PagePersistFiles();
}

void BeginEnding() {
  BeginEndRun();
  Run.phase = RunPhase::Ending;
}

void AdvanceRun() {
  switch (Run.phase) {
    case RunPhase::Idle:
    case RunPhase::Done:
      return;
    case RunPhase::Starting:
      BeginRun();
      Run.turnLength = kInitialTurnLength;
      Run.phase = RunPhase::Running;
      if (MachineRunning.load(std::memory_order_relaxed) == 0) BeginEnding();
      return;
    case RunPhase::Running:
      if (!RunCycle()) BeginEnding();
      return;
    case RunPhase::Ending:
      if (StepEndRun()) return;
      FinishEndRun();
      Run.phase = RunPhase::Done;
      return;
  }
}

}  // namespace

// The routine is the machine's own loop; here its pieces run across animation frames.
bool CreateMachineThread(void (*routine)()) {
  if (routine == nullptr || Run.phase != RunPhase::Idle) return false;
  Run.phase = RunPhase::Starting;
  return true;
}

void WaitForAnimationFrame() {
  PageNextFrame();
}

void RunAnimationFrame() {
  AdvanceRun();
  ShowScreen();
  PumpSound();
  PersistSaves();
  PageFrameDone(static_cast<int>(Screen.presents));
}
