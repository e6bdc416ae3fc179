// Private to the session library: the record of the run in progress and the pieces its files
// share. kova-tool's commands use session.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "session/session.h"

// A snapshot read from its file and checked, not yet put into the machine.
struct SnapshotImage;
struct SnapshotImageDeleter {
  void operator()(SnapshotImage* image) const;
};
using StagedSnapshot = std::unique_ptr<SnapshotImage, SnapshotImageDeleter>;

// How a debugged machine goes on from a stop.
enum class ResumeMode { Continue, Steps, Next, Frame };

struct SessionRun {
  const SessionOptions* options = nullptr;
  StopHandler stopHandler;  // empty: not debugged
  uint64_t framesPresented = 0;
  uint32_t stepsLeft = 0;  // of the batch in progress, the step about to begin included
  bool ended = false;      // the machine thread has left its loop
  bool quitting = false;
  bool recordingSound = true;    // false until a --load-state snapshot is in
  bool settingsPending = false;  // the turn length or seed is still to be set

  // The debugger's run control.
  bool startPending = false;  // the stop before the first instruction
  bool resumedHere = false;   // resumed at this place: its breakpoint does not stop again
  ResumeMode mode = ResumeMode::Continue;
  uint64_t stepsToGo = 0;
  uint16_t nextAddress = 0;  // `next`: the return address and the stack pointer to come back to
  uint16_t nextStack = 0;
  uint64_t frameTarget = 0;
  bool stepDone = false;  // a step or next has run its course
  bool frameReached = false;
  bool watchHit = false;
  StopReport watchReport;
  std::vector<Breakpoint> breakpoints;
  std::vector<Watchpoint> watchpoints;
  int lastNumber = 0;
  bool watchReads = false;  // which accesses the bus looks at
  bool watchWrites = false;
  bool watchIns = false;
  bool watchOuts = false;
  uint16_t instructionStart = 0;  // the bytes of the instruction being executed
  uint8_t instructionLength = 1;
  std::vector<std::pair<uint8_t, bool>> queuedKeys;

  // Traces: the file of --trace or of the debugger's trace command.
  std::FILE* trace = nullptr;
  bool traceByFrames = false;  // --trace: written only within its frames
  bool tracing = false;        // lines are being written

  // Snapshots.
  uint64_t romsetHash = 0;
  std::vector<std::string> dueSaves;  // --save-state files for the next place between steps
  StagedSnapshot pendingLoad;         // --load-state, put in before the first instruction
  bool loadedHere = false;            // a snapshot was put in during this stop
  std::vector<std::string> problems;  // files not written, snapshots refused
};
extern SessionRun Session;
// RequestPause's flag, apart from the record so that a signal handler may set it.
extern std::atomic<bool> PauseRequested;

// The session's batch runner: single steps with traces, snapshots, breakpoints and
// watchpoints; CpuRun takes over for the rest of the batch once none of those needs it.
void SessionBatch(uint32_t steps);
bool NeedsStepping();
// BatchRunner := SessionBatch or CpuRun, as the session's needs are now; between batches.
void ChooseBatchRunner();
// Recomputes which accesses the bus watches.
void UpdateWatching();

// Trace lines.
void TraceInterrupt(uint8_t vector, uint8_t mode, uint16_t target);
void TraceInstruction(uint16_t address, int bank, const std::array<uint8_t, 4>& bytes);
// Whether lines are written now: a debugger's trace always, --trace within its frames.
void UpdateTracing();

// Snapshot files.
bool WriteSnapshotFile(const std::string& path, uint64_t romsetHash, std::string* error);
bool ReadSnapshotFile(const std::string& path, uint64_t romsetHash, StagedSnapshot* snapshot,
                      std::string* error);
// Puts a checked snapshot into the machine; false, with nothing changed, when the machine
// it was made on differs from this one (display mode, sound device).
bool ApplySnapshot(const SnapshotImage& snapshot, std::string* error);
