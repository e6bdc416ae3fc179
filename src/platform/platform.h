// The host layer: the operations the system calls where the original program called the
// Win32 kernel and user libraries, GDI, DirectDraw, DirectInput and DirectSound. Plain C++:
// results are bools or null handles; a null or released handle is refused, never followed.
// Every call that can fail here can fail on a real host, and the headless host can make each
// of them fail on request.
//
// Four implementations exist and exactly one is linked into a program: platform/win32 (Win32
// and DirectX, for the Windows kova.exe), and on the host model of platform/model, which
// says what these calls mean once, platform/sdl (the Linux desktop, for kova.exe),
// platform/web (the browser) and platform/headless (in memory, for tests and kova-tool run).
//
// Threads: window, message, dialog and message-box calls belong to the main thread. Once the
// machine thread runs, it alone uses the display, input and sound objects until it posts the
// exit command; the implementations hand screens and sound to the host without locks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------
// Kernel: time, priorities, command line, language, threads.

// Milliseconds since an arbitrary start, wrapping in 32 bits (GetTickCount).
uint32_t TickCount();

enum class ThreadPriority { Normal, TimeCritical };
void SetProcessPriorityHigh();                           // failure ignored
void SetCurrentThreadPriority(ThreadPriority priority);  // failure ignored

// The process's full command line, program path included: on Windows as the system holds it;
// elsewhere the arguments joined by single spaces, the program path in double quotes when it
// contains a space.
const std::string& CommandLine();
// Records the process's arguments for CommandLine(); the entry point calls it with main's
// argc and argv before anything reads the command line (Windows needs none of them).
void SetCommandLineArguments(int argc, const char* const* argv);

// The system's default language identifier: 1028 for Chinese (Taiwan); 1033 otherwise, or on
// Windows whatever the system reports.
uint16_t SystemDefaultLanguage();

// Starts `routine` on a new thread with the default stack size; false if none was created.
bool CreateMachineThread(void (*routine)());

// ---------------------------------------------------------------------------------------
// Windows and messages.

struct PlatformWindow;  // the main window or a dialog
using WindowHandle = PlatformWindow*;

enum class MessageKind : uint32_t {
  Destroy,      // WM_DESTROY
  ActivateApp,  // WM_ACTIVATEAPP: wParam 1 on activation, 0 when the application loses it
  KeyDown,      // WM_KEYDOWN and the rest of the keyboard messages: wParam the key code
  KeyUp,
  Char,
  SysKeyDown,
  SysKeyUp,
  SysChar,
  SysCommand,  // WM_SYSCOMMAND: closing (Alt+F4, the window manager), moving, minimising
  Command,     // WM_COMMAND: low 16 bits of wParam the identifier, lParam 0
  InitDialog,  // WM_INITDIALOG, sent to a dialog procedure once its controls exist
  Paint,
  Quit,  // WM_QUIT: wParam the exit code; never dispatched
};

struct Message {
  WindowHandle window = nullptr;
  MessageKind kind = MessageKind::Paint;
  uint64_t wParam = 0;
  int64_t lParam = 0;
};

constexpr uint32_t kIdOk = 1;  // IDOK

using WindowProcedure = int64_t (*)(WindowHandle window, MessageKind kind, uint64_t wParam,
                                    int64_t lParam);
// A dialog procedure returns true when it handled the message (DialogProc's TRUE).
using DialogProcedure = bool (*)(WindowHandle dialog, MessageKind kind, uint64_t wParam,
                                 int64_t lParam);

struct IconImage {  // 32-bit RGBA, row by row from the top
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

struct WindowClass {
  std::string name;  // "ZUX-PC-GAME"; on X11 the WM_CLASS of the main window
  WindowProcedure procedure = nullptr;
  IconImage icon;       // large icon
  IconImage smallIcon;  // small icon
};

// RegisterClassEx; the result is ignored by the system, so there is none.
void RegisterWindowClass(const WindowClass& windowClass);

// CreateWindowEx of a popup window of the registered class; null on failure.
WindowHandle CreateMainWindow(const std::string& className, const std::string& title, int x, int y,
                              int width, int height);
void ShowWindow(WindowHandle window);     // SW_SHOW / the show command
void UpdateWindow(WindowHandle window);   // paints it once, now
bool DestroyWindow(WindowHandle window);  // main window or dialog; sends Destroy
bool SetWindowText(WindowHandle window, const std::string& text);

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
bool GetWindowRect(WindowHandle window, Rect* rect);
bool SetWindowPosition(WindowHandle window, int x, int y);  // no size, no z-order, no activation

int ScreenWidth();   // GetSystemMetrics(SM_CXSCREEN)
int ScreenHeight();  // GetSystemMetrics(SM_CYSCREEN)

// The message loop (GetMessage, PeekMessage with PM_REMOVE, TranslateMessage, DispatchMessage).
// GetMessage waits and returns false for Quit, with the message's wParam the exit code.
bool GetMessage(Message* message);
bool PeekMessage(Message* message);
void TranslateMessage(const Message& message);
int64_t DispatchMessage(const Message& message);
int64_t DefWindowProc(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam);
// PostMessage may be called from any thread; SendMessage calls the procedure at once.
bool PostMessage(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam);
int64_t SendMessage(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam);
void PostQuitMessage(int exitCode);

// ShowCursor: the system mouse pointer over the program's windows.
void ShowSystemCursor(bool show);

// ---------------------------------------------------------------------------------------
// Dialogs, from a template in dialog units (the System font's units).

enum class ControlKind {
  StaticCentred,        // centred static text
  StaticCentredFramed,  // centred static text with client edge and modal frame
  EditCentredReadOnly,  // centred, read-only edit field with a border
  PushButtonMultiline,  // push button whose text may hold line breaks
};

struct DialogControl {
  uint32_t id = 0;  // 0 for a control without identifier
  ControlKind kind = ControlKind::StaticCentred;
  int x = 0;  // position and size in dialog units
  int y = 0;
  int width = 0;
  int height = 0;
  std::string text;  // initial text; "\n" breaks a button's text
};

struct DialogTemplate {
  uint32_t resourceId = 0;  // 146, 148: names the dialog in the headless host's record
  int width = 0;            // dialog units
  int height = 0;
  std::string fontName = "System";
  int fontPoints = 10;
  std::vector<DialogControl> controls;
};

// CreateDialogParam: a modeless dialog, not yet shown. The procedure receives InitDialog
// before this returns, then Command for its buttons (a click, or Space on the focused
// button, or Enter anywhere for IDOK). Null on failure.
WindowHandle CreateDialog(const DialogTemplate& dialogTemplate, WindowHandle parent,
                          DialogProcedure procedure);
bool SetDialogItemText(WindowHandle dialog, uint32_t controlId, const std::string& text);
// IsDialogMessage: true when the message was meant for the dialog and has been handled.
bool IsDialogMessage(WindowHandle dialog, const Message& message);

// ---------------------------------------------------------------------------------------
// Message boxes and the other top-level windows.

// A modal box with no owner window, the error icon and an OK button; returns once closed.
// The SDL and Windows hosts also write "caption: text" to standard error.
void ShowErrorMessageBox(const std::string& text, const std::string& caption);

struct TopLevelWindow {
  std::string className;
  std::string title;
};
// EnumWindows with GetClassName and GetWindowText, in the host's window order.
std::vector<TopLevelWindow> ListTopLevelWindows();

// ---------------------------------------------------------------------------------------
// Display: one full-screen 8-bit mode, surfaces of palette indices, one 256-entry palette.

struct PlatformDisplay;
struct PlatformSurface;
struct PlatformPalette;
struct PlatformTextContext;
using DisplayHandle = PlatformDisplay*;
using SurfaceHandle = PlatformSurface*;
using PaletteHandle = PlatformPalette*;
using TextContext = PlatformTextContext*;

struct PaletteEntry {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t flags = 0;
};

DisplayHandle CreateDisplay();  // DirectDrawCreateEx on the default device
bool SetExclusiveFullScreen(DisplayHandle display, WindowHandle window);
bool SetDisplayMode(DisplayHandle display, int width, int height, int bitsPerPixel);
bool RestoreDisplayMode(DisplayHandle display);
void ReleaseDisplay(DisplayHandle display);

// The visible screen, of the display mode's size; what is blitted onto it is shown.
SurfaceHandle CreatePrimarySurface(DisplayHandle display);
// A system-memory surface whose pixels are the caller's bytes (client memory): writes to
// them are what a blit from the surface reads, with no copy.
SurfaceHandle CreateClientSurface(DisplayHandle display, int width, int height, int pitch,
                                  uint8_t* pixels, bool sourceColourKeyZero);
// A surface with pixels of its own (memory chosen by the host); read them through Lock.
SurfaceHandle CreateSurface(DisplayHandle display, int width, int height, bool sourceColourKeyZero);
void ReleaseSurface(SurfaceHandle surface);

// Lock with DDLOCK_WAIT: the surface's pixels and pitch until Unlock.
bool LockSurface(SurfaceHandle surface, uint8_t** pixels, int* pitch);
bool UnlockSurface(SurfaceHandle surface);

// Blt with DDBLT_WAIT: the source rectangle stretched onto the destination rectangle.
bool StretchBlit(SurfaceHandle destination, const Rect& destinationRect, SurfaceHandle source,
                 const Rect& sourceRect);
// BltFast with DDBLTFAST_WAIT: the source rectangle copied to (x, y); with the source colour
// key, source pixels of index 0 leave the destination as it was.
bool FastBlit(SurfaceHandle destination, int x, int y, SurfaceHandle source, const Rect& sourceRect,
              bool sourceColourKey);
// Blt with DDBLT_COLORFILL and DDBLT_WAIT over the whole surface.
bool FillSurface(SurfaceHandle surface, uint8_t colourIndex);
// IsLost and Restore (only the primary surface can be lost).
bool IsSurfaceLost(SurfaceHandle surface);
bool RestoreSurface(SurfaceHandle surface);

// CreatePalette with DDPCAPS_8BIT | DDPCAPS_ALLOW256, SetPalette, SetEntries.
PaletteHandle CreatePalette(DisplayHandle display, const PaletteEntry entries[256]);
bool AttachPalette(SurfaceHandle primary, PaletteHandle palette);
bool SetPaletteEntries(PaletteHandle palette, int first, int count, const PaletteEntry* entries);
void ReleasePalette(PaletteHandle palette);

// Text on a surface (GetDC / ReleaseDC): the default font, sized for bands of 19 to 23
// pixels, CJK included, drawn transparently without anti-aliasing in one palette index.
// Texts are UTF-8.
TextContext GetSurfaceTextContext(SurfaceHandle surface);
void ReleaseSurfaceTextContext(SurfaceHandle surface, TextContext context);
void SetTextColourIndex(TextContext context, uint8_t paletteIndex);
bool GetTextExtent(TextContext context, const std::string& text, int* width, int* height);
bool DrawText(TextContext context, int x, int y, const std::string& text);

// ---------------------------------------------------------------------------------------
// Input: the keyboard and the mouse, read as immediate state.

struct PlatformInput;
struct PlatformInputDevice;
using InputHandle = PlatformInput*;
using InputDeviceHandle = PlatformInputDevice*;

enum class InputDeviceKind { Keyboard, Mouse };

InputHandle CreateInput();  // DirectInputCreateEx
InputDeviceHandle CreateInputDevice(InputHandle input, InputDeviceKind kind);
bool SetStandardDataFormat(InputDeviceHandle device);  // c_dfDIKeyboard / c_dfDIMouse
bool SetNonExclusiveForeground(InputDeviceHandle device, WindowHandle window);
bool SetInputBufferSize(InputDeviceHandle device, uint32_t entries);
bool DisableEventNotification(InputDeviceHandle device);
bool AcquireDevice(InputDeviceHandle device);
bool UnacquireDevice(InputDeviceHandle device);
// Keyboard: 256 bytes, byte k for DirectInput key code k, bit 7 set while down.
// Mouse: 16 bytes, x and y and wheel motion as signed 32-bit little-endian counts since the
// last read, then four button bytes, bit 7 set while down (the first is the left button).
bool GetDeviceState(InputDeviceHandle device, void* state, uint32_t size);
void ReleaseInputDevice(InputDeviceHandle device);
void ReleaseInput(InputHandle input);

// ---------------------------------------------------------------------------------------
// Sound: a primary buffer of the output format and secondary buffers, one of them looping.

struct PlatformSound;
struct PlatformSoundBuffer;
using SoundHandle = PlatformSound*;
using SoundBufferHandle = PlatformSoundBuffer*;

struct WaveFormat {  // WAVEFORMATEX
  uint16_t formatTag = 1;
  uint16_t channels = 1;
  uint32_t samplesPerSecond = 44100;
  uint32_t bytesPerSecond = 88200;
  uint16_t blockAlign = 2;
  uint16_t bitsPerSample = 16;
  uint16_t extraSize = 0;
};

SoundHandle CreateSound();  // DirectSoundCreate on the default device; null: no device
bool SetPriorityLevel(SoundHandle sound, WindowHandle window);
SoundBufferHandle CreatePrimaryBuffer(SoundHandle sound);
bool SetBufferFormat(SoundBufferHandle primary, const WaveFormat& format);
// A secondary buffer (static, frequency and volume control, play cursor v2), all silent.
SoundBufferHandle CreateSecondaryBuffer(SoundHandle sound, uint32_t bytes,
                                        const WaveFormat& format);
// Lock `bytes` at `offset`: one or two regions (the second when the range wraps).
bool LockBuffer(SoundBufferHandle buffer, uint32_t offset, uint32_t bytes, void** first,
                uint32_t* firstBytes, void** second, uint32_t* secondBytes);
bool UnlockBuffer(SoundBufferHandle buffer, void* first, uint32_t firstBytes, void* second,
                  uint32_t secondBytes);
bool PlayBuffer(SoundBufferHandle buffer, bool looping);
bool StopBuffer(SoundBufferHandle buffer);
bool SetBufferPosition(SoundBufferHandle buffer, uint32_t offset);
bool GetPlayCursor(SoundBufferHandle buffer, uint32_t* playCursor);
bool IsBufferPlaying(SoundBufferHandle buffer, bool* playing);                // GetStatus
bool SetBufferVolume(SoundBufferHandle buffer, int32_t hundredthsOfDecibel);  // 0 = full
void ReleaseSoundBuffer(SoundBufferHandle buffer);
void ReleaseSound(SoundHandle sound);

// ---------------------------------------------------------------------------------------
// The operations above that can return false or null, by name: the headless host (and every
// host built on the host model) makes each of them fail on request.

enum class PlatformCall {
  CreateMachineThread,
  CreateMainWindow,
  DestroyWindow,
  SetWindowText,
  GetWindowRect,
  SetWindowPosition,
  PostMessage,
  CreateDialog,
  SetDialogItemText,
  CreateDisplay,
  SetExclusiveFullScreen,
  SetDisplayMode,
  RestoreDisplayMode,
  CreatePrimarySurface,
  CreateClientSurface,
  CreateSurface,
  LockSurface,
  UnlockSurface,
  StretchBlit,
  FastBlit,
  FillSurface,
  RestoreSurface,
  CreatePalette,
  AttachPalette,
  SetPaletteEntries,
  GetSurfaceTextContext,
  GetTextExtent,
  DrawText,
  CreateInput,
  CreateInputDevice,
  SetStandardDataFormat,
  SetNonExclusiveForeground,
  SetInputBufferSize,
  DisableEventNotification,
  AcquireDevice,
  UnacquireDevice,
  GetDeviceState,
  CreateSound,
  SetPriorityLevel,
  CreatePrimaryBuffer,
  SetBufferFormat,
  CreateSecondaryBuffer,
  LockBuffer,
  UnlockBuffer,
  PlayBuffer,
  StopBuffer,
  SetBufferPosition,
  GetPlayCursor,
  IsBufferPlaying,
  SetBufferVolume,
  Count
};
