// DirectInput's part in the browser: the page's key events, already mapped from
// KeyboardEvent.code to the DirectInput codes of the same key positions, and the mouse's
// motion while the pointer is locked to the canvas (mouse play).
#include <emscripten.h>

#include <cstring>

#include "platform/web/web_host.h"

WebInput Input;

namespace {

EM_JS(void, PageWantPointerLock, (int wanted), { Module.kovaPage.wantPointerLock(!!wanted); });

void StoreLittleEndian(uint8_t* into, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    into[i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace

struct PlatformInput {
  int unused = 0;
};

struct PlatformInputDevice {
  InputDeviceKind kind = InputDeviceKind::Keyboard;
  bool formatSet = false;
  bool acquired = false;
};

extern "C" EMSCRIPTEN_KEEPALIVE void KovaKey(int code, int down) {
  if (code > 0 && code < 256) Input.keys[code] = down != 0 ? 0x80 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void KovaMouseMove(int dx, int dy) {
  if (!Input.mouseAcquired) return;
  Input.mouseX += dx;
  Input.mouseY += dy;
}

extern "C" EMSCRIPTEN_KEEPALIVE void KovaMouseButton(int button, int down) {
  if (button >= 0 && button < 4) Input.buttons[button] = down != 0 ? 0x80 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void KovaMouseWheel(int delta) {
  if (Input.mouseAcquired) Input.wheel += delta;
}

// Every key up: the page lost the keyboard.
extern "C" EMSCRIPTEN_KEEPALIVE void KovaReleaseKeys() {
  Input.keys.fill(0);
  Input.buttons.fill(0);
}

InputHandle CreateInput() {
  return new PlatformInput;
}

InputDeviceHandle CreateInputDevice(InputHandle input, InputDeviceKind kind) {
  if (input == nullptr) return nullptr;
  auto* device = new PlatformInputDevice;
  device->kind = kind;
  return device;
}

bool SetStandardDataFormat(InputDeviceHandle device) {
  if (device == nullptr) return false;
  device->formatSet = true;
  return true;
}

bool SetNonExclusiveForeground(InputDeviceHandle device, WindowHandle) {
  return device != nullptr;
}
bool SetInputBufferSize(InputDeviceHandle device, uint32_t) {
  return device != nullptr;
}
bool DisableEventNotification(InputDeviceHandle device) {
  return device != nullptr;
}

bool AcquireDevice(InputDeviceHandle device) {
  if (device == nullptr || !device->formatSet) return false;
  if (device->kind == InputDeviceKind::Mouse && !device->acquired) {
    Input.mouseAcquired = true;
    PageWantPointerLock(1);
  }
  device->acquired = true;
  return true;
}

bool UnacquireDevice(InputDeviceHandle device) {
  if (device == nullptr) return false;
  if (device->kind == InputDeviceKind::Mouse && device->acquired) {
    Input.mouseAcquired = false;
    PageWantPointerLock(0);
  }
  device->acquired = false;
  return true;
}

bool GetDeviceState(InputDeviceHandle device, void* state, uint32_t size) {
  if (device == nullptr || state == nullptr || !device->acquired) return false;
  auto* bytes = static_cast<uint8_t*>(state);
  if (device->kind == InputDeviceKind::Keyboard) {
    if (size != Input.keys.size()) return false;
    std::memcpy(bytes, Input.keys.data(), size);
    return true;
  }
  if (size != 16) return false;
  StoreLittleEndian(bytes, Input.mouseX);
  StoreLittleEndian(bytes + 4, Input.mouseY);
  StoreLittleEndian(bytes + 8, Input.wheel);
  std::memcpy(bytes + 12, Input.buttons.data(), 4);
  Input.mouseX = Input.mouseY = Input.wheel = 0;
  return true;
}

void ReleaseInputDevice(InputDeviceHandle device) {
  if (device != nullptr && device->acquired) UnacquireDevice(device);
  delete device;
}

void ReleaseInput(InputHandle input) {
  delete input;
}
