// The contract of platform.h, one suite for every host: the suite (contract_test.cpp) is
// compiled unchanged against each of them, with the host's ContractHost (its own small file)
// as the suite's type. Where hosts must differ, the traits below say so, all in this place.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct HostTraits {
  const char* name;
  // The command line is made from main's arguments; on Windows the system keeps its own.
  bool joinsArguments;
  // The suite can take the primary surface away. A real DirectDraw loses it only when the
  // system does (another program's full screen); the model's hosts lose it on request.
  bool losesSurfacesOnRequest;
  // The suite can press keys and move the mouse: the model's hosts take their input from
  // their own events, which a test can feed; Windows' come from the system alone.
  bool feedsInput;
  // PostMessage from another thread: the browser host has one thread only.
  bool threads;
};

// The model's hosts: in memory, on the SDL desktop, in the browser.
inline constexpr HostTraits kHeadlessTraits{"headless", true, true, true, true};
inline constexpr HostTraits kSdlTraits{"sdl", true, true, true, true};
inline constexpr HostTraits kWebTraits{"web", true, true, true, false};
// Windows itself, through the Win32 host.
inline constexpr HostTraits kWin32Traits{"win32", false, false, false, true};

// Each host's test file defines these.
struct ContractHost {
  static const HostTraits& Traits();
  static void SetUp();  // before each case: the host as the system finds it
  static void TearDown();
  // Only where the traits allow them.
  static void LosePrimarySurface();
  static void FeedKey(uint8_t directInputCode, bool down);
  static void FeedMouse(int32_t dx, int32_t dy, int32_t wheel, bool leftDown);
};
