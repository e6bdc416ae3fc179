// The Windows host's inner state, shared by its source files; nothing outside this folder
// includes it. Windows are the system's HWNDs; every DirectX object is held in a record of a
// handle table, so that a null or released handle is refused, as on every other host.
#pragma once

#define DIRECTINPUT_VERSION 0x0700
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// These need <windows.h> first, and dsound.h needs the wave format of mmsystem.h.
#include <mmsystem.h>

#include <ddraw.h>
#include <dinput.h>
#include <dsound.h>

// platform.h names several operations as Win32 does; the character-set macros of those names
// would rename them, so they go (the Windows calls here are the explicit ...W ones).
#undef CreateDialog
#undef DefWindowProc
#undef DispatchMessage
#undef DrawText
#undef GetMessage
#undef IsDialogMessage
#undef PeekMessage
#undef PostMessage
#undef SendMessage
#undef SetWindowText

#include <string>

#include "base/handle_table.h"

// PostQuitMessage(int) is also Win32's own declaration: quit.cpp defines ours apart from
// <windows.h>, and here platform.h's merely repeats it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#include "platform/platform.h"
#pragma GCC diagnostic pop

// ---------------------------------------------------------------------------------------
// Text conversions: the code's UTF-8 to the wide-character API and back.

std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const wchar_t* text, int characters);

// Writes UTF-8 bytes to the process's standard error handle, if it has one.
void WriteStandardError(const std::string& text);

// ---------------------------------------------------------------------------------------
// Windows and messages.

inline HWND Hwnd(WindowHandle window) {
  return reinterpret_cast<HWND>(window);
}
inline WindowHandle Handle(HWND window) {
  return reinterpret_cast<WindowHandle>(window);
}

// The program's instance: the module of the running executable.
HINSTANCE ProgramInstance();

// Win32's PostQuitMessage for platform.h's, which quit.cpp defines.
void PostQuitToThread(int exitCode);

// The show command the entry point received, for the main window's first ShowWindow.
void SetMainShowCommand(int showCommand);

// Windows messages that platform.h names travel as their MessageKind; every other message
// travels as kRawMessage plus its code, so that it is dispatched and defaulted unchanged.
constexpr uint32_t kRawMessage = 0x80000000u;
MessageKind KindOfMessage(UINT code);
UINT CodeOfMessage(MessageKind kind);
Message MessageFromMsg(const MSG& msg);
MSG MsgFromMessage(const Message& message);

// ---------------------------------------------------------------------------------------
// The DirectX objects.

struct PlatformDisplay {
  std::atomic<bool> inUse{false};
  IDirectDraw7* directDraw = nullptr;
};

struct PlatformTextContext {
  HDC dc = nullptr;
  HGDIOBJ previousFont = nullptr;
};

struct PlatformSurface {
  std::atomic<bool> inUse{false};
  IDirectDrawSurface7* surface = nullptr;
  bool locked = false;       // between LockSurface and UnlockSurface
  PlatformTextContext text;  // the device context while GetSurfaceTextContext holds it
};

// A live surface that blits, fills, locks and text may use now: neither locked nor lent to
// text drawing (DirectDraw refuses those as busy; not every DirectDraw says so itself).
bool SurfaceReady(SurfaceHandle surface);

struct PlatformPalette {
  std::atomic<bool> inUse{false};
  IDirectDrawPalette* palette = nullptr;
};

struct PlatformInput {
  std::atomic<bool> inUse{false};
  IDirectInput7A* input = nullptr;
};

// A device and its kind, which chooses its standard data format.
struct PlatformInputDevice {
  std::atomic<bool> inUse{false};
  IDirectInputDevice7A* device = nullptr;
  InputDeviceKind kind = InputDeviceKind::Keyboard;
};

struct PlatformSound {
  std::atomic<bool> inUse{false};
  IDirectSound* sound = nullptr;
};

struct PlatformSoundBuffer {
  std::atomic<bool> inUse{false};
  IDirectSoundBuffer* buffer = nullptr;
  uint32_t bytes = 0;  // 0 for the primary buffer
};

extern HandleTable<PlatformDisplay, 4> Displays;
extern HandleTable<PlatformSurface, 64> Surfaces;
extern HandleTable<PlatformPalette, 16> Palettes;
extern HandleTable<PlatformInput, 4> Inputs;
extern HandleTable<PlatformInputDevice, 8> InputDevices;
extern HandleTable<PlatformSound, 4> Sounds;
extern HandleTable<PlatformSoundBuffer, 16> SoundBuffers;

// A DirectX object just created, held in a record of its table (in `member`): the record, or
// null with the object released when the table is full.
template <typename Record, size_t N, typename Object>
Record* HoldObject(HandleTable<Record, N>& table, Object* object, Object* Record::*member) {
  Record* record = table.Add();
  if (record == nullptr) {
    object->Release();
    return nullptr;
  }
  record->*member = object;
  return record;
}

// The font of the texts drawn on surfaces; made once on first use.
HFONT SurfaceFont();
