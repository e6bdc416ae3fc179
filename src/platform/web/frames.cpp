// The run in the browser, one thread: each animation frame runs one board frame (the
// machine's frame-driven run, its turn length adapted so that the frame's processor work
// stays within about half of a 60 Hz frame), then shows the screen and hands the sound over.
// Once the run ends, the end sequence's fade-out takes one step per animation frame that is
// due, then the exit command is posted as on the desktop.
#include <emscripten.h>
#include <sys/stat.h>

#include "app/app.h"
#include "board/board.h"
#include "machine/machine.h"
#include "platform/web/web_host.h"

namespace {

constexpr TurnLengthPolicy kFramePolicy{0, 8.0, NowMilliseconds};  // 8 ms of work a frame

enum class RunPhase { Idle, Starting, Running, Ending, Done };

struct WebRun {
  RunPhase phase = RunPhase::Idle;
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
      Run.phase = RunPhase::Running;
      if (MachineRunning.load(std::memory_order_relaxed) == 0) BeginEnding();
      return;
    case RunPhase::Running:
      if (!MachineRunFrame(kFramePolicy)) BeginEnding();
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
  PageFrameDone(static_cast<int>(Model.presents));
}
