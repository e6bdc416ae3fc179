#include "app/app_state.h"
#include "app/warning.h"
#include "input/input.h"

InputHandle InputObject = nullptr;
InputDeviceHandle KeyboardDevice = nullptr;
InputDeviceHandle MouseDevice = nullptr;
std::array<uint8_t, 256> KeyboardState{};
std::array<uint8_t, 16> MouseState{};

namespace {

constexpr uint32_t kDeviceBufferEntries = 16;

struct DeviceMessages {
  const char* create;
  const char* dataFormat;
  const char* cooperativeLevel;
  const char* property;
};

constexpr DeviceMessages kKeyboardMessages = {
    "Can Not Create Keyboard Device", "Can Not Set Keyboard Data Format",
    "Can Not Set Keyboard COLevel", "Can Not Set Keyboard Property"};
constexpr DeviceMessages kMouseMessages = {
    "Can Not Create Mouse Device", "Can Not Set Mouse Data Format", "Can Not Set Mouse COLevel",
    "Can Not Set Mouse Property"};

// Creates one device into `device` and sets it up; false after the step's message.
bool OpenDevice(InputDeviceKind kind, WindowHandle window, const DeviceMessages& messages,
                InputDeviceHandle* device) {
  *device = CreateInputDevice(InputObject, kind);
  const char* failure = nullptr;
  // The order matters: the format, focus and buffer calls are reached only with a device that
  // exists, and the first failure decides the message.
  if (*device == nullptr) {
    failure = messages.create;
  } else if (!SetStandardDataFormat(*device)) {
    failure = messages.dataFormat;
  } else if (!SetNonExclusiveForeground(*device, window)) {
    failure = messages.cooperativeLevel;
  } else if (!SetInputBufferSize(*device, kDeviceBufferEntries)) {
    failure = messages.property;
  }
  if (failure == nullptr) return true;
  ShowWarning(failure);
  return false;
}

// Takes the handle's address so that it can be nulled, which makes a repeated close do nothing.
void CloseDevice(InputDeviceHandle* device) {
  if (*device == nullptr) return;
  UnacquireDevice(*device);
  ReleaseInputDevice(*device);
  *device = nullptr;
}

}  // namespace

bool InputOpen(WindowHandle window) {
  InputObject = CreateInput();
  if (InputObject == nullptr) {
    ShowWarning("Direct Input Create Error");
    return false;
  }
  if (!OpenDevice(InputDeviceKind::Keyboard, window, kKeyboardMessages, &KeyboardDevice)) {
    return false;
  }
  if (!OpenDevice(InputDeviceKind::Mouse, window, kMouseMessages, &MouseDevice)) return false;
  // Both devices are only ever read as immediate state.
  DisableEventNotification(KeyboardDevice);
  DisableEventNotification(MouseDevice);
  AcquireDevice(KeyboardDevice);
  AcquireDevice(MouseDevice);
  return true;
}

void InputClose() {
  // The devices go before the input object they were created from.
  CloseDevice(&MouseDevice);
  CloseDevice(&KeyboardDevice);
  if (InputObject != nullptr) {
    ReleaseInput(InputObject);
    InputObject = nullptr;
  }
}

SampleResult SampleInputs() {
  // A device lost to the background is taken back here; failures change nothing.
  AcquireDevice(KeyboardDevice);
  if (MouseMode == 1) AcquireDevice(MouseDevice);
  GetDeviceState(KeyboardDevice, KeyboardState.data(), KeyboardState.size());
  // Needs the keyboard bytes read just above. On Stop the mouse position and the key rows keep the
  // previous sample's values.
  if (SpecialKeyStep() == SampleResult::Stop) return SampleResult::Stop;
  if (MouseMode == 1) {
    GetDeviceState(MouseDevice, MouseState.data(), MouseState.size());
    UpdateMousePosition();
  } else {
    MapKeyRows();
  }
  return SampleResult::Continue;
}
