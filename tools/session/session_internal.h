// Private to the session library: the record of the run in progress and the pieces its files
// share. kova-tool's commands use session.h.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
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
enum class ResumeMode { Continue, Steps, Next, Frame, Back, Lines };

// Stepping by C line (source_level.cpp): the code of the line stepped from, the calls entered
// since (their return addresses' places on the stack), and a call or interrupt run over.
struct LineStep {
  bool overCalls = false;
  uint64_t count = 0;  // lines still to go, this one included
  uint32_t rangeStart = 0;
  uint32_t rangeEnd = 0;  // exclusive; equal to rangeStart for none
  int bank = -1;
  bool frameKnown = false;  // the stack pointer at which the stepping frame has returned
  uint16_t frameTop = 0;
  std::vector<uint16_t> calls;
  bool runningOver = false;  // until back at returnAddress with SP at returnStack or above
  uint16_t returnAddress = 0;
  uint16_t returnStack = 0;
};

// A search backwards through the history: it is shown every place between two instructions
// of a stretch of the run in order, the stretches from the latest to the earliest, and says at
// each stretch's end which of its places it wants, if any.
struct ScannedPlace {
  uint64_t place = 0;
  uint16_t pc = 0;
  uint16_t sp = 0;
  int bank = 0;            // mapped in the window
  bool first = false;      // the stretch's first place: what came before it is not known
  bool called = false;     // the instruction before it was a call that was taken
  uint16_t callStack = 0;  // the stack pointer before that call
  bool accepted = false;   // an interrupt was accepted just before this place
};
class BackSearch {
 public:
  virtual ~BackSearch() = default;
  virtual void AtPlace(const ScannedPlace& place) = 0;
  // The stretch is over: the last place wanted in it and the report of the stop there.
  virtual bool EndStretch(uint64_t* place, StopReport* report) = 0;
};
using BackSearchMaker = std::function<std::unique_ptr<BackSearch>()>;
// Back to the place a new search from `make` wants, `times` times over (the stop comes at the
// last); false with `error` as ResumeBackSteps.
bool ResumeBackSearch(BackSearchMaker make, uint64_t times, std::string* error);
// CALL nn, CALL cc,nn and RST p: the instructions that push their return address and jump.
bool IsCallOpcode(uint8_t op);

// Going back (history.cpp): the way asked for at a stop, then its run. Replay runs forwards
// to `target` and stops there; Scan runs the stretch from a snapshot to `target` for the
// search, then goes on with the stretch before or replays to the place it wants.
enum class BackPhase { None, Replay, Scan };
struct BackRun {
  BackPhase phase = BackPhase::None;
  uint64_t instructions = 0;  // asked for: back this many, or (0) back by searches
  BackSearchMaker makeSearch;
  uint64_t searches = 0;  // still to be made, the one under way included
  std::shared_ptr<BackSearch> search;
  uint64_t target = 0;
  size_t entry = 0;   // Scan: the snapshot the stretch starts at
  StopReport report;  // Replay: the stop at the target
};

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
  std::map<int, BreakpointRule> rules;  // by breakpoint number
  LineStep lineStep;
  DebugInfo debugInfo;  // the options', which evaluating expressions adds types to
  std::map<int, std::vector<std::string>> sourceLines;  // the C files read, by their record
  std::vector<std::string> sourceDirectories;
  int lastNumber = 0;
  bool watchReads = false;  // which accesses the bus looks at
  bool watchWrites = false;
  bool watchIns = false;
  bool watchOuts = false;
  uint16_t instructionStart = 0;  // the bytes of the instruction being executed
  uint8_t instructionLength = 1;
  uint64_t acceptances = 0;  // interrupts accepted since the run's start
  std::vector<std::pair<uint8_t, bool>> queuedKeys;

  // The history.
  uint64_t steps = 0;                // processor steps executed since the run's start
  bool historyDue = false;           // a snapshot of the history is due at the next batch's start
  bool restoredHere = false;         // the machine came to this place from a history snapshot
  bool changedHere = false;          // the debugger changed the machine at this stop
  uint64_t nextChange = UINT64_MAX;  // the place of the next change ahead, as recorded
  BackRun back;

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

// The history (history.cpp). What it does at a place between two steps, before the stops of
// the forward run are looked for.
enum class HistoryAction {
  Forward,   // nothing: the forward run's stops apply here
  Silent,    // going back: no stop here
  Stop,      // going back has come to its place: stop with the report
  Restored,  // a snapshot is in: the batch goes on from its place
};
void ResetHistory();
// A frame has been presented: every kHistoryFrames-th makes a snapshot due.
void NoteHistoryFrame(uint64_t frame);
HistoryAction HistoryAtPlace(bool afterAcceptance, StopReport* report);
// After the stop handler: the debugger's change recorded, and a way back begun (true: a
// snapshot is in).
bool HistoryAfterStop();
// Whether a breakpoint or a watchpoint would stop here, ignoring where the run resumed.
bool PointHit(StopReport* report);
bool InterruptDue();

// C-level debugging (source_level.cpp). Whether breakpoint `number`, whose place this is,
// stops here: its condition, ignore count and log message, as the run goes forwards (or
// `back`: its condition alone).
bool BreakpointRuleStops(int number, bool back);
// After a step while stepping by line: true when the step is over. `address`, `bank` and
// `stackBefore` are the place and stack pointer before the instruction.
bool LineStepEnds(uint16_t address, int bank, uint16_t stackBefore);
// An interrupt is about to be taken while stepping by line: it is run over.
void LineStepInterrupted();

// Snapshot files.
bool WriteSnapshotFile(const std::string& path, uint64_t romsetHash, std::string* error);
bool ReadSnapshotFile(const std::string& path, uint64_t romsetHash, StagedSnapshot* snapshot,
                      std::string* error);
// Puts a checked snapshot into the machine; false, with nothing changed, when the machine
// it was made on differs from this one (display mode, sound device).
bool ApplySnapshot(const SnapshotImage& snapshot, std::string* error);
// The machine as a snapshot file's body, and such a body put back into the machine.
void WriteSnapshotBody(std::vector<uint8_t>* body);
bool ApplySnapshotBody(const std::vector<uint8_t>& body, std::string* error);
