// Input of the headless host: a scripted keyboard state and mouse, read as DirectInput's
// immediate state. A device reads only once its data format is set and it is acquired, as
// on DirectInput; the format and buffer size can only change while it is not acquired.
#include <climits>
#include <cstring>

#include "platform/headless/headless_internal.h"

HandleRegistry<PlatformInput> Inputs;
HandleRegistry<PlatformInputDevice> InputDevices;

namespace {

constexpr uint32_t kKeyboardStateBytes = 256;
constexpr uint32_t kMouseStateBytes = 16;
constexpr uint8_t kDown = 0x80;

std::mutex InputMutex;  // the scripted state; tests may set it while the machine thread reads
std::array<uint8_t, 256> Keys{};
int64_t MotionX = 0;  // accumulated in 64 bits, handed out clamped to 32
int64_t MotionY = 0;
int64_t MotionWheel = 0;
std::array<uint8_t, 4> Buttons{};
uint64_t KeyboardReads = 0;
HeadlessHook KeyboardReadHook;
std::array<HeadlessInputDeviceInfo, 2> ReleasedDeviceInfo;  // per kind, the last released

bool UsableDevice(InputDeviceHandle device) {
  return Usable(InputDevices, device);
}

void PutLittleEndian(uint8_t* out, int64_t value) {
  value = std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
  uint32_t bits = static_cast<uint32_t>(static_cast<int32_t>(value));
  for (int i = 0; i < 4; i++)
    out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

bool ReadKeyboard(void* state, uint32_t size) {
  if (size != kKeyboardStateBytes) return false;
  std::lock_guard lock(InputMutex);
  std::memcpy(state, Keys.data(), kKeyboardStateBytes);
  return true;
}

bool ReadMouse(void* state, uint32_t size) {
  if (size != kMouseStateBytes) return false;
  std::lock_guard lock(InputMutex);
  auto* out = static_cast<uint8_t*>(state);
  PutLittleEndian(out, MotionX);
  PutLittleEndian(out + 4, MotionY);
  PutLittleEndian(out + 8, MotionWheel);
  std::memcpy(out + 12, Buttons.data(), Buttons.size());
  MotionX = MotionY = MotionWheel = 0;
  return true;
}

}  // namespace

void ResetInput() {
  InputDevices.live.clear();
  Inputs.live.clear();
  std::lock_guard lock(InputMutex);
  Keys.fill(0);
  MotionX = MotionY = MotionWheel = 0;
  Buttons.fill(0);
  KeyboardReads = 0;
  KeyboardReadHook = nullptr;
  ReleasedDeviceInfo = {};
}

InputHandle CreateInput() {
  if (InjectedFailure(HeadlessCall::CreateInput)) return nullptr;
  return Inputs.Add();
}

InputDeviceHandle CreateInputDevice(InputHandle input, InputDeviceKind kind) {
  if (InjectedFailure(HeadlessCall::CreateInputDevice) || !Usable(Inputs, input)) {
    return nullptr;
  }
  InputDeviceHandle device = InputDevices.Add();
  device->kind = kind;
  device->info.exists = true;
  return device;
}

bool SetStandardDataFormat(InputDeviceHandle device) {
  if (InjectedFailure(HeadlessCall::SetStandardDataFormat) || !UsableDevice(device)) {
    return false;
  }
  if (device->info.acquired) return false;
  device->info.dataFormatSet = true;
  return true;
}

bool SetNonExclusiveForeground(InputDeviceHandle device, WindowHandle window) {
  if (InjectedFailure(HeadlessCall::SetNonExclusiveForeground) || !UsableDevice(device)) {
    return false;
  }
  if (!AcceptableWindow(window)) return false;
  device->info.cooperativeWindow = window;
  return true;
}

bool SetInputBufferSize(InputDeviceHandle device, uint32_t entries) {
  if (InjectedFailure(HeadlessCall::SetInputBufferSize) || !UsableDevice(device)) return false;
  if (device->info.acquired) return false;
  device->info.bufferSize = entries;
  return true;
}

bool DisableEventNotification(InputDeviceHandle device) {
  if (InjectedFailure(HeadlessCall::DisableEventNotification) || !UsableDevice(device)) {
    return false;
  }
  device->info.notificationDisabled = true;
  return true;
}

bool AcquireDevice(InputDeviceHandle device) {
  if (InjectedFailure(HeadlessCall::AcquireDevice) || !UsableDevice(device)) return false;
  device->info.acquireCalls++;
  if (!device->info.dataFormatSet) return false;
  device->info.acquired = true;
  return true;
}

bool UnacquireDevice(InputDeviceHandle device) {
  if (InjectedFailure(HeadlessCall::UnacquireDevice) || !UsableDevice(device)) return false;
  device->info.acquired = false;
  return true;
}

bool GetDeviceState(InputDeviceHandle device, void* state, uint32_t size) {
  if (!UsableDevice(device)) return false;
  if (device->kind == InputDeviceKind::Keyboard) {
    uint64_t number = ++KeyboardReads;
    if (KeyboardReadHook) KeyboardReadHook(number);
  }
  device->info.reads++;
  if (InjectedFailure(HeadlessCall::GetDeviceState) || state == nullptr) return false;
  if (!device->info.dataFormatSet || !device->info.acquired) return false;
  return device->kind == InputDeviceKind::Keyboard ? ReadKeyboard(state, size)
                                                   : ReadMouse(state, size);
}

void ReleaseInputDevice(InputDeviceHandle device) {
  if (!UsableDevice(device)) return;
  HeadlessInputDeviceInfo& released = ReleasedDeviceInfo[static_cast<size_t>(device->kind)];
  released = device->info;
  released.exists = false;
  InputDevices.Remove(device);
}

void ReleaseInput(InputHandle input) {
  if (Usable(Inputs, input)) Inputs.Remove(input);
}

// ---------------------------------------------------------------------------------------
// Control.

void HeadlessSetKeyboardState(const std::array<uint8_t, 256>& state) {
  std::lock_guard lock(InputMutex);
  Keys = state;
}

void HeadlessSetKey(uint8_t directInputCode, bool down) {
  std::lock_guard lock(InputMutex);
  Keys[directInputCode] = down ? kDown : 0;
}

void HeadlessAddMouseMotion(int32_t dx, int32_t dy, int32_t wheel) {
  std::lock_guard lock(InputMutex);
  MotionX += dx;
  MotionY += dy;
  MotionWheel += wheel;
}

void HeadlessSetMouseButton(int button, bool down) {
  if (button < 0 || button >= static_cast<int>(Buttons.size())) return;
  std::lock_guard lock(InputMutex);
  Buttons[button] = down ? kDown : 0;
}

void GetInputRunState(HeadlessRunState* state) {
  std::lock_guard lock(InputMutex);
  state->keyboardReads = KeyboardReads;
  state->keys = Keys;
  state->motionX = MotionX;
  state->motionY = MotionY;
  state->motionWheel = MotionWheel;
  state->buttons = Buttons;
}

void SetInputRunState(const HeadlessRunState& state) {
  std::lock_guard lock(InputMutex);
  KeyboardReads = state.keyboardReads;
  Keys = state.keys;
  MotionX = state.motionX;
  MotionY = state.motionY;
  MotionWheel = state.motionWheel;
  Buttons = state.buttons;
}

HeadlessInputDeviceInfo HeadlessInputDevice(InputDeviceKind kind) {
  for (auto it = InputDevices.live.rbegin(); it != InputDevices.live.rend(); ++it) {
    if ((*it)->kind == kind) return (*it)->info;
  }
  return ReleasedDeviceInfo[static_cast<size_t>(kind)];
}

void HeadlessSetKeyboardReadHook(HeadlessHook hook) {
  KeyboardReadHook = std::move(hook);
}
