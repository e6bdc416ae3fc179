// Input of the headless host: the model's keyboard and mouse, fed by the test or the session
// through the control calls, with a hook before each keyboard read.
#include "platform/headless/headless_internal.h"

namespace {

HeadlessHook KeyboardReadHook;

HeadlessInputDeviceInfo InfoOf(const InputDeviceState& state, bool exists) {
  HeadlessInputDeviceInfo info;
  info.exists = exists;
  info.dataFormatSet = state.dataFormatSet;
  info.cooperativeWindow = state.window;
  info.bufferSize = state.bufferSize;
  info.notificationDisabled = state.notificationDisabled;
  info.acquired = state.acquired;
  info.acquireCalls = state.acquireCalls;
  info.reads = state.reads;
  return info;
}

}  // namespace

void ResetInput() {
  KeyboardReadHook = nullptr;
}

void HostMouseAcquired(bool) {}

void HostKeyboardRead(uint64_t number) {
  if (KeyboardReadHook) KeyboardReadHook(number);
}

void HeadlessSetKeyboardState(const std::array<uint8_t, 256>& state) {
  for (size_t i = 0; i < state.size(); ++i)
    Model.input.keys[i].store(state[i]);
}

void HeadlessSetKey(uint8_t directInputCode, bool down) {
  FeedKey(directInputCode, down);
}

void HeadlessAddMouseMotion(int32_t dx, int32_t dy, int32_t wheel) {
  FeedMouseMotion(dx, dy);
  FeedMouseWheel(wheel);
}

void HeadlessSetMouseButton(int button, bool down) {
  FeedMouseButton(button, down);
}

void GetInputRunState(HeadlessRunState* state) {
  const InputState& input = Model.input;
  state->keyboardReads = input.keyboardReads.load();
  for (size_t i = 0; i < state->keys.size(); ++i)
    state->keys[i] = input.keys[i].load();
  state->motionX = input.motionX.load();
  state->motionY = input.motionY.load();
  state->motionWheel = input.wheel.load();
  for (size_t i = 0; i < state->buttons.size(); ++i)
    state->buttons[i] = input.buttons[i].load();
}

void SetInputRunState(const HeadlessRunState& state) {
  InputState& input = Model.input;
  input.keyboardReads.store(state.keyboardReads);
  HeadlessSetKeyboardState(state.keys);
  input.motionX.store(state.motionX);
  input.motionY.store(state.motionY);
  input.wheel.store(state.motionWheel);
  for (size_t i = 0; i < state.buttons.size(); ++i)
    input.buttons[i].store(state.buttons[i]);
}

HeadlessInputDeviceInfo HeadlessInputDevice(InputDeviceKind kind) {
  const PlatformInputDevice* latest = nullptr;
  for (const PlatformInputDevice& device : Model.inputDevices.records) {
    if (Model.inputDevices.Holds(&device) && device.state.kind == kind) latest = &device;
  }
  if (latest != nullptr) return InfoOf(latest->state, true);
  return InfoOf(Model.releasedDevices[static_cast<size_t>(kind)], false);
}

void HeadlessSetKeyboardReadHook(HeadlessHook hook) {
  KeyboardReadHook = std::move(hook);
}
