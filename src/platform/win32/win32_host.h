// The Windows host's inner state, shared by its source files; nothing outside this folder
// includes it. The system's handles are the Win32 and DirectX objects themselves, or small
// records around them where a call needs more than the object.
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
// Display and text.

struct PlatformDisplay {
  IDirectDraw7* directDraw = nullptr;
};

struct PlatformTextContext {
  HDC dc = nullptr;
  HGDIOBJ previousFont = nullptr;
};

struct PlatformSurface {
  IDirectDrawSurface7* surface = nullptr;
  PlatformTextContext text;  // the device context while GetSurfaceTextContext holds it
};

struct PlatformPalette {
  IDirectDrawPalette* palette = nullptr;
};

// The font of the texts drawn on surfaces; made once on first use.
HFONT SurfaceFont();
