// The machine run loop: MachineStart puts the board into its power-on state, and
// MachineThread runs it in turns of processor steps whose length adapts to the host's speed
// so that a turn lasts about a millisecond. Every 17th turn is a frame turn (input, buffer
// flip, palette, cursor, present); interrupts are requested at fixed points of the cycle;
// a 10 ms slice of sound is mixed whenever 10 ms have passed. Escape held, or the
// application losing activation, ends the run with a fade-out and the exit command.
#pragma once

#include <atomic>
#include <cstdint>

// The one value the main thread and the machine thread share: true while the loop may go
// on. Read and written with relaxed order; a stale read costs at most one more turn.
extern std::atomic<uint32_t> MachineRunning;

// WM_COMMAND identifier posted to the main window once the run has ended.
constexpr uint32_t ExitCommand = 105;

constexpr int32_t kInitialTurnLength = 1280;
constexpr int32_t kMinimumTurnLength = 1024;
constexpr uint32_t kTurnsPerFrame = 17;
constexpr uint32_t kAdaptPeriod = 256;  // ms between adaptations of TurnLength, at least
// In the run's first second, turns much shorter than a millisecond are adapted as soon as a
// millisecond has passed: more than this many turns per elapsed millisecond. After such an
// early adaptation, turns still shorter by more than an eighth are adapted again once 16 ms
// have passed, which corrects an estimate made from a millisecond's look.
constexpr uint32_t kEarlyAdaptWindow = 1000;
constexpr uint32_t kEarlyTurnsPerMillisecond = 2;
constexpr uint32_t kEarlyRefinePeriod = 16;
constexpr uint32_t kSoundSlicePeriod = 10;   // ms of sound per Mixer call
constexpr uint32_t kFadeStepPeriod = 6;      // a fade-out step once more than 6 ms have passed
constexpr uint8_t kFrameIrqVector = 0x42;    // four times a cycle, with DisplayControl bit 1
constexpr uint8_t kPresentIrqVector = 0x46;  // after each present, with DisplayControl bit 2

// The loop's own state; only the machine thread touches it once the thread runs.
struct RunLoopState {
  int32_t TurnLength = kInitialTurnLength;  // a turn executes TurnLength - 1 steps
  uint32_t TurnCounter = 0;                 // position in the 17-turn cycle
  uint32_t TurnsSinceAdaptation = 0;
  uint32_t AdaptClock = 0;  // tick count of the last adaptation
  uint32_t StartClock = 0;  // tick count of the run's start
  uint32_t SoundClock = 0;  // tick count up to which sound slices have been mixed
  uint32_t FadeClock = 0;   // tick count of the end sequence's last fade-out step
};
extern RunLoopState RunLoop;

// Runs a turn's batch of processor steps: CpuRun, unless a debugger or a tracer puts its own
// stepping in between turns. It is called once a turn, so the plain run pays nothing per step.
extern void (*BatchRunner)(uint32_t steps);

// The board's power-on state and the processor reset; cannot fail, returns 1.
int MachineStart();

// The thread routine: runs turns while MachineRunning holds, then the end sequence.
void MachineThread();

// The pieces of MachineThread, in the order it runs them.
void BeginRun();  // turn state, stream start, clocks, PaletteDirty
bool RunTurn();   // one turn, TurnLength adapted as above; false once the loop is to be left
void EndRun();    // sound stopped, fade-out, screen cleared, mode restored, exit posted
// EndRun in steps, for a host that cannot wait in a loop: BeginEndRun stops the sound and
// starts the fade-out, StepEndRun takes the next fade step once due and is true while the
// fade goes on, FinishEndRun clears the screen, restores the mode and posts the exit.
void BeginEndRun();
bool StepEndRun();
void FinishEndRun();
void RequestInterrupt(uint8_t vector);

// The frame-driven run, for a host without a machine thread that runs the board from its own
// frames (the browser's animation frames, a frontend's): after BeginRun, each
// MachineRunFrame runs one cycle of turns up to and including the frame turn, with the turn
// length the policy gives instead of the 256 ms adaptation; the sound slices still follow
// TickCount. It is false once the run is to end (Escape, or MachineRunning cleared), and the
// host then runs the end sequence (BeginEndRun, StepEndRun, FinishEndRun).
//
// The policy: with `fixedLength` every turn is that long, so that the run depends on nothing
// but its inputs; without it (0) TurnLength is adapted after each frame so that a frame's
// processor work takes about `budgetMilliseconds` of `clock` (a host's clock in milliseconds,
// finer than TickCount where it has one), moving at most to half or double at a time and
// staying between kMinimumTurnLength and kLargestFrameTurnLength.
struct TurnLengthPolicy {
  int32_t fixedLength = 0;
  double budgetMilliseconds = 0;
  double (*clock)() = nullptr;
};
constexpr int32_t kLargestFrameTurnLength = 1 << 22;
bool MachineRunFrame(const TurnLengthPolicy& policy);
