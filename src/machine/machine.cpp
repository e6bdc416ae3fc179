#include "machine/machine.h"

#include <algorithm>

#include "app/app_state.h"
#include "board/board.h"
#include "cpu/cpu.h"
#include "input/input.h"
#include "sound/sound.h"
#include "video/video.h"

std::atomic<uint32_t> MachineRunning{0};
RunLoopState RunLoop;
void (*BatchRunner)(uint32_t steps) = CpuRun;

namespace {

constexpr uint8_t kFrameIrqEnable = 0x02;    // DisplayControl bit 1
constexpr uint8_t kPresentIrqEnable = 0x04;  // DisplayControl bit 2
constexpr int32_t kPowerOnMouseX = 256;
constexpr int32_t kPowerOnMouseY = 180;

bool StillRunning() {
  return MachineRunning.load(std::memory_order_relaxed) != 0;
}

// Input, flip, palette, cursor, present and the present's interrupt; false when Escape ends
// the run, before anything of this frame is shown.
bool RunFrameTurn() {
  if (SampleInputs() == SampleResult::Stop) {
    MachineRunning.store(0, std::memory_order_relaxed);
    return false;
  }
  FlipFrameBuffers();
  if (IsSurfaceLost(PrimarySurface)) RestoreSurface(PrimarySurface);
  if (PaletteDirty != 0) RefreshPalette();
  if (MouseMode == 1) DrawCursor();
  StretchBlit(PrimarySurface, GameRect, BufferSurface[ShownBuffer],
              {0, 0, kFrameWidth, kFrameHeight});
  if ((DisplayControl() & kPresentIrqEnable) != 0) RequestInterrupt(kPresentIrqVector);
  RunLoop.TurnCounter = 0;
  return true;
}

// The initial turn length takes microseconds on a fast host: in the first second, turns
// running far shorter than a millisecond are adapted as soon as one has passed, and after
// that turns still too short once 16 ms have passed, so that frames come about 17 ms apart
// from the start. A clock that advances at least a millisecond a turn never sees this.
bool EarlyAdaptationDue(uint32_t now, uint32_t elapsed) {
  if (now - RunLoop.StartClock >= kEarlyAdaptWindow || elapsed == 0) return false;
  const uint32_t turns = RunLoop.TurnsSinceAdaptation;
  const bool adaptedEarly = RunLoop.AdaptClock != RunLoop.StartClock;
  return turns > kEarlyTurnsPerMillisecond * elapsed ||
         (adaptedEarly && elapsed >= kEarlyRefinePeriod && 8 * turns > 9 * elapsed);
}

// Sets TurnLength to the steps per millisecond the host ran since the last adaptation.
void AdaptTurnLength(uint32_t now) {
  const uint32_t elapsed = now - RunLoop.AdaptClock;
  if (elapsed < kAdaptPeriod && !EarlyAdaptationDue(now, elapsed)) return;
  const uint32_t product = RunLoop.TurnsSinceAdaptation * static_cast<uint32_t>(RunLoop.TurnLength);
  RunLoop.TurnLength = static_cast<int32_t>(product / elapsed);
  if (RunLoop.TurnLength < kMinimumTurnLength) RunLoop.TurnLength = kMinimumTurnLength;
  RunLoop.TurnsSinceAdaptation = 0;
  RunLoop.AdaptClock = now;
}

// A turn's steps, then the frame turn or an interrupt request, then a sound slice once 10 ms
// have passed; false when Escape ends the run at the frame turn. `now` is the tick count read.
bool PlayTurn(uint32_t* now) {
  if (RunLoop.TurnLength > 1) BatchRunner(static_cast<uint32_t>(RunLoop.TurnLength - 1));
  ++RunLoop.TurnCounter;
  if (RunLoop.TurnCounter >= kTurnsPerFrame) {
    if (!RunFrameTurn()) return false;
  } else if (RunLoop.TurnCounter % 4 == 2 && (DisplayControl() & kFrameIrqEnable) != 0) {
    RequestInterrupt(kFrameIrqVector);
  }
  *now = TickCount();
  if (*now - RunLoop.SoundClock >= kSoundSlicePeriod) {
    // One slice per turn at most: a backlog is worked off turn by turn.
    RunLoop.SoundClock += kSoundSlicePeriod;
    Mixer();
  }
  return true;
}

// The next frame's turn length from the time this one took: the steps that fit the budget,
// moving at most by half or double so that one slow frame does not throw it far.
int32_t AdaptedFrameTurnLength(int32_t length, double milliseconds, double budget) {
  if (milliseconds <= 0) return std::min(length * 2, kLargestFrameTurnLength);
  const double fitting = length * budget / milliseconds;
  const double bounded = std::clamp(fitting, length / 2.0, length * 2.0);
  return std::clamp(static_cast<int32_t>(bounded), kMinimumTurnLength, kLargestFrameTurnLength);
}

}  // namespace

int MachineStart() {
  CpuReset();
  FadeStep = -1;  // the first frames fade in
  RandomSeed = static_cast<uint16_t>(TickCount());
  BoardPowerOn();
  InputLatches.MouseX = kPowerOnMouseX;
  InputLatches.MouseY = kPowerOnMouseY;
  return 1;
}

void RequestInterrupt(uint8_t vector) {
  // One request line: a request the processor has not taken yet is replaced.
  IrqPending = true;
  IrqVector = vector;
}

void BeginRun() {
  RunLoop.TurnLength = kInitialTurnLength;
  RunLoop.TurnCounter = 0;
  RunLoop.TurnsSinceAdaptation = 0;
  StreamStart();
  RunLoop.SoundClock = RunLoop.AdaptClock = RunLoop.StartClock = TickCount();
  PaletteDirty = 1;  // the first frame turn builds the palette and begins the fade-in
}

bool RunTurn() {
  uint32_t now = 0;
  if (!PlayTurn(&now)) return false;
  ++RunLoop.TurnsSinceAdaptation;
  AdaptTurnLength(now);
  return StillRunning();
}

bool MachineRunFrame(const TurnLengthPolicy& policy) {
  const bool adaptive = policy.fixedLength <= 0 && policy.clock != nullptr;
  if (policy.fixedLength > 0) RunLoop.TurnLength = policy.fixedLength;
  const double start = adaptive ? policy.clock() : 0;
  uint32_t now = 0;
  do {
    if (!PlayTurn(&now)) return false;
  } while (StillRunning() && RunLoop.TurnCounter != 0);
  if (adaptive) {
    RunLoop.TurnLength = AdaptedFrameTurnLength(RunLoop.TurnLength, policy.clock() - start,
                                                policy.budgetMilliseconds);
  }
  return StillRunning();
}

void BeginEndRun() {
  if (StreamBuffer != nullptr) StopBuffer(StreamBuffer);
  if (EffectBuffer != nullptr) StopBuffer(EffectBuffer);
  FadeStep = 1;  // the fade-out runs whatever fade was going on
  RunLoop.FadeClock = TickCount();
}

// 32 steps, each more than 6 ms after the last. The difference is taken unsigned so that
// the tick counter's wrap cannot stall it.
bool StepEndRun() {
  if (FadeStep == 0) return false;
  const uint32_t now = TickCount();
  if (now - RunLoop.FadeClock > kFadeStepPeriod) {
    RefreshPalette();
    RunLoop.FadeClock = now;
  }
  return FadeStep != 0;
}

void FinishEndRun() {
  FillSurface(PrimarySurface, 0);
  RestoreDisplayMode(DisplayObject);
  PostMessage(MainWindow, MessageKind::Command, ExitCommand, 0);
}

void EndRun() {
  BeginEndRun();
  while (StepEndRun()) {  // waited for in a busy loop
  }
  FinishEndRun();
}

void MachineThread() {
  BeginRun();
  if (StillRunning()) {
    while (RunTurn()) {
    }
  }
  EndRun();
}
