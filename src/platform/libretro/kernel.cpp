// The kernel calls in the core: the virtual clock, the language of the core option, no
// priorities; the command line is the one the core gives the program at each start.
#include "platform/libretro/libretro_host.h"

VirtualClock Clock;

// Returns the clock, then moves it and the sound on by a step: the run loop reads it once a
// turn, so that a turn is a millisecond and a frame 17.
uint32_t TickCount() {
  const uint32_t now = Clock.now;
  Clock.now += Clock.step;
  AdvanceSound(Clock.step);
  return now;
}

void SetProcessPriorityHigh() {}
void SetCurrentThreadPriority(ThreadPriority) {}

std::string HostProcessCommandLine() {
  return "kova.exe";
}

uint16_t SystemDefaultLanguage() {
  return Options.chinese ? 1028 : 1033;
}
