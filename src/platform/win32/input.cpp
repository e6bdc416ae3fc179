// Input on DirectInput 7: the system keyboard and mouse in their standard data formats,
// non-exclusive and foreground, read as immediate state.
#include "platform/win32/win32_host.h"

HandleTable<PlatformInput, 4> Inputs;
HandleTable<PlatformInputDevice, 8> InputDevices;

InputHandle CreateInput() {
  IDirectInput7A* input = nullptr;
  if (FAILED(DirectInputCreateEx(ProgramInstance(), DIRECTINPUT_VERSION, IID_IDirectInput7A,
                                 reinterpret_cast<void**>(&input), nullptr))) {
    return nullptr;
  }
  return HoldObject(Inputs, input, &PlatformInput::input);
}

InputDeviceHandle CreateInputDevice(InputHandle input, InputDeviceKind kind) {
  if (!Inputs.Holds(input)) return nullptr;
  const GUID& device = kind == InputDeviceKind::Keyboard ? GUID_SysKeyboard : GUID_SysMouse;
  IDirectInputDevice7A* created = nullptr;
  if (FAILED(input->input->CreateDeviceEx(device, IID_IDirectInputDevice7A,
                                          reinterpret_cast<void**>(&created), nullptr))) {
    return nullptr;
  }
  InputDeviceHandle handle = HoldObject(InputDevices, created, &PlatformInputDevice::device);
  if (handle != nullptr) handle->kind = kind;
  return handle;
}

bool SetStandardDataFormat(InputDeviceHandle device) {
  if (!InputDevices.Holds(device)) return false;
  const DIDATAFORMAT* format =
      device->kind == InputDeviceKind::Keyboard ? &c_dfDIKeyboard : &c_dfDIMouse;
  return SUCCEEDED(device->device->SetDataFormat(format));
}

bool SetNonExclusiveForeground(InputDeviceHandle device, WindowHandle window) {
  return InputDevices.Holds(device) && SUCCEEDED(device->device->SetCooperativeLevel(
                                           Hwnd(window), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND));
}

bool SetInputBufferSize(InputDeviceHandle device, uint32_t entries) {
  if (!InputDevices.Holds(device)) return false;
  DIPROPDWORD property{};
  property.diph.dwSize = sizeof(property);
  property.diph.dwHeaderSize = sizeof(property.diph);
  property.diph.dwObj = 0;
  property.diph.dwHow = DIPH_DEVICE;
  property.dwData = entries;
  return SUCCEEDED(device->device->SetProperty(DIPROP_BUFFERSIZE, &property.diph));
}

bool DisableEventNotification(InputDeviceHandle device) {
  return InputDevices.Holds(device) && SUCCEEDED(device->device->SetEventNotification(nullptr));
}

bool AcquireDevice(InputDeviceHandle device) {
  return InputDevices.Holds(device) && SUCCEEDED(device->device->Acquire());
}

bool UnacquireDevice(InputDeviceHandle device) {
  return InputDevices.Holds(device) && SUCCEEDED(device->device->Unacquire());
}

bool GetDeviceState(InputDeviceHandle device, void* state, uint32_t size) {
  return InputDevices.Holds(device) && state != nullptr &&
         SUCCEEDED(device->device->GetDeviceState(size, state));
}

void ReleaseInputDevice(InputDeviceHandle device) {
  if (!InputDevices.Holds(device)) return;
  device->device->Release();
  InputDevices.Remove(device);
}

void ReleaseInput(InputHandle input) {
  if (!Inputs.Holds(input)) return;
  input->input->Release();
  Inputs.Remove(input);
}
