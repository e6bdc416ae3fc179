// Private to the headless host: the records behind the platform handles and the helpers the
// implementation files share. Tests and the rest of the system use headless.h.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/surfaces/surfaces.h"

struct PlatformWindow {
  bool isDialog = false;
  std::string className;
  std::string title;
  Rect rect;
  std::atomic<bool> alive{true};  // read by PostMessage on any thread
  bool destroying = false;        // DestroyWindow has begun
  bool shown = false;
  int paints = 0;
  WindowProcedure procedure = nullptr;  // main window
  // Dialog only.
  uint32_t resourceId = 0;
  WindowHandle parent = nullptr;
  DialogProcedure dialogProcedure = nullptr;
  std::vector<HeadlessControlRecord> controls;
  std::vector<uint32_t> commandsDelivered;
};

struct PlatformDisplay {
  HeadlessDisplayInfo info;
  PlatformSurface* primary = nullptr;
};

struct PlatformSurface {
  PlatformDisplay* display = nullptr;  // null once the display is released
  bool primary = false;
  SurfacePixels image;
  bool locked = false;
  bool lost = false;
  PlatformTextContext* text = nullptr;
  PlatformPalette* palette = nullptr;
};

struct PlatformPalette {
  SurfacePalette entries{};
};

struct PlatformTextContext {
  PlatformSurface* surface = nullptr;
  uint8_t colourIndex = 0;
};

struct PlatformInput {
  int unused = 0;
};

struct PlatformInputDevice {
  InputDeviceKind kind = InputDeviceKind::Keyboard;
  HeadlessInputDeviceInfo info;
};

struct PlatformSound {
  HeadlessSoundInfo info;  // secondaryBuffers filled on demand
  PlatformSoundBuffer* primary = nullptr;
};

struct PlatformSoundBuffer {
  PlatformSound* sound = nullptr;  // null once the sound object is released
  bool primary = false;
  uint32_t bytes = 0;
  WaveFormat format;
  std::vector<uint8_t> data;
  bool playing = false;
  bool looping = false;
  uint32_t position = 0;  // bytes, a multiple of the block alignment
  int32_t volume = 0;
  int playCalls = 0;
  int stopCalls = 0;
  int locks = 0;  // regions handed out and not yet unlocked
};

// The live objects of one kind, owned here: distinct non-null pointers while alive, freed
// on release. Using a released handle is a caller bug, caught by assert in debug builds.
template <typename T>
struct HandleRegistry {
  std::vector<std::unique_ptr<T>> live;

  T* Add() {
    live.push_back(std::make_unique<T>());
    return live.back().get();
  }
  bool Contains(const T* object) const {
    return std::any_of(live.begin(), live.end(), [&](auto& p) { return p.get() == object; });
  }
  void Remove(T* object) {
    auto found = std::find_if(live.begin(), live.end(), [&](auto& p) { return p.get() == object; });
    assert(found != live.end() && "released handle used");
    if (found != live.end()) live.erase(found);
  }
};

// True when a handle may be used: not null, and (in debug builds) asserted to be alive.
template <typename T>
bool Usable(const HandleRegistry<T>& registry, const T* object) {
  if (object == nullptr) return false;
  assert(registry.Contains(object) && "released handle used");
  (void)registry;
  return true;
}

// A window for a cooperative level: the main window while it exists, or none at all (a
// subsystem tested on its own has no window); a destroyed window or a dialog is refused.
inline bool AcceptableWindow(WindowHandle window) {
  return window == nullptr || (window->alive.load() && !window->isDialog);
}

// Counts a call of `call` and says whether failure injection makes it fail.
bool InjectedFailure(HeadlessCall call);

// Posts without failure injection (for the control calls that post).
void PostInternal(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam);
// Wakes GetMessage when a machine thread ends.
void WakeMessageWaiters();

// Every implementation file's part of HeadlessReset, in the order they are called.
void ResetKernel();
void ResetWindows();
void ResetDisplay();
void ResetText();
void ResetInput();
void ResetSound();

// Each file's part of HeadlessGetRunState and HeadlessSetRunState.
void GetInputRunState(HeadlessRunState* state);
void SetInputRunState(const HeadlessRunState& state);
void GetDisplayRunState(HeadlessRunState* state);
void SetDisplayRunState(const HeadlessRunState& state);
// With the clock's lock held.
void GetSoundRunState(HeadlessRunState* state);
void SetSoundRunState(const HeadlessRunState& state);

// Sound follows the clock: called with the clock's lock held, for `milliseconds` more.
void AdvanceSound(uint32_t milliseconds);
extern std::mutex ClockMutex;  // guards the clock, the sound objects and the capture

extern HandleRegistry<PlatformDisplay> Displays;
extern HandleRegistry<PlatformSurface> Surfaces;
extern HandleRegistry<PlatformPalette> Palettes;
extern HandleRegistry<PlatformTextContext> TextContexts;
extern HandleRegistry<PlatformInput> Inputs;
extern HandleRegistry<PlatformInputDevice> InputDevices;
extern HandleRegistry<PlatformSound> Sounds;
extern HandleRegistry<PlatformSoundBuffer> SoundBuffers;
