// The core options, which stand in for the play-mode dialog and the system's language: the
// play mode and the language, read at every start of the game, and the processor's speed,
// fixed rather than adapted to the host so that the same inputs always give the same frames.
#include <array>
#include <cstdlib>
#include <cstring>

#include "machine/machine.h"
#include "platform/libretro/libretro_host.h"

CoreOptions Options;

namespace {

constexpr std::array<retro_variable, 4> kVariables = {{
    {"kova_play_mode", "Play mode; keyboard|mouse"},
    {"kova_language", "Language; English|Chinese"},
    {"kova_turn_length",
     "Processor speed (instructions a millisecond); 1280|2560|5120|10240|20480|40960"},
    {nullptr, nullptr},
}};

// The frontend's value of an option, or null.
const char* OptionValue(const char* key) {
  retro_variable variable{key, nullptr};
  if (Frontend.environment == nullptr ||
      !Frontend.environment(RETRO_ENVIRONMENT_GET_VARIABLE, &variable)) {
    return nullptr;
  }
  return variable.value;
}

bool Is(const char* value, const char* expected) {
  return value != nullptr && std::strcmp(value, expected) == 0;
}

// A turn length the run loop takes; anything else is the one it starts with.
int32_t TurnLength(const char* value) {
  const int32_t length = value != nullptr ? std::atoi(value) : 0;
  return length >= kMinimumTurnLength && length <= kLargestFrameTurnLength ? length
                                                                           : kInitialTurnLength;
}

}  // namespace

void DeclareOptions() {
  Frontend.environment(RETRO_ENVIRONMENT_SET_VARIABLES,
                       const_cast<retro_variable*>(kVariables.data()));
}

bool ReadOptions() {
  CoreOptions read;
  read.mousePlay = Is(OptionValue("kova_play_mode"), "mouse");
  read.chinese = Is(OptionValue("kova_language"), "Chinese");
  read.turnLength = TurnLength(OptionValue("kova_turn_length"));
  const bool changed = read.mousePlay != Options.mousePlay || read.chinese != Options.chinese ||
                       read.turnLength != Options.turnLength;
  Options = read;
  return changed;
}
