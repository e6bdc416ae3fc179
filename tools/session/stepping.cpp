// The session's batch runner: the board's interpreter instantiated once more, over a bus that
// tells the debugger about watched accesses, run one step at a time while traces, snapshots,
// breakpoints or watchpoints need it. Between two steps it saves and loads snapshots and
// stops for the debugger; an interrupt's acceptance is taken as its own part of the step, so
// that a breakpoint at a handler's first instruction stops there and the trace shows it.
#include <algorithm>

#include "board/board.h"
#include "cpu/cpu.h"
#include "cpu/instruction_set.h"
#include "cpu/interpreter.h"
#include "kit/disassembler.h"
#include "machine/machine.h"
#include "session/session_internal.h"

SessionRun Session;
std::atomic<bool> PauseRequested{false};

namespace {

constexpr uint16_t kWindowStart = 0x8000;
constexpr uint16_t kWindowEnd = 0xE000;

bool InWindow(uint16_t address) {
  return address >= kWindowStart && address < kWindowEnd;
}

// Records the first watched access of the step; the stop comes before the next one.
void NoteAccess(WatchKind kind, uint16_t address, uint8_t value) {
  if (Session.watchHit) return;
  if (kind == WatchKind::Read &&
      static_cast<uint16_t>(address - Session.instructionStart) < Session.instructionLength) {
    return;  // the instruction's own bytes
  }
  for (const Watchpoint& watch : Session.watchpoints) {
    const bool memoryKind = kind == WatchKind::Read || kind == WatchKind::Write;
    const bool matches = watch.kind == kind || (memoryKind && watch.kind == WatchKind::Access);
    if (!matches || address < watch.first || address > watch.last) continue;
    Session.watchHit = true;
    Session.watchReport = {};
    Session.watchReport.kind = StopKind::Watchpoint;
    Session.watchReport.number = watch.number;
    Session.watchReport.access = kind;
    Session.watchReport.address = address;
    Session.watchReport.value = value;
    return;
  }
}

struct SessionBus {
  static uint8_t FetchOpcode(uint16_t address) { return ::FetchOpcode(address); }
  static uint8_t ReadMemory(uint16_t address) {
    const uint8_t value = ::ReadMemory(address);
    if (Session.watchReads) NoteAccess(WatchKind::Read, address, value);
    return value;
  }
  static void WriteMemory(uint16_t address, uint8_t value) {
    ::WriteMemory(address, value);
    if (Session.watchWrites) NoteAccess(WatchKind::Write, address, value);
  }
  static uint8_t PortIn(uint16_t port) {
    const uint8_t value = ::PortIn(port);
    if (Session.watchIns) NoteAccess(WatchKind::In, port, value);
    return value;
  }
  static void PortOut(uint16_t port, uint8_t value) {
    ::PortOut(port, value);
    if (Session.watchOuts) NoteAccess(WatchKind::Out, port, value);
  }
};

bool BreakpointAt(uint16_t address, int* number) {
  const int bank = CurrentBank();
  const bool back = Session.back.phase != BackPhase::None;
  for (const Breakpoint& point : Session.breakpoints) {
    if (point.where.address != address) continue;
    if (point.where.bank >= 0 && InWindow(address) && point.where.bank != bank) continue;
    if (!BreakpointRuleStops(point.number, back)) continue;
    *number = point.number;
    return true;
  }
  return false;
}

// The reason to stop here, if there is one. A stop shows where the processor goes on: when
// an interrupt is due, that is the handler, so the stop waits for the acceptance.
bool StopDue(bool afterAcceptance, StopReport* report) {
  *report = {};
  if (Session.startPending) {
    Session.startPending = false;
    report->kind = StopKind::Start;
    return true;
  }
  if (!afterAcceptance && InterruptDue()) return false;
  if (PauseRequested.exchange(false, std::memory_order_relaxed)) {
    report->kind = StopKind::Paused;
    return true;
  }
  if (Session.watchHit) {
    Session.watchHit = false;
    *report = Session.watchReport;
    return true;
  }
  if (Session.stepDone) {
    report->kind = StopKind::Step;
    return true;
  }
  if (Session.frameReached) {
    report->kind = StopKind::Frame;
    return true;
  }
  return !Session.resumedHere && PointHit(report);
}

void SaveDueSnapshots() {
  for (const std::string& path : Session.dueSaves) {
    std::string error;
    if (!WriteSnapshotFile(path, Session.romsetHash, &error)) Session.problems.push_back(error);
  }
  Session.dueSaves.clear();
}

// The place between two steps, or between an acceptance and its instruction. True when a
// snapshot was put in here: the batch goes on from the snapshot's place.
bool AtPlaceBetweenSteps(bool afterAcceptance) {
  if (Session.pendingLoad) {
    std::string error;
    if (!ApplySnapshot(*Session.pendingLoad, &error)) {
      Session.problems.push_back(Session.options->loadStatePath + ": " + error);
      QuitSession();
    }
    Session.pendingLoad.reset();
    Session.resumedHere = true;
    Session.recordingSound = true;
    return true;
  }
  if (!afterAcceptance && !Session.dueSaves.empty()) SaveDueSnapshots();
  if (!Session.stopHandler) return false;
  StopReport report;
  switch (HistoryAtPlace(afterAcceptance, &report)) {
    case HistoryAction::Silent:
      return false;
    case HistoryAction::Restored:
      return true;
    case HistoryAction::Stop:
      break;
    case HistoryAction::Forward:
      if (!StopDue(afterAcceptance, &report)) return false;
      break;
  }
  // Whatever stopped the machine, the step or frame it was running to is over with it.
  Session.stepDone = false;
  Session.frameReached = false;
  report.frame = Session.framesPresented;
  Session.loadedHere = false;
  Session.stopHandler(report);
  PauseRequested.store(false, std::memory_order_relaxed);  // asked for while stopped
  Session.resumedHere = true;
  const bool restored = HistoryAfterStop();
  if (!Session.loadedHere && !restored) return false;
  Session.loadedHere = false;
  return true;
}

void TakeInterrupt() {
  const uint8_t vector = IrqVector;
  const uint8_t mode = Cpu.im;
  Session.instructionStart = Cpu.pc;
  Session.instructionLength = 0;  // every read of the acceptance is data
  if (Session.mode == ResumeMode::Lines) LineStepInterrupted();
  z80::AcceptInterrupt<SessionBus>(Cpu);
  ++Session.acceptances;
  Session.resumedHere = false;
  if (Session.tracing) TraceInterrupt(vector, mode, Cpu.pc);
}

void ExecuteStep() {
  const uint16_t address = Cpu.pc;
  const int bank = CurrentBank();
  std::array<uint8_t, 4> bytes{};
  if (Session.tracing || Session.watchReads) {
    bytes = InstructionBytes(address, -1);
    Session.instructionLength = ShapeOfInstruction(bytes).length;
  }
  Session.instructionStart = address;
  --Session.stepsLeft;
  const uint16_t stackBefore = Cpu.sp;
  z80::RunSteps<SessionBus>(1);
  ++Session.steps;
  Session.resumedHere = false;
  Session.restoredHere = false;
  if (Session.tracing) TraceInstruction(address, bank, bytes);

  if (Session.mode == ResumeMode::Steps && --Session.stepsToGo == 0) {
    Session.stepDone = true;
    Session.mode = ResumeMode::Continue;
  } else if (Session.mode == ResumeMode::Next && Cpu.pc == Session.nextAddress &&
             static_cast<int16_t>(Cpu.sp - Session.nextStack) >= 0 && !InterruptDue()) {
    // Back after the call; an interrupt due here is run over as well.
    Session.stepDone = true;
    Session.mode = ResumeMode::Continue;
  } else if (Session.mode == ResumeMode::Lines && LineStepEnds(address, bank, stackBefore)) {
    Session.stepDone = true;
    Session.mode = ResumeMode::Continue;
  }
}

// The steps from here the batch can run through CpuRun with nothing to look at on the way:
// up to its end, a replay's target or the next change the debugger made ahead.
uint32_t FreeSteps() {
  const uint64_t until =
      Session.back.phase == BackPhase::Replay ? Session.back.target : Session.nextChange;
  return static_cast<uint32_t>(std::min<uint64_t>(Session.stepsLeft, until - Session.steps));
}

// The turn length and the seed the options give, in the first batch of the run: it then runs
// as the first turn of that length.
void ApplyStartSettings() {
  const SessionOptions& options = *Session.options;
  if (options.turnLength != 0) {
    RunLoop.TurnLength = options.turnLength;
    Session.stepsLeft = static_cast<uint32_t>(options.turnLength - 1);
  }
  if (options.seed >= 0) RandomSeed = static_cast<uint16_t>(options.seed);
  Session.settingsPending = false;
}

}  // namespace

void SessionBatch(uint32_t steps) {
  Session.stepsLeft = steps;
  if (Session.settingsPending) ApplyStartSettings();
  while (Session.stepsLeft > 0 && !Session.quitting) {
    if (AtPlaceBetweenSteps(false)) continue;
    if (Session.quitting) break;
    if (!NeedsStepping()) {
      const uint32_t steps = FreeSteps();
      CpuRun(steps);
      Session.stepsLeft -= steps;
      Session.steps += steps;
      Session.restoredHere = false;
      continue;  // at the batch's end, or where the session looks in again
    }
    if (InterruptDue()) {
      TakeInterrupt();
      if (AtPlaceBetweenSteps(true)) continue;
      if (Session.quitting) break;
    }
    ExecuteStep();
  }
  ChooseBatchRunner();
}

bool NeedsStepping() {
  if (Session.quitting) return false;
  // Going back looks at every place of a scan, and at the replay's target alone.
  if (Session.back.phase == BackPhase::Scan) return true;
  if (Session.back.phase == BackPhase::Replay) return Session.steps == Session.back.target;
  if (Session.tracing || Session.settingsPending || Session.pendingLoad ||
      !Session.dueSaves.empty()) {
    return true;
  }
  if (!Session.stopHandler) return false;
  return Session.startPending || PauseRequested.load(std::memory_order_relaxed) ||
         Session.watchHit || Session.stepDone || Session.frameReached ||
         Session.mode == ResumeMode::Steps || Session.mode == ResumeMode::Next ||
         Session.mode == ResumeMode::Lines || !Session.breakpoints.empty() ||
         !Session.watchpoints.empty() || Session.steps == Session.nextChange;
}

bool InterruptDue() {
  return IrqPending && Cpu.iff1;
}

bool PointHit(StopReport* report) {
  if (Session.watchHit) {
    *report = Session.watchReport;
    return true;
  }
  if (BreakpointAt(Cpu.pc, &report->number)) {
    report->kind = StopKind::Breakpoint;
    return true;
  }
  return false;
}

void ChooseBatchRunner() {
  // A debugged run looks in at every turn, for a pause asked for from outside.
  const bool debugged = Session.stopHandler && !Session.quitting;
  BatchRunner = debugged || NeedsStepping() ? SessionBatch : CpuRun;
}

void UpdateWatching() {
  Session.watchReads = Session.watchWrites = Session.watchIns = Session.watchOuts = false;
  for (const Watchpoint& watch : Session.watchpoints) {
    Session.watchReads |= watch.kind == WatchKind::Read || watch.kind == WatchKind::Access;
    Session.watchWrites |= watch.kind == WatchKind::Write || watch.kind == WatchKind::Access;
    Session.watchIns |= watch.kind == WatchKind::In;
    Session.watchOuts |= watch.kind == WatchKind::Out;
  }
}

// ---------------------------------------------------------------------------------------
// Places and instructions.

int CurrentBank() {
  return static_cast<int>(BankBase / kBankSize);
}

std::string PlaceText(uint16_t address, int bank) {
  char text[24];
  if (InWindow(address) && bank >= 0) {
    std::snprintf(text, sizeof text, "%d:0x%04x", bank, address);
  } else {
    std::snprintf(text, sizeof text, "0x%04x", address);
  }
  return text;
}

std::array<uint8_t, 4> InstructionBytes(uint16_t address, int bank) {
  std::array<uint8_t, 4> bytes{};
  if (bank >= 0 && bank != CurrentBank() && InWindow(address)) {
    // Another bank's bytes, from its image; past the window's end, as the processor sees them.
    for (int i = 0; i < 4; ++i) {
      const auto at = static_cast<uint16_t>(address + i);
      bytes[i] = InWindow(at) ? MemoryImage[static_cast<uint32_t>(bank) * kBankSize + at]
                              : ::ReadMemory(at);
    }
    return bytes;
  }
  auto at = [address](int i) { return static_cast<uint16_t>(address + i); };
  bytes[0] = ::FetchOpcode(address);
  const bool prefixed = kUnprefixedLengths[bytes[0]] == 0;
  bytes[1] = prefixed ? ::FetchOpcode(at(1)) : ::ReadMemory(at(1));
  bytes[2] = ::ReadMemory(at(2));
  const bool indexedBits = (bytes[0] == 0xDD || bytes[0] == 0xFD) && bytes[1] == 0xCB;
  bytes[3] = indexedBits ? ::FetchOpcode(at(3)) : ::ReadMemory(at(3));
  return bytes;
}

std::string DescribePlace(uint16_t address, int bank) {
  std::string text = PlaceText(address, bank);
  const int symbolBank = InWindow(address) ? bank : -1;
  if (const Symbol* symbol = NearestSymbol(SessionSymbols(), address, symbolBank)) {
    text += " <" + symbol->name;
    if (address != symbol->address) {
      char offset[16];
      std::snprintf(offset, sizeof offset, "+0x%x", address - symbol->address);
      text += offset;
    }
    text += ">";
  }
  const DisassembledInstruction instruction = DisassembleInstruction(
      InstructionBytes(address, bank), address, &SessionSymbols(), symbolBank);
  return text + ": " + instruction.text;
}

// ---------------------------------------------------------------------------------------
// The debugger's requests.

const SymbolTable& SessionSymbols() {
  static const SymbolTable kNone;
  return Session.options != nullptr ? Session.options->symbols : kNone;
}

bool RunEnded() {
  return Session.ended;
}

uint64_t FramesPresented() {
  return Session.framesPresented;
}

int AddBreakpoint(const Location& where) {
  Session.breakpoints.push_back({++Session.lastNumber, where});
  return Session.lastNumber;
}

int AddWatchpoint(WatchKind kind, uint16_t first, uint16_t last) {
  Session.watchpoints.push_back({++Session.lastNumber, kind, first, last});
  UpdateWatching();
  return Session.lastNumber;
}

bool DeletePoint(int number) {
  const size_t before = Session.breakpoints.size() + Session.watchpoints.size();
  std::erase_if(Session.breakpoints, [number](const Breakpoint& p) { return p.number == number; });
  std::erase_if(Session.watchpoints, [number](const Watchpoint& p) { return p.number == number; });
  Session.rules.erase(number);
  UpdateWatching();
  return Session.breakpoints.size() + Session.watchpoints.size() != before;
}

const std::vector<Breakpoint>& Breakpoints() {
  return Session.breakpoints;
}

const std::vector<Watchpoint>& Watchpoints() {
  return Session.watchpoints;
}

void ResumeContinue() {
  Session.mode = ResumeMode::Continue;
}

void ResumeSteps(uint64_t instructions) {
  Session.mode = ResumeMode::Steps;
  Session.stepsToGo = instructions;
}

bool IsCallOpcode(uint8_t op) {
  return op == 0xCD || (op & 0xC7) == 0xC4 || (op & 0xC7) == 0xC7;
}

void ResumeNext() {
  const uint8_t op = InstructionBytes(Cpu.pc, -1)[0];
  if (!IsCallOpcode(op)) {
    ResumeSteps(1);
    return;
  }
  const bool restart = (op & 0xC7) == 0xC7;  // RST p
  Session.mode = ResumeMode::Next;
  Session.nextAddress = static_cast<uint16_t>(Cpu.pc + (restart ? 1 : 3));
  Session.nextStack = Cpu.sp;
}

bool ResumeToFrame(uint64_t frame) {
  if (frame <= Session.framesPresented) return false;
  Session.mode = ResumeMode::Frame;
  Session.frameTarget = frame;
  return true;
}

void RequestPause() {
  PauseRequested.store(true, std::memory_order_relaxed);
}

void QuitSession() {
  Session.quitting = true;
  MachineRunning.store(0, std::memory_order_relaxed);
}

void QueueKey(uint8_t code, bool down) {
  Session.queuedKeys.emplace_back(code, down);
  NoteMachineChanged();
}
