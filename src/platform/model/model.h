// The host model: what platform.h means, written once for the hosts that have no Win32 of
// their own (the SDL desktop, the browser, the headless host). It keeps the record behind
// every handle and checks it (a null or stale handle fails, it never crashes), the windows
// and the message queue, the dialogs' controls, the surfaces with their locks, loss, restore
// and palettes, the input devices' states and data, the sound buffers with their cursors and
// wrap-around locks, the command line, the bitmap font and failure injection.
//
// A host adapter links the model and supplies the Host... functions at the end of this
// header, plus the platform.h operations that are wholly its own: TickCount, the priorities,
// SystemDefaultLanguage, CreateMachineThread, ScreenWidth and ScreenHeight,
// ShowErrorMessageBox and ListTopLevelWindows. Win32 is the model on Windows: platform/win32
// maps onto the real calls and does not link this.
//
// Threads, as platform.h says: windows, dialogs and messages belong to the main thread,
// PostMessage may come from any thread; once the machine thread runs it alone uses the
// display, input and sound objects. The host feeds input from its own event thread through
// atomics, and its sound device mixes the buffers on its own thread without locks; only
// creating and releasing buffers holds the device's lock (HostLockSound).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/handle_table.h"
#include "platform/platform.h"
#include "platform/surfaces/surfaces.h"

// ---------------------------------------------------------------------------------------
// Windows, dialogs and the message queue.

constexpr size_t kMaxWindows = 128;  // windows since the reset; a handle is never reused
// Dialog geometry: the System font's dialog units are 2 pixels both ways (4 x 8 units for
// its 8 x 16 cell); a 3-pixel modal frame and an 18-pixel caption bar surround the client.
constexpr int kPixelsPerDialogUnit = 2;
constexpr int kDialogFrame = 3;
constexpr int kDialogCaption = 18;

struct DialogControlState {
  DialogControl control;  // id, kind and the current text
  Rect rect;              // pixels in the client area
};

struct PlatformWindow {
  std::atomic<bool> alive{false};  // read by PostMessage on any thread
  bool destroying = false;         // DestroyWindow has begun
  bool isDialog = false;
  std::string className;  // empty for a dialog
  std::string title;
  Rect rect;  // screen pixels: the whole window, frame included
  bool shown = false;
  int paints = 0;                       // UpdateWindow calls
  WindowProcedure procedure = nullptr;  // main window
  // Dialog only: the procedure, the owner, the template's resource id and the controls;
  // the control with the keyboard focus and the push button held down by the pointer.
  DialogProcedure dialogProcedure = nullptr;
  WindowHandle parent = nullptr;
  uint32_t resourceId = 0;
  std::vector<DialogControlState> controls;
  int focused = -1;
  int pressed = -1;
  bool pressedInside = false;
};

struct MessageQueue {
  std::mutex mutex;            // guards `posted`, the quit and the hosts' posting records
  std::deque<Message> posted;  // PostMessage, from any thread
  bool quitPosted = false;
  int exitCode = 0;
  std::deque<Message> input;  // made by the host from its events, main thread only
};

// ---------------------------------------------------------------------------------------
// Display.

constexpr size_t kMaxDisplays = 4;
constexpr size_t kMaxSurfaces = 64;
constexpr size_t kMaxPalettes = 16;
constexpr size_t kMaxTextContexts = 16;

struct DisplayModeAttempt {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  bool accepted = false;
};

struct DisplayState {
  bool exclusive = false;
  WindowHandle window = nullptr;  // of the exclusive cooperative level
  bool modeSet = false;           // SetDisplayMode succeeded, RestoreDisplayMode not since
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  int restoreCount = 0;
  std::vector<DisplayModeAttempt> modeAttempts;  // every SetDisplayMode, in order
  PlatformSurface* primary = nullptr;
};

struct PlatformDisplay {
  std::atomic<bool> inUse{false};
  DisplayState state;
};

struct PlatformSurface {
  std::atomic<bool> inUse{false};
  PlatformDisplay* display = nullptr;  // null once the display is released
  bool primary = false;
  SurfacePixels image;
  bool locked = false;
  std::atomic<bool> lost{false};  // may be set by the host's thread, read by the drawing one
  PlatformTextContext* text = nullptr;
  PlatformPalette* palette = nullptr;
};

struct PlatformPalette {
  std::atomic<bool> inUse{false};
  SurfacePalette entries{};
};

struct PlatformTextContext {
  std::atomic<bool> inUse{false};
  PlatformSurface* surface = nullptr;
  uint8_t colourIndex = 0;
};

// ---------------------------------------------------------------------------------------
// Input. The keyboard and mouse state is written by the host's event handling (through the
// Feed... calls below) and read by GetDeviceState, all through atomics.

constexpr size_t kMaxInputs = 4;
constexpr size_t kMaxInputDevices = 8;
constexpr uint32_t kKeyboardStateBytes = 256;
constexpr uint32_t kMouseStateBytes = 16;
constexpr uint8_t kKeyDown = 0x80;

struct PlatformInput {
  std::atomic<bool> inUse{false};
};

struct InputDeviceState {
  InputDeviceKind kind = InputDeviceKind::Keyboard;
  bool dataFormatSet = false;
  bool foregroundLevel = false;  // SetNonExclusiveForeground succeeded
  WindowHandle window = nullptr;
  uint32_t bufferSize = 0;
  bool notificationDisabled = false;
  bool acquired = false;
  int acquireCalls = 0;
  int reads = 0;  // GetDeviceState calls, failed ones included
};

struct PlatformInputDevice {
  std::atomic<bool> inUse{false};
  InputDeviceState state;
};

struct InputState {
  std::array<std::atomic<uint8_t>, 256> keys{};  // DirectInput key codes, bit 7 down
  std::atomic<int64_t> motionX{0};               // mouse motion not yet read
  std::atomic<int64_t> motionY{0};
  std::atomic<int64_t> wheel{0};
  std::array<std::atomic<uint8_t>, 4> buttons{};
  std::atomic<bool> foreground{true};  // the application is active
  std::atomic<bool> mouseHeld{false};  // an acquired mouse has been read since it was acquired
  std::atomic<uint64_t> keyboardReads{0};
};

// ---------------------------------------------------------------------------------------
// Sound. The model's device plays the output format: PCM, 16-bit mono, 44,100 Hz; the
// primary buffer and the secondary buffers take that format only.

constexpr size_t kMaxSounds = 4;
constexpr size_t kMaxSoundBuffers = 16;
constexpr WaveFormat kDeviceFormat{};
constexpr uint32_t kDeviceRate = 44100;
constexpr int32_t kSilentVolume = -10000;  // DSBVOLUME_MIN, hundredths of a decibel
constexpr int32_t kUnityGain = 1 << 15;    // Q15

struct SoundState {
  bool priorityLevelSet = false;  // SetPriorityLevel succeeded (buffers need it)
  WindowHandle priorityWindow = nullptr;
  PlatformSoundBuffer* primary = nullptr;
  bool primaryFormatSet = false;
};

struct PlatformSound {
  std::atomic<bool> inUse{false};
  SoundState state;
};

struct PlatformSoundBuffer {
  std::atomic<bool> inUse{false};
  std::atomic<PlatformSound*> sound{nullptr};  // null once the sound object is released
  bool primary = false;
  uint32_t bytes = 0;
  std::unique_ptr<uint8_t[]> data;
  std::atomic<uint32_t> playCursor{0};  // bytes, a whole sample
  std::atomic<bool> playing{false};
  std::atomic<bool> looping{false};
  std::atomic<int32_t> volume{0};
  std::atomic<int32_t> gain{kUnityGain};
  std::atomic<uint32_t> writes{0};  // raised by every UnlockBuffer
  int locks = 0;                    // regions handed out and not yet unlocked
  int playCalls = 0;
  int stopCalls = 0;
};

// Mixes the sound object's playing secondary buffers into `mix` (count samples added, when
// `mix` is not null; buffers played once only `withPlayedOnce`, for a device that plays those
// itself) and moves their play cursors on by `count` samples: a looping buffer wraps, a
// buffer played once stops at its end with its cursor back at 0. The host's device calls
// this; it allocates nothing and takes no lock.
void MixSoundBuffers(SoundHandle sound, int32_t* mix, uint32_t count, bool withPlayedOnce = true);
// The mix limited to 16 bits.
void ClipMix(const int32_t* mix, int16_t* out, uint32_t count);
// Sets a buffer's volume (hundredths of a decibel, -10,000 to 0) and so its gain.
void StoreBufferVolume(SoundBufferHandle buffer, int32_t hundredthsOfDecibel);

// ---------------------------------------------------------------------------------------
// Failure injection: every call of platform.h that can return false or null (PlatformCall)
// fails on request, once or from now on, on every host built on the model.

constexpr uint32_t kEveryCall = 0;
constexpr size_t kPlannedFailures = 8;  // occurrences planned at once per operation

struct FailurePlans {
  std::array<std::atomic<uint32_t>, static_cast<size_t>(PlatformCall::Count)> counts{};
  std::array<std::atomic<bool>, static_cast<size_t>(PlatformCall::Count)> always{};
  // Per operation, the occurrences still to fail (0: none).
  std::array<std::array<std::atomic<uint32_t>, kPlannedFailures>,
             static_cast<size_t>(PlatformCall::Count)>
      occurrences{};
};

// Makes the `occurrence`-th call of that operation since the reset (1-based) fail once;
// kEveryCall makes every call from now on fail. False when no more can be planned. A failing
// call changes nothing and returns false or null. Safe from any thread.
bool FailPlatformCall(PlatformCall call, uint32_t occurrence);
void StopFailingPlatformCall(PlatformCall call);
uint32_t PlatformCallCount(PlatformCall call);  // calls made since the reset
// Counts a call and says whether it is to fail.
bool InjectedFailure(PlatformCall call);

// ---------------------------------------------------------------------------------------
// The whole model.

struct HostModel {
  // Windows, in creation order; records [0, windowCount) have been handed out.
  std::array<PlatformWindow, kMaxWindows> windows;
  std::atomic<size_t> windowCount{0};
  std::vector<WindowClass> classes;
  std::atomic<PlatformWindow*> mainWindow{nullptr};  // the latest main window while alive
  MessageQueue queue;
  int cursorCounter = 0;  // ShowCursor's display counter: the pointer shows while >= 0

  HandleTable<PlatformDisplay, kMaxDisplays> displays;
  HandleTable<PlatformSurface, kMaxSurfaces> surfaces;
  HandleTable<PlatformPalette, kMaxPalettes> palettes;
  HandleTable<PlatformTextContext, kMaxTextContexts> textContexts;
  uint64_t presents = 0;   // StretchBlit calls onto a primary surface
  int paletteUpdates = 0;  // successful SetPaletteEntries calls

  HandleTable<PlatformInput, kMaxInputs> inputs;
  HandleTable<PlatformInputDevice, kMaxInputDevices> inputDevices;
  InputState input;

  HandleTable<PlatformSound, kMaxSounds> sounds;
  HandleTable<PlatformSoundBuffer, kMaxSoundBuffers> soundBuffers;

  std::string commandLine;
  bool commandLineSet = false;
  FailurePlans failures;

  // The state the last released display and sound object and the last released input device
  // of each kind ended in, for a host's records.
  DisplayState releasedDisplay;
  SoundState releasedSound;
  std::array<InputDeviceState, 2> releasedDevices;
};
extern HostModel Model;

// Back to the start: no windows, classes or messages, no objects, no input, no failures, the
// command line unset, the pointer shown. Only while no other thread uses the platform.
void ResetModel();

// ---------------------------------------------------------------------------------------
// Operations for the hosts.

// A live window: handed out, not destroyed. Safe from any thread.
bool IsLiveWindow(WindowHandle window);
bool IsLiveDialog(WindowHandle window);
// A window for a cooperative level: the live main window, or none at all (a subsystem tested
// on its own has no window); a destroyed window or a dialog is refused.
bool AcceptableWindow(WindowHandle window);
// The position of a window in creation order, for a host's records beside the model's.
size_t WindowIndex(WindowHandle window);
// Queues a message made from the host's events (main thread), after those already queued.
void QueueInputMessage(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam);
// The push button of a dialog at a point of its window (pixels from its top-left), or -1.
int DialogButtonAt(WindowHandle dialog, int x, int y);
// Moves the dialog's keyboard focus to the next (or previous) control that takes it.
void MoveDialogFocus(WindowHandle dialog, bool backwards);
// The live main windows with their classes and titles, in creation order.
std::vector<TopLevelWindow> MainWindowList();

// Every primary surface is lost, as a real display can take it away: IsSurfaceLost reports
// it until RestoreSurface.
void LosePrimarySurfaces();
// The primary surface created last that is still alive, else null.
SurfaceHandle LatestPrimarySurface();
// The palette attached to the surface (null for none or a stale handle).
const PaletteEntry* SurfacePaletteEntries(SurfaceHandle surface);

// The host's input events: a key by DirectInput code, pointer motion and wheel (WHEEL_DELTA
// units), buttons 0 to 3 (0 the left), and the application's activation: losing it releases
// every key and button and takes the acquisition of foreground devices.
void FeedKey(uint8_t directInputCode, bool down);
void FeedMouseMotion(int64_t dx, int64_t dy);
// The motion the next mouse read returns, whatever came before: a host that puts the
// pointer where a touch is.
void SetMouseMotion(int64_t dx, int64_t dy);
void FeedMouseWheel(int64_t delta);
void FeedMouseButton(int button, bool down);
void FeedForeground(bool active);
void ReleaseKeysAndButtons();  // the host lost the keyboard

// Joins a process's arguments into its command line: single spaces between them, the
// program path (the first) in double quotes when it holds a blank, a tab or a quote, each
// quote inside doubled, so that the name check reads the path back; a null argument is an
// empty one.
std::string JoinCommandLine(int argc, const char* const* argv);

// ---------------------------------------------------------------------------------------
// The bitmap font: the same text extents and pixels on every machine. Printable ASCII
// (0x20-0x7E) are 5 x 8 designs; every other code point, and every byte that is not
// well-formed UTF-8, is a hollow box. Two cell layouts:

struct BitmapFontCells {
  int narrowAdvance;  // an ASCII character's cell width
  int wideAdvance;    // any other character's cell width, its box one pixel inside the cell
  int height;
  int rowHeight;  // pixels per design row
  int left;       // the design's first column in its cell
};
// The System font's 8 x 16 cell, designs two pixels high at column 1 and 16 x 16 boxes (the
// width of a CJK character): the headless host's texts, the desktop's dialogs.
constexpr BitmapFontCells kSystemFontCells{8, 16, 16, 2, 1};
// 6 x 9 cells, boxes as wide as a letter: the frame's texts on a desktop without a font,
// which fit its help boxes.
constexpr BitmapFontCells kSmallFontCells{6, 6, 9, 1, 0};

int BitmapTextWidth(std::string_view text, const BitmapFontCells& cells);
// Draws the text at (x, y) in one index, clipped to the surface; returns its width.
int DrawBitmapText(SurfacePixels& surface, int x, int y, std::string_view text, uint8_t colourIndex,
                   const BitmapFontCells& cells);

// ---------------------------------------------------------------------------------------
// What each host supplies. All on the main thread unless a comment says otherwise.

// The command line when the entry point gave no arguments.
std::string HostProcessCommandLine();

// The host's side of a new main window or dialog (the model's record is filled in); false
// when the host cannot make it, and the creation fails.
bool HostCreateWindow(WindowHandle window, const WindowClass* windowClass);
void HostShowWindow(WindowHandle window);
// After UpdateWindow sent Paint; `handled`: a dialog procedure painted it itself.
void HostPaintWindow(WindowHandle window, bool handled);
// The title or the dialog's focus changed (control -1), or the text of a dialog's control.
void HostWindowChanged(WindowHandle window, int control);
// Before GetWindowRect reads window->rect, which the host may bring up to date.
void HostReadWindowRect(WindowHandle window);
void HostMoveWindow(WindowHandle window);
// After the window received Destroy and was marked destroyed.
void HostDestroyWindow(WindowHandle window);
void HostShowCursor(bool show);

// At the start of GetMessage and PeekMessage: the host turns its pending events into messages.
void HostPollEvents();
// Nothing is queued: the host may queue what it has for now (true when it queued anything).
bool HostDeliverEvents();
// Nothing is queued and no quit requested: GetMessage waits here for something to arrive,
// then looks again. False when nothing can ever arrive: GetMessage then ends with a Quit of
// exit code -1.
bool HostWaitForEvents();
// A message was posted or the quit requested, with the queue's mutex held; any thread.
void HostMessagePosted(const Message& message);

bool HostOpenDisplay();
bool HostDisplayModeAccepted(DisplayHandle display, int width, int height, int bitsPerPixel);
// A new primary surface; false when the host cannot show it, and the creation fails.
bool HostPrimaryCreated(SurfaceHandle primary);
void HostPrimaryReleased(SurfaceHandle primary);
// The primary surface's pixels or palette changed (drawing thread).
void HostScreenChanged(SurfaceHandle primary);
// After each StretchBlit onto a primary surface, done or failed, with its number (drawing
// thread).
void HostPresented(uint64_t number);
// Text with the host's font, on the context's surface in its colour index (drawing thread).
bool HostTextExtent(TextContext context, const std::string& text, int* width, int* height);
bool HostDrawText(TextContext context, int x, int y, const std::string& text);

// A mouse device was acquired or lost its acquisition (drawing thread).
void HostMouseAcquired(bool acquired);
// Just before each keyboard GetDeviceState, with its 1-based number (drawing thread).
void HostKeyboardRead(uint64_t number);

// The sound object's device: opened with the object (false: no device), closed with it.
bool HostOpenSound(SoundHandle sound);
void HostCloseSound(SoundHandle sound);
// Holds the device's mixing off while buffers are created or released.
void HostLockSound(SoundHandle sound, bool locked);
