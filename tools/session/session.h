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

// A decimal count ("300"); false for anything else.
bool ParseCount(const std::string& text, uint64_t* value);
// A number as an author writes it: 0x1234, 1234h, $1234 or decimal, at most `largest`.
bool ParseValue(const std::string& text, uint32_t largest, uint32_t* value);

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
};

enum class StopKind { Start, Breakpoint, Watchpoint, Frame, Step, EndOfRun };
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
// Ends the run as the application losing activation does: the end sequence and the
// shutdown, which saves the battery RAM as the game does.
void QuitSession();

// A key for the next frame turn's input sampling.
void QueueKey(uint8_t code, bool down);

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
