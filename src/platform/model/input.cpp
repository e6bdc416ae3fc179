// Input devices as DirectInput has them: a device reads only once its data format is set and
// it is acquired; the format and buffer size change only while it is not acquired; a foreground
// device is acquired only while the application is active and loses its acquisition when the
// application does. The keyboard reads as 256 bytes, the mouse as 16 (x, y and wheel motion since
// the last read, little-endian, then four buttons).
#include <algorithm>
#include <climits>

#include "base/little_endian.h"
#include "platform/model/model.h"

namespace {

bool HoldsDevice(InputDeviceHandle device) {
  return Model.inputDevices.Holds(device);
}

bool Mouse(const InputDeviceState& state) {
  return state.kind == InputDeviceKind::Mouse;
}

void LoseAcquisition(InputDeviceState& state) {
  if (!state.acquired) return;
  state.acquired = false;
  if (!Mouse(state)) return;
  Model.input.mouseHeld.store(false, std::memory_order_relaxed);
  HostMouseAcquired(false);
}

void StoreMotion(uint8_t* into, std::atomic<int64_t>& motion) {
  const int64_t value =
      std::clamp<int64_t>(motion.exchange(0, std::memory_order_relaxed), INT32_MIN, INT32_MAX);
  StoreLittleEndian(into, static_cast<int32_t>(value));
}

bool ReadState(InputDeviceState& state, uint8_t* bytes, uint32_t size) {
  InputState& input = Model.input;
  if (!Mouse(state)) {
    if (size != kKeyboardStateBytes) return false;
    for (uint32_t i = 0; i < kKeyboardStateBytes; ++i)
      bytes[i] = input.keys[i].load(std::memory_order_relaxed);
    return true;
  }
  if (size != kMouseStateBytes) return false;
  StoreMotion(bytes, input.motionX);
  StoreMotion(bytes + 4, input.motionY);
  StoreMotion(bytes + 8, input.wheel);
  for (size_t i = 0; i < input.buttons.size(); ++i)
    bytes[12 + i] = input.buttons[i].load(std::memory_order_relaxed);
  input.mouseHeld.store(true, std::memory_order_relaxed);
  return true;
}

}  // namespace

InputHandle CreateInput() {
  if (InjectedFailure(PlatformCall::CreateInput)) return nullptr;
  return Model.inputs.Add();
}

InputDeviceHandle CreateInputDevice(InputHandle input, InputDeviceKind kind) {
  if (InjectedFailure(PlatformCall::CreateInputDevice) || !Model.inputs.Holds(input)) {
    return nullptr;
  }
  InputDeviceHandle device = Model.inputDevices.Add();
  if (device != nullptr) device->state.kind = kind;
  return device;
}

bool SetStandardDataFormat(InputDeviceHandle device) {
  if (InjectedFailure(PlatformCall::SetStandardDataFormat) || !HoldsDevice(device)) return false;
  if (device->state.acquired) return false;
  device->state.dataFormatSet = true;
  return true;
}

bool SetNonExclusiveForeground(InputDeviceHandle device, WindowHandle window) {
  if (InjectedFailure(PlatformCall::SetNonExclusiveForeground) || !HoldsDevice(device)) {
    return false;
  }
  if (!AcceptableWindow(window)) return false;
  device->state.foregroundLevel = true;
  device->state.window = window;
  return true;
}

bool SetInputBufferSize(InputDeviceHandle device, uint32_t entries) {
  if (InjectedFailure(PlatformCall::SetInputBufferSize) || !HoldsDevice(device)) return false;
  if (device->state.acquired) return false;
  device->state.bufferSize = entries;
  return true;
}

bool DisableEventNotification(InputDeviceHandle device) {
  if (InjectedFailure(PlatformCall::DisableEventNotification) || !HoldsDevice(device)) {
    return false;
  }
  device->state.notificationDisabled = true;
  return true;
}

// Acquiring an acquired device changes nothing; a mouse starts with no motion.
bool AcquireDevice(InputDeviceHandle device) {
  if (InjectedFailure(PlatformCall::AcquireDevice) || !HoldsDevice(device)) return false;
  InputDeviceState& state = device->state;
  state.acquireCalls++;
  if (!state.dataFormatSet) return false;
  if (state.foregroundLevel && !Model.input.foreground.load(std::memory_order_relaxed)) {
    return false;
  }
  if (state.acquired) return true;
  state.acquired = true;
  if (Mouse(state)) {
    Model.input.motionX.store(0, std::memory_order_relaxed);
    Model.input.motionY.store(0, std::memory_order_relaxed);
    Model.input.wheel.store(0, std::memory_order_relaxed);
    HostMouseAcquired(true);
  }
  return true;
}

bool UnacquireDevice(InputDeviceHandle device) {
  if (InjectedFailure(PlatformCall::UnacquireDevice) || !HoldsDevice(device)) return false;
  LoseAcquisition(device->state);
  return true;
}

bool GetDeviceState(InputDeviceHandle device, void* state, uint32_t size) {
  if (!HoldsDevice(device)) return false;
  InputDeviceState& deviceState = device->state;
  if (!Mouse(deviceState)) {
    HostKeyboardRead(Model.input.keyboardReads.fetch_add(1, std::memory_order_relaxed) + 1);
  }
  deviceState.reads++;
  if (InjectedFailure(PlatformCall::GetDeviceState) || state == nullptr) return false;
  if (!deviceState.dataFormatSet || !deviceState.acquired) return false;
  if (deviceState.foregroundLevel && !Model.input.foreground.load(std::memory_order_relaxed)) {
    LoseAcquisition(deviceState);
    return false;
  }
  return ReadState(deviceState, static_cast<uint8_t*>(state), size);
}

void ReleaseInputDevice(InputDeviceHandle device) {
  if (!HoldsDevice(device)) return;
  LoseAcquisition(device->state);
  Model.releasedDevices[static_cast<size_t>(device->state.kind)] = device->state;
  Model.inputDevices.Remove(device);
}

void ReleaseInput(InputHandle input) {
  if (Model.inputs.Holds(input)) Model.inputs.Remove(input);
}

// ---------------------------------------------------------------------------------------
// The host's events.

void FeedKey(uint8_t directInputCode, bool down) {
  Model.input.keys[directInputCode].store(down ? kKeyDown : 0, std::memory_order_relaxed);
}

void FeedMouseMotion(int64_t dx, int64_t dy) {
  Model.input.motionX.fetch_add(dx, std::memory_order_relaxed);
  Model.input.motionY.fetch_add(dy, std::memory_order_relaxed);
}

void SetMouseMotion(int64_t dx, int64_t dy) {
  Model.input.motionX.store(dx, std::memory_order_relaxed);
  Model.input.motionY.store(dy, std::memory_order_relaxed);
}

void FeedMouseWheel(int64_t delta) {
  Model.input.wheel.fetch_add(delta, std::memory_order_relaxed);
}

void FeedMouseButton(int button, bool down) {
  if (button < 0 || button >= static_cast<int>(Model.input.buttons.size())) return;
  Model.input.buttons[button].store(down ? kKeyDown : 0, std::memory_order_relaxed);
}

void ReleaseKeysAndButtons() {
  for (auto& key : Model.input.keys)
    key.store(0, std::memory_order_relaxed);
  for (auto& button : Model.input.buttons)
    button.store(0, std::memory_order_relaxed);
}

void FeedForeground(bool active) {
  Model.input.foreground.store(active, std::memory_order_relaxed);
  if (!active) ReleaseKeysAndButtons();
}
