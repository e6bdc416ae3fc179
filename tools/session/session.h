// One run of the whole system on the headless host, shared by kova-tool run and kova-tool
// debug: the ROM set and the game's command line, the input script and the key names,
// screenshots, the sound written to its file as it comes, instruction traces, machine
// snapshots, and the breakpoints, watchpoints and stepping of the debugger.
//
// The run is the system's own, from the entry point to the exit code, on the virtual clock:
// the same inputs give the same screens, sound and battery RAM whether or not a debugger
// stopped on the way. The plain run steps the processor with CpuRun; only while a trace is
// written, a snapshot is due or the debugger watches does the machine step through the
// session's own instantiation of the interpreter, one instruction at a time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "input/input.h"
#include "kit/c_expression.h"
#include "kit/call_frames.h"
#include "kit/cdb.h"
#include "kit/symbols.h"

// ---------------------------------------------------------------------------------------
// Key names and the input script.

// The key names are the input subsystem's (FindKeyCode in input/input.h).

enum class InputEventKind { KeyDown, KeyUp, Move, Press, Release };

struct InputEvent {
  InputEventKind kind = InputEventKind::Press;
  uint8_t keyCode = 0;
  int32_t dx = 0;
  int32_t dy = 0;
};

// Events by the frame turn (counted from 1) whose input sampling they come just before.
using InputScript = std::map<uint64_t, std::vector<InputEvent>>;

// One line: "FRAME down KEY", "FRAME up KEY", "FRAME move DX DY", "FRAME press" or
// "FRAME release" (the left button); '#' starts a comment, a blank line is nothing. False
// with `error` set for anything else.
bool ParseScriptLine(const std::string& line, InputScript* script, std::string* error);
// A whole script file; `error` is "PATH:LINE: what" or "PATH: cannot be read".
bool ReadInputScript(const std::string& path, InputScript* script, std::string* error);
// Hands the events to the headless keyboard and mouse.
void ApplyInputEvents(const std::vector<InputEvent>& events);

// ---------------------------------------------------------------------------------------
// The run.

struct SessionOptions {
  std::string command;  // "run" or "debug", for the messages
  std::string romsetDirectory;
  std::string modeSwitch;        // "-k", "-m" or empty
  uint64_t frames = UINT64_MAX;  // Escape is held from the frame turn after this one on
  InputScript script;
  std::map<uint64_t, std::vector<std::string>> screenshots;  // by frame
  std::string wavPath;
  std::string tracePath;
  uint64_t traceFirst = 1;  // the frames whose instructions are traced
  uint64_t traceLast = UINT64_MAX;
  std::map<uint64_t, std::vector<std::string>> saveStates;  // by frame
  std::string loadStatePath;
  SymbolTable symbols;
  DebugInfo debugInfo;                         // the program's C debug records (.cdb files)
  std::vector<std::string> sourceDirectories;  // where its C files are looked for
  // Set at the start of the first turn, before the first instruction: the run loop's turn
  // length (0: as the run loop adapts it, 1280 on the virtual clock) and the seed of LD A,R
  // (-1: the clock's value at power-on, 0 on the virtual clock). A snapshot put in later
  // carries its own.
  int32_t turnLength = 0;
  int32_t seed = -1;
  // How far back a debugged run can go, in seconds of board time (17 ms a frame); 0 keeps no
  // history.
  uint32_t historySeconds = 60;
};

enum class StopKind {
  Start,
  Breakpoint,
  Watchpoint,
  Frame,
  Step,
  Paused,
  HistoryStart,  // going back met the start of the history kept
  EndOfRun
};
enum class WatchKind { Write, Read, Access, Out, In };

struct StopReport {
  StopKind kind = StopKind::Start;
  int number = 0;                       // of the breakpoint or watchpoint
  WatchKind access = WatchKind::Write;  // what the watched access was (Write, Read, Out, In)
  uint16_t address = 0;                 // of the watched access, memory or port
  uint8_t value = 0;
  uint64_t frame = 0;  // the frame presented last
  int exitCode = 0;    // at the end of the run
};

// Called at every stop of a debugged run, on the machine thread between two steps (or on the
// main thread once the run has ended). It returns once the machine is to go on, after one
// of the Resume calls below or QuitSession.
using StopHandler = std::function<void(const StopReport& report)>;

// Runs the whole system with these options and prints the report: "frames run: N",
// "messages shown: N" with a line per message box, "exit code: N". With a stop handler the
// run is debugged: it stops before the first instruction. Returns the exit status: 0 for a
// run that ended normally without a message box, 1 otherwise (a failed start-up, a file not
// written, a snapshot refused), 2 when --load-state names a snapshot that cannot be used.
int RunSession(const SessionOptions& options, const StopHandler& stopHandler);

// ---------------------------------------------------------------------------------------
// The debugger's side, for the stop handler.

struct Location {
  uint16_t address = 0;
  int bank = -1;  // the bank mapped in the window 0x8000-0xDFFF; -1: any bank
};

struct Breakpoint {
  int number = 0;
  Location where;
};

struct Watchpoint {
  int number = 0;
  WatchKind kind = WatchKind::Write;
  uint16_t first = 0;  // memory addresses or a port, inclusive
  uint16_t last = 0;
};

const SymbolTable& SessionSymbols();
bool RunEnded();  // the stop is the end of the run: nothing more can be run or changed
uint64_t FramesPresented();
int CurrentBank();  // the bank mapped in the window, 0-15

// "0x0123" or "3:0x9000" (in the window, with the bank mapped there).
std::string PlaceText(uint16_t address, int bank);
// The place, the nearest symbol with its offset, and the instruction there, as the
// processor would fetch it: "0x0123 <_main+0x3>: ld a,(0xe040)".
std::string DescribePlace(uint16_t address, int bank);
// The four bytes at `address` as the processor would take them for an instruction there:
// opcode bytes fetched, the others read; in another bank than the mapped one, from its image.
std::array<uint8_t, 4> InstructionBytes(uint16_t address, int bank);

int AddBreakpoint(const Location& where);
int AddWatchpoint(WatchKind kind, uint16_t first, uint16_t last);
bool DeletePoint(int number);
const std::vector<Breakpoint>& Breakpoints();
const std::vector<Watchpoint>& Watchpoints();

// How the machine goes on when the stop handler returns.
void ResumeContinue();
void ResumeSteps(uint64_t instructions);
void ResumeNext();  // over a CALL or RST; otherwise one step
// Until frame `frame` has been presented; false when it already has been.
bool ResumeToFrame(uint64_t frame);
// Asks the running machine to stop, with a stop of kind Paused, at the next place between
// two instructions that the session looks at: within a turn of the board's run loop. Safe
// from a signal handler and from any thread; a request made while the machine is stopped is
// dropped when it goes on.
void RequestPause();
// Ends the run as the application losing activation does: the end sequence and the
// shutdown, which saves the battery RAM as the game does.
void QuitSession();

// A key for the next frame turn's input sampling.
void QueueKey(uint8_t code, bool down);

// ---------------------------------------------------------------------------------------
// Debugging in C: with the program's C debug records (its .cdb) the places of its lines and
// functions, its call stack, its variables with their C types, breakpoints with conditions,
// ignore counts and log messages, and stepping by line.

// Reads one symbol file into the options by its kind: SDCC's C debug records (.cdb, whose
// directory is then searched for the program's C files too), else as LoadSymbols reads it.
bool LoadSymbolFile(const std::string& path, SessionOptions* options, std::string* error);
// The ROM set's own symbols, for a run given none: NAME.cdb and NAME.noi in its directory,
// where one program's are there. False with `error` naming them when several programs' are.
bool FindRomSetSymbols(SessionOptions* options, std::string* error);
// After the symbol files: names for the disassembly and the traces from the C records, for
// whatever the linker's files did not name (as the linker names them, "_" + the C name).
void NameFromDebugRecords(SessionOptions* options);

DebugInfo& SessionDebugInfo();
// The C file of the records' `file`, found as named, in the source directories or the
// current one; empty when none holds it.
std::string SourcePath(int file);
// More places to look for the C files, and those looked in (before the current directory).
void AddSourceDirectory(const std::string& directory);
const std::vector<std::string>& SourceDirectories();
// Line `line` of that file, without its line end; false when it cannot be read.
bool SourceLine(int file, uint32_t line, std::string* text);
// Where code of the program's C lines begins that a step by line may stop at: the start of a
// line's code, but not a function's first instruction when its frame is set up before its
// first statement.
bool IsStatementStart(uint16_t address, int bank);

// The call stack at this stop, the innermost frame first, at most `most` frames.
std::vector<CallFrame> CallStack(size_t most = 64);
// What expressions see in frame `frame` of `frames`: its function's locals at its line, its
// file's statics, the globals; with `mayWrite`, assignments change the machine (and are
// noted as the debugger's changes).
CScopeView FrameScope(const std::vector<CallFrame>& frames, size_t frame, bool mayWrite);
// A variable's value as a frame shows it: the value, or <optimized out>, <not saved> (in
// registers of an outer frame) or <no frame> (before its function's frame is set up).
std::string VariableText(const CScopeView& scope, const CVariable& variable, char format = 0);
// The function's parameters, as declared, and its other locals visible at the frame's line.
std::vector<const CVariable*> FrameParameters(const CallFrame& frame);
std::vector<const CVariable*> FrameLocals(const CallFrame& frame);
// "SumPoints (first=0xe103 <points>, count=3 '\003') at cdebug.c:20", or for code without C
// records "0x0123 in _routine ()"; the innermost frame without its address.
std::string FrameText(const std::vector<CallFrame>& frames, size_t frame);

// The places of a C line: where code of `line` of `file` (or of the next line with code in
// the same function) begins; `found` is that line. Empty when there is none.
std::vector<Location> LinePlaces(int file, uint32_t line, uint32_t* found);
// Where a C function's first statement begins; false when there is no such function.
bool FunctionPlace(const std::string& name, Location* where);

// A breakpoint's rule, for every place of its number: stop only where `condition` (a C
// expression, evaluated in the innermost frame) is true, then pass `ignoreCount` more hits;
// a logpoint prints `logMessage` with every {EXPRESSION} in it replaced by its value, and
// goes on. Ignore counts and log messages apply as the run goes forwards, conditions also
// when it goes back.
struct BreakpointRule {
  std::string condition;
  uint32_t ignoreCount = 0;
  uint32_t hits = 0;  // times its condition held
  std::string logMessage;
};
// One breakpoint number for several places (a C line may have code in several).
int AddBreakpoints(const std::vector<Location>& places);
// False with `error` for a number that is no breakpoint or a condition or message that does
// not parse; nothing changes then. An empty condition or message removes it.
bool SetBreakpointCondition(int number, const std::string& condition, std::string* error);
bool SetBreakpointIgnoreCount(int number, uint32_t count, std::string* error);
bool SetBreakpointLog(int number, const std::string& message, std::string* error);
// nullptr for a breakpoint without a rule.
const BreakpointRule* BreakpointRuleOf(int number);
// Where logpoints' lines go (standard output unless set).
void SetLogOutput(std::function<void(const std::string& line)> output);
// A logpoint's message with its {EXPRESSION}s filled in, in the innermost frame; "{{" and
// "}}" stand for braces.
std::string FormatLogMessage(const std::string& message);

// How the machine goes on, by C line: to the next statement, into a called function that
// has lines (`overCalls` false) or over every call; `count` lines in all. Without lines at
// the stop, on to the first line reached. False with `error` when the program has no lines.
bool ResumeLines(bool overCalls, uint64_t count, std::string* error);
// Until frame `frame` of `frames` has returned to its caller; false with `error` for the
// outermost frame or one whose caller is not known.
bool ResumeFinish(const std::vector<CallFrame>& frames, size_t frame, std::string* error);
// Going back by C line (over the history, see "Going back" below): to the start of the last
// line begun before here, into a function called on the way and since returned, or
// (`overCalls`) over those, in this frame or a caller's; `count` lines in all. A stop at the
// start of a line record goes back past that record's lines; interrupt handlers that have
// returned are gone back over. False with `error` when the program has no lines or the run
// no history.
bool ResumeBackLines(bool overCalls, uint64_t count, std::string* error);
// Back to the call that made the innermost frame (of the function an interrupt handler
// interrupted, in one): the stop comes at the call instruction.
bool ResumeBackFinish(std::string* error);
// The value a function returns, as it lies in the registers just after its return (SDCC's
// convention: 8 bits in A, 16 in DE, 32 in HL:DE); false for void and larger values.
bool ReturnedValue(const CFunction& function, CValue* value);

// ---------------------------------------------------------------------------------------
// Going back. A debugged run keeps snapshots of the machine (in memory, in the format of the
// snapshot files) at every kHistoryFrames-th frame boundary for historySeconds of board
// time, and one wherever the debugger changed the machine. Going back puts the last snapshot
// before the place wanted into the machine and runs forwards to that place again without
// stopping, tracing or sounding on the way: the run is deterministic, so the machine there
// is exactly as it was, registers, memory, devices, sound and screen. Going forwards again
// meets the same places and the debugger's changes at theirs. A change made after going
// back starts a new course from there: the snapshots of the old course after it are dropped.

constexpr uint64_t kHistoryFrames = 60;

// The place in the run: the processor steps (instructions) executed since its start.
uint64_t StepsExecuted();
// The earliest place the history reaches back to.
uint64_t HistoryBegins();
// The debugger changed the machine at this stop (registers or memory; keys and snapshots
// loaded here note themselves): the change becomes part of the run at this place.
void NoteMachineChanged();

// Whether a place between two instructions is the one looked for; `report` says how the stop
// there is to read.
using PlaceTest = std::function<bool(StopReport* report)>;

// How the machine goes on when the stop handler returns; false with `error` (and nothing
// changed) when the run has ended or keeps no history. The stop comes at the place wanted,
// as a Step, or at the start of the history (HistoryStart) when it reaches no further.
// `instructions` back: every place between two instructions counts, the handler's first
// instruction when an interrupt was taken there.
bool ResumeBackSteps(uint64_t instructions, std::string* error);
// Back to the last place before this one where `found` holds, with its report; it is asked
// at every place from the start of the history on.
bool ResumeBackTo(PlaceTest found, std::string* error);
// Back to the last stop that a breakpoint or a watchpoint would have made forwards.
bool ResumeBackToPoint(std::string* error);

bool StartTrace(const std::string& path, std::string* error);
// False when the file could not be written completely.
bool StopTrace();

// Snapshots at the present stop; false with a clear `error` (and nothing changed).
bool SaveSnapshotFile(const std::string& path, std::string* error);
bool LoadSnapshotFile(const std::string& path, std::string* error);

// ---------------------------------------------------------------------------------------
// Snapshot files.

// The identity of a ROM set: a 64-bit hash of its three data files in the directory.
uint64_t RomSetHash(const std::string& directory);
// Parses and checks a snapshot file's bytes for the ROM set of that hash without using it;
// false with `error` saying why it is refused. Checks share one parsed image: not for two
// threads at once.
bool CheckSnapshot(const uint8_t* data, size_t size, uint64_t romsetHash, std::string* error);
// The same for the body alone, the part after the header that the checksum covers.
bool CheckSnapshotBody(const uint8_t* data, size_t size, std::string* error);
