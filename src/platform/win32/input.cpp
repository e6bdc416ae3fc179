// Input on DirectInput 7: the system keyboard and mouse in their standard data formats,
// non-exclusive and foreground, read as immediate state.
#include "platform/win32/win32_host.h"

// A device and its kind, which chooses its standard data format.
struct PlatformInputDevice {
  IDirectInputDevice7A* device = nullptr;
  InputDeviceKind kind = InputDeviceKind::Keyboard;
};

namespace {

IDirectInput7A* DirectInputOf(InputHandle input) {
  return reinterpret_cast<IDirectInput7A*>(input);
}

IDirectInputDevice7A* DeviceOf(InputDeviceHandle device) {
  return device->device;
}

}  // namespace

InputHandle CreateInput() {
  IDirectInput7A* input = nullptr;
  if (FAILED(DirectInputCreateEx(ProgramInstance(), DIRECTINPUT_VERSION, IID_IDirectInput7A,
                                 reinterpret_cast<void**>(&input), nullptr))) {
    return nullptr;
  }
  return reinterpret_cast<InputHandle>(input);
}

InputDeviceHandle CreateInputDevice(InputHandle input, InputDeviceKind kind) {
  const GUID& device = kind == InputDeviceKind::Keyboard ? GUID_SysKeyboard : GUID_SysMouse;
  IDirectInputDevice7A* created = nullptr;
  if (FAILED(DirectInputOf(input)->CreateDeviceEx(device, IID_IDirectInputDevice7A,
                                                  reinterpret_cast<void**>(&created), nullptr))) {
    return nullptr;
  }
  return new PlatformInputDevice{created, kind};
}

bool SetStandardDataFormat(InputDeviceHandle device) {
  const DIDATAFORMAT* format =
      device->kind == InputDeviceKind::Keyboard ? &c_dfDIKeyboard : &c_dfDIMouse;
  return SUCCEEDED(DeviceOf(device)->SetDataFormat(format));
}

bool SetNonExclusiveForeground(InputDeviceHandle device, WindowHandle window) {
  return SUCCEEDED(
      DeviceOf(device)->SetCooperativeLevel(Hwnd(window), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
}

bool SetInputBufferSize(InputDeviceHandle device, uint32_t entries) {
  DIPROPDWORD property{};
  property.diph.dwSize = sizeof(property);
  property.diph.dwHeaderSize = sizeof(property.diph);
  property.diph.dwObj = 0;
  property.diph.dwHow = DIPH_DEVICE;
  property.dwData = entries;
  return SUCCEEDED(DeviceOf(device)->SetProperty(DIPROP_BUFFERSIZE, &property.diph));
}

bool DisableEventNotification(InputDeviceHandle device) {
  return SUCCEEDED(DeviceOf(device)->SetEventNotification(nullptr));
}

bool AcquireDevice(InputDeviceHandle device) {
  return SUCCEEDED(DeviceOf(device)->Acquire());
}

bool UnacquireDevice(InputDeviceHandle device) {
  return SUCCEEDED(DeviceOf(device)->Unacquire());
}

bool GetDeviceState(InputDeviceHandle device, void* state, uint32_t size) {
  return SUCCEEDED(DeviceOf(device)->GetDeviceState(size, state));
}

void ReleaseInputDevice(InputDeviceHandle device) {
  DeviceOf(device)->Release();
  delete device;
}

void ReleaseInput(InputHandle input) {
  DirectInputOf(input)->Release();
}
