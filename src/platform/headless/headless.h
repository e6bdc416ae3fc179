// The headless host: every operation of platform.h in memory and deterministic, for the tests
// and for `kova-tool run`. Beside platform.h it offers this control interface: set the
// inputs (clock, command line, language, screen, keys, mouse, dialog scripts, failures), read
// what the system did (message boxes, dialogs, windows, screen, palette, texts, sound) and
// hook into the frame cycle.
//
// State is process-wide; HeadlessReset() restores all of it, so one test process can run
// many start-ups. The control calls belong to the test's main thread unless a comment says
// otherwise; the hooks run on the thread that makes the hooked call (the machine thread).
//
// Beyond the failures it is told to inject, the host refuses what the real devices refuse:
// SetDisplayMode before SetExclusiveFullScreen; a second primary surface per display; sound
// buffers before SetPriorityLevel; GetDeviceState before the data format is set and the
// device acquired; changing the format or buffer size while acquired; use of a destroyed
// window. The cooperative-level calls take the main window or null (a subsystem tested on
// its own has no window), never a destroyed window or a dialog.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

// Restores every piece of state to its start value: clock 0 with step 1 ms, command line
// "kova.exe", language 1033, screen 1024 x 768, no windows, no message boxes, no dialogs, no
// scripts, no failures, no hooks, empty capture, every display mode accepted, sound device
// present. Joins the threads started through CreateMachineThread (they must be ending) and
// frees every handle still alive (handles from before the reset must not be used again).
void HeadlessReset();

// ---------------------------------------------------------------------------------------
// Virtual clock. TickCount() returns the clock and then advances it by the step, so a busy
// loop polling it always ends and the run loop (one call per turn) sees one step per turn.
// Advancing moves the sound play cursors and the capture along; setting does not (a jump,
// e.g. to test the 32-bit wrap). Safe from any thread.

void HeadlessSetTickStep(uint32_t milliseconds);  // default 1; 0 freezes TickCount
void HeadlessSetClock(uint32_t milliseconds);
void HeadlessAdvanceClock(uint32_t milliseconds);
uint32_t HeadlessClock();  // the clock, without advancing it

// ---------------------------------------------------------------------------------------
// Kernel settings and records.

void HeadlessSetCommandLine(const std::string& commandLine);  // as CommandLine() returns it
void HeadlessSetDefaultLanguage(uint16_t languageId);
void HeadlessSetScreenSize(int width, int height);

struct HeadlessPriorityRecord {
  bool process = false;  // true: SetProcessPriorityHigh; false: SetCurrentThreadPriority
  ThreadPriority priority = ThreadPriority::Normal;  // of the thread (process: unused)
  bool mainThread = false;  // called on the thread that last called HeadlessReset
};
std::vector<HeadlessPriorityRecord> HeadlessPriorityRecords();  // in call order

// ShowSystemCursor keeps Win32's display counter: starts at 0, the pointer shows while >= 0.
bool HeadlessSystemCursorVisible();
std::vector<bool> HeadlessCursorCalls();  // the `show` argument of each call, in order

// Threads started by CreateMachineThread (real std::threads).
int HeadlessThreadsStarted();
int HeadlessThreadsRunning();  // safe from any thread
void HeadlessJoinThreads();    // waits for every started thread to end

// ---------------------------------------------------------------------------------------
// Windows and messages. One message queue, thread-safe. GetMessage returns the queued
// messages in order, then scripted dialog commands, then the Quit of PostQuitMessage; it
// waits while there is nothing. If nothing can ever arrive (no machine thread running, no
// dialog, no quit, nothing posted within 5 s of real time) it gives up: returns false with
// wParam 0xFFFF'FFFF'FFFF'FFFF and HeadlessMessageLoopStalled() true, so a broken test ends.
// DispatchMessage and SendMessage call the window procedure, or a dialog's procedure;
// UpdateWindow sends Paint; DestroyWindow sends Destroy to the owned dialogs, then to the
// window. A destroyed window's handle stays distinct until the reset: posting to it fails,
// sending to it returns 0. IsDialogMessage takes the messages addressed to the dialog; a
// KeyDown of Enter (0x0D) among them presses OK.

struct HeadlessWindowInfo {
  bool exists = false;  // false for a null or unknown handle
  bool alive = false;   // not yet destroyed
  bool isDialog = false;
  std::string className;  // empty for a dialog
  std::string title;      // the caption
  Rect rect;
  bool shown = false;  // ShowWindow called
  int paints = 0;      // UpdateWindow calls
};
HeadlessWindowInfo HeadlessGetWindowInfo(WindowHandle window);
WindowHandle HeadlessMainWindow();  // the last main window created while alive, else null

// Every message posted so far (PostMessage, PostQuitMessage as Quit), in order, also those
// already taken; safe from any thread.
std::vector<Message> HeadlessPostedMessages();
size_t HeadlessQueuedMessageCount();
bool HeadlessMessageLoopStalled();

// Posts ActivateApp with wParam 0 to the main window: the application losing activation.
// Safe from any thread (a hook may call it).
void HeadlessDeactivate();

// The other top-level windows, listed before the main windows that this process creates
// (each added with its class and current title while alive).
void HeadlessSetTopLevelWindows(const std::vector<TopLevelWindow>& windows);

// ---------------------------------------------------------------------------------------
// Dialogs. A dialog's window is its client area in pixels of the System font's dialog
// units (4 x 8 units per 8 x 16 pixel character cell: 2 pixels a unit both ways) plus a
// 3-pixel frame and an 18-pixel caption bar. It starts at (0, 0) with an empty caption.

struct HeadlessControlRecord {
  uint32_t id = 0;
  ControlKind kind = ControlKind::StaticCentred;
  std::string text;                  // the current text
  std::vector<std::string> history;  // every text it has had, the template's first
};
struct HeadlessDialogRecord {
  WindowHandle handle = nullptr;
  uint32_t resourceId = 0;
  WindowHandle parent = nullptr;
  std::string caption;
  std::vector<HeadlessControlRecord> controls;  // in template order
  bool alive = false;
  bool shown = false;
  int paints = 0;
  Rect rect;
  std::vector<uint32_t> commandsDelivered;  // identifiers of the scripted commands delivered
};
std::vector<HeadlessDialogRecord> HeadlessDialogs();  // every dialog created, in order
// The text of a control of the latest dialog with that resource id ("" if none).
std::string HeadlessDialogItemText(uint32_t resourceId, uint32_t controlId);

// While a dialog is open, each PeekMessage/GetMessage that finds the queue empty delivers a
// Command message to the oldest open dialog, as if a button had been clicked: the next
// identifier of the script for its resource id, or kIdOk once that script is used up or
// when there is none. A new script for the same resource replaces the old one.
void HeadlessScriptDialog(uint32_t resourceId, std::vector<uint32_t> commandIds);

// ---------------------------------------------------------------------------------------
// Message boxes: recorded in order; each returns at once, as if OK had been pressed.

struct HeadlessMessageBox {
  std::string caption;
  std::string text;
};
std::vector<HeadlessMessageBox> HeadlessMessageBoxes();

// ---------------------------------------------------------------------------------------
// Display. Every mode is accepted unless refused here. Surfaces made by CreateSurface have
// a pitch larger than their width (rounded up to 16, plus 16), so a caller that ignores the
// pitch is caught. Blits clip to the destination surface (the mapping is that of the
// unclipped rectangle); a source rectangle outside the source fails. StretchBlit is
// nearest-neighbour: destination column dx of a w-wide rectangle takes source column
// srcLeft + floor(dx * srcWidth / w), rows likewise (240 -> 384 rows repeats rows
// 0,0,1,1,2,3,3,4 per 8). A surface that is locked, or has a text context out, refuses
// blits, fills and locks. A lost primary surface refuses them too; RestoreSurface clears
// its pixels to 0 (the content is lost).

void HeadlessSetDisplayModeAccepted(int width, int height, int bitsPerPixel, bool accepted);

struct HeadlessModeAttempt {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  bool accepted = false;
};
struct HeadlessDisplayInfo {
  bool exists = false;  // a display object is alive
  bool exclusive = false;
  WindowHandle cooperativeWindow = nullptr;
  bool modeSet = false;  // SetDisplayMode succeeded and RestoreDisplayMode has not followed
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  int restoreCount = 0;                           // RestoreDisplayMode calls that succeeded
  std::vector<HeadlessModeAttempt> modeAttempts;  // every SetDisplayMode call, in order
};
// Of the display created last; after its release, its last state with exists false.
HeadlessDisplayInfo HeadlessDisplay();

// The primary surface becomes lost: IsSurfaceLost is true until RestoreSurface.
void HeadlessLosePrimarySurface();

struct HeadlessImage {
  int width = 0;
  int height = 0;
  int bytesPerPixel = 1;        // 1: palette indices, 3: red, green, blue
  std::vector<uint8_t> pixels;  // row by row, no padding
};
HeadlessImage HeadlessPrimaryIndices();  // empty (0 x 0) without a primary surface
HeadlessImage HeadlessPrimaryRgb();      // through the primary's palette (black without one)
HeadlessImage HeadlessSurfaceIndices(SurfaceHandle surface);  // any live surface
// An 8-bit RGB PNG of HeadlessPrimaryRgb(); false without a primary surface or the file.
// Not in the Windows build (no libpng there).
bool HeadlessSavePrimaryPng(const std::string& path);
std::array<PaletteEntry, 256> HeadlessPaletteEntries(PaletteHandle palette);
std::array<PaletteEntry, 256> HeadlessPrimaryPalette();  // all zero without one
int HeadlessPaletteUpdates();                            // successful SetPaletteEntries calls
int HeadlessPresentCount();  // StretchBlit calls onto the primary surface

// ---------------------------------------------------------------------------------------
// Text: the model's bitmap font. ASCII 0x20-0x7E are 8 x 16 cells (5 x 8 designs drawn two
// pixels high); every other code point, and every byte that is not valid UTF-8, is a
// 16 x 16 hollow box. Text height 16. Every DrawText call is recorded.

constexpr int kHeadlessTextHeight = 16;
constexpr int kHeadlessNarrowAdvance = 8;
constexpr int kHeadlessWideAdvance = 16;

struct HeadlessTextRecord {
  SurfaceHandle surface = nullptr;
  std::string text;
  int x = 0;
  int y = 0;
  uint8_t colourIndex = 0;
  int width = 0;  // the extent GetTextExtent gives
  int height = 0;
};
std::vector<HeadlessTextRecord> HeadlessTextRecords();  // in call order

// ---------------------------------------------------------------------------------------
// Input. The keyboard state is what the next keyboard read returns; mouse motion accumulates
// until the next mouse read, which takes it; buttons are state.

void HeadlessSetKeyboardState(const std::array<uint8_t, 256>& state);
void HeadlessSetKey(uint8_t directInputCode, bool down);  // bit 7 of that byte
void HeadlessAddMouseMotion(int32_t dx, int32_t dy, int32_t wheel = 0);
void HeadlessSetMouseButton(int button, bool down);  // 0 to 3, 0 the left button

struct HeadlessInputDeviceInfo {
  bool exists = false;
  bool dataFormatSet = false;
  WindowHandle cooperativeWindow = nullptr;
  uint32_t bufferSize = 0;
  bool notificationDisabled = false;
  bool acquired = false;
  int acquireCalls = 0;
  int reads = 0;  // GetDeviceState calls, failed ones included
};
// Of the live device of that kind created last, else the last released one (exists false).
HeadlessInputDeviceInfo HeadlessInputDevice(InputDeviceKind kind);

// Hooks, called on the calling thread with the 1-based number of the call: just before each
// keyboard GetDeviceState (apply "at frame N" inputs there) and just after each StretchBlit
// onto the primary surface (take the screenshot of frame N there). Null removes a hook.
using HeadlessHook = std::function<void(uint64_t number)>;
void HeadlessSetKeyboardReadHook(HeadlessHook hook);
void HeadlessSetPresentHook(HeadlessHook hook);

// ---------------------------------------------------------------------------------------
// Sound. A playing secondary buffer's play cursor moves with the advancing clock at its
// format's rate (88,200 bytes a second for the output format: 44.1 samples a millisecond,
// exact over time), wrapping in a looping buffer and stopping at the end of a buffer played
// once (its position then 0). The capture is what a listener hears from the moment of the
// reset: for every sample period the clock advances, the sum of the 16-bit mono samples
// that the play cursors pass in every playing buffer (scaled by its volume, 10^(v / 2000)),
// clipped to 16 bits; silence while nothing plays. It holds at most 10 minutes (26,460,000
// samples). Releasing the sound object silences its buffers; their handles stay valid until
// released.

void HeadlessSetSoundDevicePresent(bool present);  // false: CreateSound returns null

struct HeadlessSoundBufferInfo {
  bool exists = false;
  bool primary = false;
  uint32_t bytes = 0;
  WaveFormat format;
  bool playing = false;
  bool looping = false;
  uint32_t position = 0;  // the play cursor in bytes
  int32_t volume = 0;
  int playCalls = 0;
  int stopCalls = 0;
  std::vector<uint8_t> content;  // the buffer's bytes
};
struct HeadlessSoundInfo {
  bool exists = false;            // a sound object is alive
  bool priorityLevelSet = false;  // SetPriorityLevel succeeded (needed to create buffers)
  WindowHandle priorityWindow = nullptr;
  bool primaryFormatSet = false;
  WaveFormat primaryFormat;
  std::vector<SoundBufferHandle> secondaryBuffers;  // alive ones, in creation order
};
// Of the sound object created last; after its release, its last state with exists false.
HeadlessSoundInfo HeadlessSound();
HeadlessSoundBufferInfo HeadlessSoundBuffer(SoundBufferHandle buffer);  // exists false: gone

// Read the buffers and the capture while no machine thread writes the buffers (before it
// starts or after it has ended).
std::vector<int16_t> HeadlessCapturedSamples();
bool HeadlessSaveWav(const std::string& path);  // 16-bit mono 44,100 Hz PCM WAV

// With a sink, the capture is not kept: each stretch of samples goes to the sink as the clock
// advances over it (on the advancing thread, with the clock's lock held), without the
// 10-minute limit. Null (the reset's default) keeps the capture in memory again.
using HeadlessCaptureSink = std::function<void(const int16_t* samples, size_t count)>;
void HeadlessSetCaptureSink(HeadlessCaptureSink sink);

// ---------------------------------------------------------------------------------------
// WAV files of 16-bit mono 44,100 Hz PCM, written as the samples come, the sizes in the
// header once the file is closed: HeadlessSaveWav writes the capture with it, kova-tool run
// the sound of its session.

struct WavWriter {
  std::FILE* file = nullptr;
  uint64_t dataBytes = 0;
  bool failed = false;  // a write failed, or the data outgrew what the RIFF sizes can say
};
bool OpenWavFile(WavWriter* wav, const std::string& path);
void AppendWavSamples(WavWriter* wav, const int16_t* samples, size_t count);
// Writes the header's sizes and closes the file: true when everything was written.
bool CloseWavFile(WavWriter* wav);

// ---------------------------------------------------------------------------------------
// Machine snapshots: the host's part of what decides how a run goes on. Read and set on the
// machine thread between processor steps, or while no machine thread runs.

struct HeadlessRunState {
  uint32_t clock = 0;
  uint32_t tickStep = 1;
  uint64_t soundMilliseconds = 0;  // the clock's advances since the reset
  uint64_t keyboardReads = 0;      // the numbers the hooks were last called with
  uint64_t presents = 0;
  std::array<uint8_t, 256> keys{};  // what the next keyboard read returns
  int64_t motionX = 0;              // mouse motion not yet read
  int64_t motionY = 0;
  int64_t motionWheel = 0;
  std::array<uint8_t, 4> buttons{};
};
HeadlessRunState HeadlessGetRunState();
void HeadlessSetRunState(const HeadlessRunState& state);

// A secondary buffer's content and play state.
struct HeadlessBufferState {
  bool playing = false;
  bool looping = false;
  uint32_t position = 0;  // the play cursor in bytes
  int32_t volume = 0;
  std::vector<uint8_t> data;
};
// False for a handle that is not a live secondary buffer; setting also refuses a state whose
// data is not the buffer's size or whose position is not a sample frame inside it.
bool HeadlessGetBufferState(SoundBufferHandle buffer, HeadlessBufferState* state);
bool HeadlessSetBufferState(SoundBufferHandle buffer, const HeadlessBufferState& state);

// ---------------------------------------------------------------------------------------
// Failure injection: every call of platform.h that can return false or null.

using HeadlessCall = PlatformCall;

constexpr uint32_t kHeadlessEveryCall = 0;

// Makes the `occurrence`-th call of that operation since the reset (1-based) fail, once;
// kHeadlessEveryCall makes every call from now on fail. A failing call changes nothing and
// returns false or null. Safe from any thread.
void HeadlessFailCall(HeadlessCall call, uint32_t occurrence);
void HeadlessStopFailing(HeadlessCall call);    // drops the plans for that operation
uint32_t HeadlessCallCount(HeadlessCall call);  // calls made since the reset

// Live handles per kind, for checking that a shutdown released everything.
struct HeadlessLiveHandles {
  int displays = 0;
  int surfaces = 0;
  int palettes = 0;
  int textContexts = 0;
  int inputs = 0;
  int inputDevices = 0;
  int sounds = 0;
  int soundBuffers = 0;
};
HeadlessLiveHandles HeadlessLiveHandleCounts();
