// What platform.h promises, on every host: handles (a null or released one is refused, never
// followed), the message queue, dialogs, surfaces with their locks, keys, loss and restore,
// palettes, text, input devices' states and data, sound buffers with their cursors and
// wrap-around locks, and the command line. The suite is typed on the host it runs against;
// contract.h says where the hosts differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "contract.h"

namespace {

constexpr const char* kClassName = "KOVA-CONTRACT";
constexpr WaveFormat kOutputFormat{};  // PCM, 16-bit mono, 44,100 Hz
constexpr uint32_t kStreamBytes = 7056;
constexpr uint8_t kVkReturn = 0x0D;

// The Command identifiers the main window's procedure received, and Destroys, in order.
std::vector<uint64_t> Commands;
std::vector<WindowHandle> Destroyed;

int64_t MainProcedure(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t lParam) {
  if (kind == MessageKind::Command) {
    Commands.push_back(wParam & 0xFFFF);
    return 40 + static_cast<int64_t>(wParam & 0xFFFF);
  }
  if (kind == MessageKind::Destroy) Destroyed.push_back(window);
  return DefWindowProc(window, kind, wParam, lParam);
}

// What a dialog procedure received: InitDialog, Commands and Destroy.
struct DialogCall {
  WindowHandle dialog;
  MessageKind kind;
  uint64_t wParam;
};
std::vector<DialogCall> DialogCalls;

bool RecordingDialog(WindowHandle dialog, MessageKind kind, uint64_t wParam, int64_t) {
  if (kind == MessageKind::InitDialog || kind == MessageKind::Command ||
      kind == MessageKind::Destroy) {
    DialogCalls.push_back({dialog, kind, wParam & 0xFFFF});
  }
  return kind == MessageKind::InitDialog;
}

bool DialogReceived(MessageKind kind, uint64_t wParam) {
  return std::any_of(DialogCalls.begin(), DialogCalls.end(), [&](const DialogCall& call) {
    return call.kind == kind && call.wParam == wParam;
  });
}

void PumpMessages() {
  Message message;
  while (PeekMessage(&message)) {
    TranslateMessage(message);
    DispatchMessage(message);
  }
}

// Runs the message loop and lets the host's time pass until `condition` holds; false after
// five seconds of the host's clock.
bool WaitUntil(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (uint32_t start = TickCount();;) {
    if (condition()) return true;
    PumpMessages();
    if (TickCount() - start > 5000 || std::chrono::steady_clock::now() > deadline) {
      return condition();
    }
  }
}

template <typename Host>
class PlatformContract : public ::testing::Test {
 protected:
  void SetUp() override {
    Host::SetUp();
    Commands.clear();
    Destroyed.clear();
    DialogCalls.clear();
    RegisterWindowClass({kClassName, MainProcedure, {}, {}});
    window = CreateMainWindow(kClassName, "kova contract", 0, 0, ScreenWidth(), ScreenHeight());
    ASSERT_NE(window, nullptr);
    ShowWindow(window);
    UpdateWindow(window);
  }

  void TearDown() override {
    if (buffer != nullptr) ReleaseSoundBuffer(buffer);
    if (primaryBuffer != nullptr) ReleaseSoundBuffer(primaryBuffer);
    if (sound != nullptr) ReleaseSound(sound);
    for (SurfaceHandle surface : surfaces)
      ReleaseSurface(surface);
    if (display != nullptr) {
      RestoreDisplayMode(display);
      ReleaseDisplay(display);
    }
    if (device != nullptr) ReleaseInputDevice(device);
    if (input != nullptr) ReleaseInput(input);
    DestroyWindow(window);
    PumpMessages();
    Host::TearDown();
  }

  // The display in the game's mode, as the game sets it up.
  void OpenDisplay() {
    display = CreateDisplay();
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(SetExclusiveFullScreen(display, window));
    ASSERT_TRUE(SetDisplayMode(display, 640, 480, 8));
  }

  SurfaceHandle Keep(SurfaceHandle surface) {
    EXPECT_NE(surface, nullptr);
    if (surface != nullptr) surfaces.push_back(surface);
    return surface;
  }

  // The surface's pixels, row by row without padding, read through a lock.
  static std::vector<uint8_t> Pixels(SurfaceHandle surface, int width, int height) {
    uint8_t* pixels = nullptr;
    int pitch = 0;
    std::vector<uint8_t> out;
    if (!LockSurface(surface, &pixels, &pitch)) return out;
    for (int y = 0; y < height; ++y)
      out.insert(out.end(), pixels + y * pitch, pixels + y * pitch + width);
    UnlockSurface(surface);
    return out;
  }

  void OpenSound() {
    sound = CreateSound();
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(SetPriorityLevel(sound, window));
    primaryBuffer = CreatePrimaryBuffer(sound);
    ASSERT_NE(primaryBuffer, nullptr);
    ASSERT_TRUE(SetBufferFormat(primaryBuffer, kOutputFormat));
  }

  void OpenDevice(InputDeviceKind kind) {
    input = CreateInput();
    ASSERT_NE(input, nullptr);
    device = CreateInputDevice(input, kind);
    ASSERT_NE(device, nullptr);
  }

  WindowHandle window = nullptr;
  DisplayHandle display = nullptr;
  std::vector<SurfaceHandle> surfaces;
  InputHandle input = nullptr;
  InputDeviceHandle device = nullptr;
  SoundHandle sound = nullptr;
  SoundBufferHandle primaryBuffer = nullptr;
  SoundBufferHandle buffer = nullptr;
};

using Hosts = ::testing::Types<ContractHost>;
TYPED_TEST_SUITE(PlatformContract, Hosts);

// ---------------------------------------------------------------------------------------
// Handles.

// Every operation refuses a null handle, and none follows it.
TYPED_TEST(PlatformContract, NullHandlesFailWithoutACrash) {
  PaletteEntry entries[256] = {};
  uint8_t bytes[256] = {};
  uint8_t* pixels = nullptr;
  int pitch = 0;
  int width = 0;
  int height = 0;
  Rect rect;
  uint32_t count = 0;
  bool flag = false;
  void* region = nullptr;
  const std::vector<std::pair<const char*, std::function<bool()>>> calls = {
      {"DestroyWindow", [] { return DestroyWindow(nullptr); }},
      {"SetWindowText", [] { return SetWindowText(nullptr, "x"); }},
      {"GetWindowRect", [&] { return GetWindowRect(nullptr, &rect); }},
      {"SetWindowPosition", [] { return SetWindowPosition(nullptr, 1, 2); }},
      {"SetDialogItemText", [] { return SetDialogItemText(nullptr, 1000, "x"); }},
      {"IsDialogMessage",
       [] {
         return IsDialogMessage(nullptr, {nullptr, MessageKind::KeyDown, kVkReturn, 0});
       }},
      {"SetExclusiveFullScreen", [this] { return SetExclusiveFullScreen(nullptr, this->window); }},
      {"SetDisplayMode", [] { return SetDisplayMode(nullptr, 640, 480, 8); }},
      {"RestoreDisplayMode", [] { return RestoreDisplayMode(nullptr); }},
      {"CreatePrimarySurface", [] { return CreatePrimarySurface(nullptr) != nullptr; }},
      {"CreateClientSurface",
       [&] { return CreateClientSurface(nullptr, 16, 16, 16, bytes, false) != nullptr; }},
      {"CreateSurface", [] { return CreateSurface(nullptr, 16, 16, false) != nullptr; }},
      {"LockSurface", [&] { return LockSurface(nullptr, &pixels, &pitch); }},
      {"UnlockSurface", [] { return UnlockSurface(nullptr); }},
      {"StretchBlit",
       [] {
         return StretchBlit(nullptr, {0, 0, 2, 2}, nullptr, {0, 0, 1, 1});
       }},
      {"FastBlit",
       [] {
         return FastBlit(nullptr, 0, 0, nullptr, {0, 0, 1, 1}, false);
       }},
      {"FillSurface", [] { return FillSurface(nullptr, 1); }},
      {"IsSurfaceLost", [] { return IsSurfaceLost(nullptr); }},
      {"RestoreSurface", [] { return RestoreSurface(nullptr); }},
      {"CreatePalette", [&] { return CreatePalette(nullptr, entries) != nullptr; }},
      {"AttachPalette", [] { return AttachPalette(nullptr, nullptr); }},
      {"SetPaletteEntries", [&] { return SetPaletteEntries(nullptr, 0, 1, entries); }},
      {"GetSurfaceTextContext", [] { return GetSurfaceTextContext(nullptr) != nullptr; }},
      {"GetTextExtent", [&] { return GetTextExtent(nullptr, "x", &width, &height); }},
      {"DrawText", [] { return DrawText(nullptr, 0, 0, "x"); }},
      {"CreateInputDevice",
       [] { return CreateInputDevice(nullptr, InputDeviceKind::Keyboard) != nullptr; }},
      {"SetStandardDataFormat", [] { return SetStandardDataFormat(nullptr); }},
      {"SetNonExclusiveForeground",
       [this] { return SetNonExclusiveForeground(nullptr, this->window); }},
      {"SetInputBufferSize", [] { return SetInputBufferSize(nullptr, 16); }},
      {"DisableEventNotification", [] { return DisableEventNotification(nullptr); }},
      {"AcquireDevice", [] { return AcquireDevice(nullptr); }},
      {"UnacquireDevice", [] { return UnacquireDevice(nullptr); }},
      {"GetDeviceState", [&] { return GetDeviceState(nullptr, bytes, 256); }},
      {"SetPriorityLevel", [this] { return SetPriorityLevel(nullptr, this->window); }},
      {"CreatePrimaryBuffer", [] { return CreatePrimaryBuffer(nullptr) != nullptr; }},
      {"SetBufferFormat", [] { return SetBufferFormat(nullptr, kOutputFormat); }},
      {"CreateSecondaryBuffer",
       [] { return CreateSecondaryBuffer(nullptr, 882, kOutputFormat) != nullptr; }},
      {"LockBuffer", [&] { return LockBuffer(nullptr, 0, 2, &region, &count, &region, &count); }},
      {"UnlockBuffer", [&] { return UnlockBuffer(nullptr, bytes, 2, nullptr, 0); }},
      {"PlayBuffer", [] { return PlayBuffer(nullptr, true); }},
      {"StopBuffer", [] { return StopBuffer(nullptr); }},
      {"SetBufferPosition", [] { return SetBufferPosition(nullptr, 0); }},
      {"GetPlayCursor", [&] { return GetPlayCursor(nullptr, &count); }},
      {"IsBufferPlaying", [&] { return IsBufferPlaying(nullptr, &flag); }},
      {"SetBufferVolume", [] { return SetBufferVolume(nullptr, 0); }},
  };
  for (const auto& [name, call] : calls)
    EXPECT_FALSE(call()) << name;
  // Those without a result only have to come back.
  ShowWindow(nullptr);
  UpdateWindow(nullptr);
  ReleaseSurfaceTextContext(nullptr, nullptr);
  SetTextColourIndex(nullptr, 1);
  ReleaseSurface(nullptr);
  ReleasePalette(nullptr);
  ReleaseDisplay(nullptr);
  ReleaseInputDevice(nullptr);
  ReleaseInput(nullptr);
  ReleaseSoundBuffer(nullptr);
  ReleaseSound(nullptr);
  EXPECT_EQ(SendMessage(nullptr, MessageKind::Command, 1, 0), 0);
}

// A released object's handle is refused, as a destroyed window's is.
TYPED_TEST(PlatformContract, ReleasedHandlesAreRefused) {
  this->OpenDisplay();
  SurfaceHandle surface = CreateSurface(this->display, 8, 8, false);
  ASSERT_NE(surface, nullptr);
  PaletteEntry entries[256] = {};
  PaletteHandle palette = CreatePalette(this->display, entries);
  ASSERT_NE(palette, nullptr);
  ReleaseSurface(surface);
  ReleasePalette(palette);
  uint8_t* pixels = nullptr;
  int pitch = 0;
  EXPECT_FALSE(LockSurface(surface, &pixels, &pitch));
  EXPECT_FALSE(FillSurface(surface, 1));
  EXPECT_FALSE(SetPaletteEntries(palette, 0, 1, entries));

  this->OpenDevice(InputDeviceKind::Keyboard);
  ReleaseInputDevice(this->device);
  EXPECT_FALSE(SetStandardDataFormat(this->device));
  EXPECT_FALSE(AcquireDevice(this->device));
  this->device = nullptr;

  this->OpenSound();
  SoundBufferHandle stream = CreateSecondaryBuffer(this->sound, kStreamBytes, kOutputFormat);
  ASSERT_NE(stream, nullptr);
  ReleaseSoundBuffer(stream);
  EXPECT_FALSE(PlayBuffer(stream, true));
  uint32_t cursor = 0;
  EXPECT_FALSE(GetPlayCursor(stream, &cursor));

  WindowHandle dialog = CreateDialog(WaitDialogTemplate(), this->window, RecordingDialog);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(DestroyWindow(dialog));
  EXPECT_FALSE(DestroyWindow(dialog));
  EXPECT_FALSE(SetWindowText(dialog, "x"));
  EXPECT_FALSE(PostMessage(dialog, MessageKind::Command, 1, 0));
  EXPECT_FALSE(SetDialogItemText(dialog, control::kWaitTitle, "x"));
  EXPECT_FALSE(IsDialogMessage(dialog, {dialog, MessageKind::KeyDown, kVkReturn, 0}));
}

// ---------------------------------------------------------------------------------------
// Windows and the message queue.

TYPED_TEST(PlatformContract, PostedMessagesArriveInOrderThenTheQuitWithItsCode) {
  ASSERT_TRUE(PostMessage(this->window, MessageKind::Command, 7001, 0));
  ASSERT_TRUE(PostMessage(this->window, MessageKind::Command, 7002, 0));
  PostQuitMessage(3);
  ASSERT_TRUE(PostMessage(this->window, MessageKind::Command, 7003, 0));  // still before it
  Message message;
  while (GetMessage(&message)) {
    TranslateMessage(message);
    DispatchMessage(message);
  }
  EXPECT_EQ(message.kind, MessageKind::Quit);
  EXPECT_EQ(message.wParam, 3u);
  EXPECT_EQ(Commands, (std::vector<uint64_t>{7001, 7002, 7003}));
}

TYPED_TEST(PlatformContract, SendMessageCallsTheProcedureAtOnce) {
  EXPECT_EQ(SendMessage(this->window, MessageKind::Command, 7010, 0), 40 + 7010);
  EXPECT_EQ(Commands, (std::vector<uint64_t>{7010}));
  Rect rect;
  ASSERT_TRUE(GetWindowRect(this->window, &rect));
  EXPECT_LT(rect.left, rect.right);
  EXPECT_TRUE(SetWindowText(this->window, "kova contract, renamed"));
}

TYPED_TEST(PlatformContract, APostFromAnotherThreadWakesTheWaitingLoop) {
  if (!TypeParam::Traits().threads) GTEST_SKIP() << "one thread on this host";
  WindowHandle window = this->window;
  std::thread poster([window] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PostMessage(window, MessageKind::Command, 7020, 0);
  });
  Message message;
  while (std::find(Commands.begin(), Commands.end(), 7020) == Commands.end() &&
         GetMessage(&message)) {
    DispatchMessage(message);
  }
  poster.join();
  EXPECT_EQ(Commands, (std::vector<uint64_t>{7020}));
}

// Owned dialogs go first, each receiving Destroy while it still exists.
TYPED_TEST(PlatformContract, DestroyingTheMainWindowDestroysItsDialogsFirst) {
  WindowHandle dialog = CreateDialog(WaitDialogTemplate(), this->window, RecordingDialog);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(DestroyWindow(this->window));
  ASSERT_FALSE(DialogCalls.empty());
  EXPECT_EQ(DialogCalls.back().kind, MessageKind::Destroy);
  EXPECT_EQ(Destroyed, (std::vector<WindowHandle>{this->window}));
  EXPECT_FALSE(PostMessage(this->window, MessageKind::Command, 1, 0));
  EXPECT_FALSE(SetWindowText(dialog, "x"));
}

// ---------------------------------------------------------------------------------------
// Dialogs.

TYPED_TEST(PlatformContract, ADialogHearsInitDialogBeforeCreateDialogReturns) {
  WindowHandle dialog = CreateDialog(WaitDialogTemplate(), this->window, RecordingDialog);
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(DialogCalls.size(), 1u);
  EXPECT_EQ(DialogCalls[0].dialog, dialog);
  EXPECT_EQ(DialogCalls[0].kind, MessageKind::InitDialog);
  EXPECT_TRUE(SetDialogItemText(dialog, control::kWaitTitle, "Wait"));
  EXPECT_FALSE(SetDialogItemText(dialog, 4321, "no such control"));
  EXPECT_FALSE(IsDialogMessage(dialog, {this->window, MessageKind::KeyDown, kVkReturn, 0}))
      << "a message for another window";
  EXPECT_TRUE(DestroyWindow(dialog));
}

TYPED_TEST(PlatformContract, EnterOnTheDialogPressesOk) {
  WindowHandle dialog = CreateDialog(PlayModeDialogTemplate(), this->window, RecordingDialog);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog);
  EXPECT_TRUE(IsDialogMessage(dialog, {dialog, MessageKind::KeyDown, kVkReturn, 1}));
  EXPECT_TRUE(DialogReceived(MessageKind::Command, kIdOk));
  EXPECT_TRUE(DestroyWindow(dialog));
}

// ---------------------------------------------------------------------------------------
// Surfaces.

TYPED_TEST(PlatformContract, ALockedSurfaceGivesItsPixelsAndRefusesEverythingElse) {
  this->OpenDisplay();
  SurfaceHandle surface = this->Keep(CreateSurface(this->display, 40, 8, false));
  SurfaceHandle other = this->Keep(CreateSurface(this->display, 40, 8, false));
  uint8_t* pixels = nullptr;
  int pitch = 0;
  ASSERT_TRUE(LockSurface(surface, &pixels, &pitch));
  ASSERT_GE(pitch, 40);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 40; ++x)
      pixels[y * pitch + x] = static_cast<uint8_t>(y * 40 + x);
  }
  uint8_t* again = nullptr;
  int againPitch = 0;
  EXPECT_FALSE(LockSurface(surface, &again, &againPitch));
  EXPECT_FALSE(FillSurface(surface, 1));
  EXPECT_FALSE(FastBlit(other, 0, 0, surface, {0, 0, 40, 8}, false));
  ASSERT_TRUE(UnlockSurface(surface));
  EXPECT_FALSE(UnlockSurface(surface)) << "not locked";
  const std::vector<uint8_t> read = this->Pixels(surface, 40, 8);
  ASSERT_EQ(read.size(), 320u);
  for (size_t i = 0; i < read.size(); ++i)
    ASSERT_EQ(read[i], static_cast<uint8_t>(i)) << i;
}

// A client surface blits the caller's bytes as they are now; with the colour key, index 0
// leaves the destination as it was.
TYPED_TEST(PlatformContract, ClientSurfacesBlitTheCallersBytesWithOrWithoutTheKey) {
  this->OpenDisplay();
  std::vector<uint8_t> bytes(16 * 4, 0);
  SurfaceHandle client =
      this->Keep(CreateClientSurface(this->display, 16, 4, 16, bytes.data(), true));
  SurfaceHandle target = this->Keep(CreateSurface(this->display, 16, 4, false));
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = i % 2 == 0 ? 0 : 5;
  for (bool keyed : {false, true}) {
    SCOPED_TRACE(keyed ? "keyed" : "plain");
    ASSERT_TRUE(FillSurface(target, 9));
    ASSERT_TRUE(FastBlit(target, 0, 0, client, {0, 0, 16, 4}, keyed));
    const std::vector<uint8_t> read = this->Pixels(target, 16, 4);
    ASSERT_EQ(read.size(), bytes.size());
    for (size_t i = 0; i < read.size(); ++i)
      ASSERT_EQ(read[i], bytes[i] == 0 && keyed ? 9 : bytes[i]) << i;
  }
}

// Each source row lands on one or two rows of a taller rectangle, in order, none missing.
TYPED_TEST(PlatformContract, StretchBlitRepeatsSourceRowsOntoATallerRectangle) {
  this->OpenDisplay();
  std::vector<uint8_t> bytes(8 * 4);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(1 + i / 8);
  SurfaceHandle source =
      this->Keep(CreateClientSurface(this->display, 8, 4, 8, bytes.data(), false));
  SurfaceHandle target = this->Keep(CreateSurface(this->display, 8, 8, false));
  ASSERT_TRUE(FillSurface(target, 0xF0));
  ASSERT_TRUE(StretchBlit(target, {0, 1, 8, 7}, source, {0, 0, 8, 4}));
  const std::vector<uint8_t> read = this->Pixels(target, 8, 8);
  ASSERT_EQ(read.size(), 64u);
  EXPECT_EQ(read[0], 0xF0) << "above the rectangle";
  EXPECT_EQ(read[7 * 8], 0xF0) << "below it";
  std::vector<int> rowsOf(5, 0);
  for (int y = 1; y < 7; ++y) {
    const uint8_t row = read[y * 8];
    ASSERT_GE(row, 1);
    ASSERT_LE(row, 4);
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(read[y * 8 + x], row) << "row " << y;
    if (y > 1) {
      ASSERT_GE(row, read[(y - 1) * 8]) << "row " << y;
    }
    ++rowsOf[row];
  }
  for (int row = 1; row <= 4; ++row) {
    EXPECT_GE(rowsOf[row], 1) << row;
    EXPECT_LE(rowsOf[row], 2) << row;
  }
}

TYPED_TEST(PlatformContract, ALostPrimarySurfaceRefusesDrawingUntilRestored) {
  if (!TypeParam::Traits().losesSurfacesOnRequest) GTEST_SKIP() << "lost only by the system";
  this->OpenDisplay();
  SurfaceHandle primary = this->Keep(CreatePrimarySurface(this->display));
  ASSERT_TRUE(FillSurface(primary, 7));
  EXPECT_FALSE(IsSurfaceLost(primary));
  TypeParam::LosePrimarySurface();
  EXPECT_TRUE(IsSurfaceLost(primary));
  EXPECT_FALSE(FillSurface(primary, 8));
  uint8_t* pixels = nullptr;
  int pitch = 0;
  EXPECT_FALSE(LockSurface(primary, &pixels, &pitch));
  ASSERT_TRUE(RestoreSurface(primary));
  EXPECT_FALSE(IsSurfaceLost(primary));
  const std::vector<uint8_t> read = this->Pixels(primary, 640, 480);
  ASSERT_EQ(read.size(), 640u * 480u);
  EXPECT_EQ(std::count(read.begin(), read.end(), 0), 640 * 480) << "the content is lost";
  EXPECT_TRUE(RestoreSurface(primary)) << "restoring a surface that is not lost";
}

TYPED_TEST(PlatformContract, PaletteEntriesOutsideTheTableAreRefused) {
  this->OpenDisplay();
  PaletteEntry entries[256] = {};
  PaletteHandle palette = CreatePalette(this->display, entries);
  ASSERT_NE(palette, nullptr);
  SurfaceHandle primary = this->Keep(CreatePrimarySurface(this->display));
  EXPECT_TRUE(AttachPalette(primary, palette));
  EXPECT_TRUE(SetPaletteEntries(palette, 0, 256, entries));
  EXPECT_TRUE(SetPaletteEntries(palette, 255, 1, entries));
  EXPECT_FALSE(SetPaletteEntries(palette, 250, 10, entries));
  ReleasePalette(palette);
}

// Text in one palette index, inside its extent (a last glyph may overhang by a pixel or two);
// the surface lent to text refuses a lock until it is given back.
TYPED_TEST(PlatformContract, TextIsDrawnInItsIndexWithinItsExtent) {
  this->OpenDisplay();
  constexpr int kWidth = 200;
  constexpr int kHeight = 32;
  std::vector<uint8_t> bytes(kWidth * kHeight, 0);
  SurfaceHandle surface =
      this->Keep(CreateClientSurface(this->display, kWidth, kHeight, kWidth, bytes.data(), true));
  TextContext context = GetSurfaceTextContext(surface);
  ASSERT_NE(context, nullptr);
  uint8_t* pixels = nullptr;
  int pitch = 0;
  EXPECT_FALSE(LockSurface(surface, &pixels, &pitch));
  SetTextColourIndex(context, 130);
  int width = 0;
  int height = 0;
  ASSERT_TRUE(GetTextExtent(context, "Key In", &width, &height));
  ASSERT_TRUE(DrawText(context, 4, 4, "Key In"));
  ReleaseSurfaceTextContext(surface, context);
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  EXPECT_LE(height, 23) << "sized for the frame's bands";
  int set = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t pixel = bytes[y * kWidth + x];
      if (pixel == 0) continue;
      ++set;
      ASSERT_EQ(pixel, 130) << x << ", " << y;
      ASSERT_TRUE(x >= 4 && x < 4 + width + 2 && y >= 4 && y < 4 + height) << x << ", " << y;
    }
  }
  EXPECT_GT(set, 6);
  EXPECT_TRUE(LockSurface(surface, &pixels, &pitch));
  EXPECT_TRUE(UnlockSurface(surface));
}

// ---------------------------------------------------------------------------------------
// Input devices.

TYPED_TEST(PlatformContract, SetStandardDataFormatOnAnAcquiredDeviceIsRefused) {
  this->OpenDevice(InputDeviceKind::Keyboard);
  ASSERT_TRUE(SetStandardDataFormat(this->device));
  ASSERT_TRUE(AcquireDevice(this->device));
  EXPECT_FALSE(SetStandardDataFormat(this->device));
  EXPECT_FALSE(SetInputBufferSize(this->device, 16));
  ASSERT_TRUE(UnacquireDevice(this->device));
  EXPECT_TRUE(SetStandardDataFormat(this->device));
  EXPECT_TRUE(SetInputBufferSize(this->device, 16));
}

struct DeviceShape {
  InputDeviceKind kind;
  uint32_t bytes;
  uint32_t wrongBytes;
};

TYPED_TEST(PlatformContract, ADeviceReadsOnlyWithItsFormatAcquiredAndInItsSize) {
  for (const DeviceShape& shape : {DeviceShape{InputDeviceKind::Keyboard, 256, 16},
                                   DeviceShape{InputDeviceKind::Mouse, 16, 256}}) {
    SCOPED_TRACE(shape.bytes);
    this->OpenDevice(shape.kind);
    std::vector<uint8_t> state(256, 0xEE);
    EXPECT_FALSE(AcquireDevice(this->device)) << "no data format yet";
    EXPECT_FALSE(GetDeviceState(this->device, state.data(), shape.bytes));
    ASSERT_TRUE(SetStandardDataFormat(this->device));
    EXPECT_FALSE(GetDeviceState(this->device, state.data(), shape.bytes)) << "not acquired";
    ASSERT_TRUE(AcquireDevice(this->device));
    EXPECT_TRUE(AcquireDevice(this->device)) << "acquiring again changes nothing";
    EXPECT_TRUE(GetDeviceState(this->device, state.data(), shape.bytes));
    EXPECT_FALSE(GetDeviceState(this->device, state.data(), shape.wrongBytes));
    ReleaseInputDevice(this->device);
    ReleaseInput(this->input);
    this->device = nullptr;
    this->input = nullptr;
  }
}

// Keys as bit 7 of their DirectInput code; mouse motion as signed 32-bit little-endian counts
// since the last read, then the buttons.
TYPED_TEST(PlatformContract, KeysAndMouseMotionReadInTheStandardFormats) {
  if (!TypeParam::Traits().feedsInput) GTEST_SKIP() << "input from the system only";
  this->OpenDevice(InputDeviceKind::Keyboard);
  ASSERT_TRUE(SetStandardDataFormat(this->device));
  ASSERT_TRUE(AcquireDevice(this->device));
  TypeParam::FeedKey(0x32, true);
  std::vector<uint8_t> keys(256, 0);
  ASSERT_TRUE(GetDeviceState(this->device, keys.data(), 256));
  EXPECT_EQ(keys[0x32] & 0x80, 0x80);
  TypeParam::FeedKey(0x32, false);
  ASSERT_TRUE(GetDeviceState(this->device, keys.data(), 256));
  EXPECT_EQ(keys[0x32] & 0x80, 0);
  ReleaseInputDevice(this->device);

  this->device = CreateInputDevice(this->input, InputDeviceKind::Mouse);
  ASSERT_NE(this->device, nullptr);
  ASSERT_TRUE(SetStandardDataFormat(this->device));
  ASSERT_TRUE(AcquireDevice(this->device));
  TypeParam::FeedMouse(5, -3, 120, true);
  TypeParam::FeedMouse(1, 0, 0, true);
  std::vector<uint8_t> mouse(16, 0xEE);
  ASSERT_TRUE(GetDeviceState(this->device, mouse.data(), 16));
  EXPECT_EQ(mouse, (std::vector<uint8_t>{6, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF, 120, 0, 0, 0, 0x80, 0,
                                         0, 0}));
  ASSERT_TRUE(GetDeviceState(this->device, mouse.data(), 16));
  EXPECT_EQ(mouse, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0}))
      << "the motion was taken by the first read; the button is still down";
  TypeParam::FeedMouse(0, 0, 0, false);
}

// ---------------------------------------------------------------------------------------
// Sound.

TYPED_TEST(PlatformContract, LockOverTheWrapGivesTwoRegionsAndFailsWithoutASecond) {
  this->OpenSound();
  this->buffer = CreateSecondaryBuffer(this->sound, kStreamBytes, kOutputFormat);
  ASSERT_NE(this->buffer, nullptr);
  void* first = nullptr;
  void* second = nullptr;
  uint32_t firstBytes = 0;
  uint32_t secondBytes = 0;
  ASSERT_TRUE(LockBuffer(this->buffer, 6800, 882, &first, &firstBytes, &second, &secondBytes));
  EXPECT_EQ(firstBytes, 256u);
  EXPECT_EQ(secondBytes, 626u);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(static_cast<uint8_t*>(second) + 6800, static_cast<uint8_t*>(first))
      << "the second region is the buffer's start";
  ASSERT_TRUE(UnlockBuffer(this->buffer, first, firstBytes, second, secondBytes));

  EXPECT_FALSE(LockBuffer(this->buffer, 6800, 882, &first, &firstBytes, nullptr, nullptr))
      << "over the end with nowhere to put the second region";
  ASSERT_TRUE(LockBuffer(this->buffer, 882 * 5, 882, &first, &firstBytes, nullptr, nullptr));
  EXPECT_EQ(firstBytes, 882u);
  ASSERT_TRUE(UnlockBuffer(this->buffer, first, firstBytes, nullptr, 0));
  EXPECT_FALSE(
      LockBuffer(this->buffer, kStreamBytes, 2, &first, &firstBytes, &second, &secondBytes));
  EXPECT_FALSE(
      LockBuffer(this->buffer, 0, kStreamBytes + 2, &first, &firstBytes, &second, &secondBytes));
  EXPECT_FALSE(LockBuffer(this->primaryBuffer, 0, 2, &first, &firstBytes, &second, &secondBytes))
      << "the primary buffer";
}

TYPED_TEST(PlatformContract, AStoppedCursorIsWhereThePositionWasSetAndVolumeHasItsRange) {
  this->OpenSound();
  this->buffer = CreateSecondaryBuffer(this->sound, kStreamBytes, kOutputFormat);
  ASSERT_NE(this->buffer, nullptr);
  ASSERT_TRUE(SetBufferPosition(this->buffer, 2646));
  uint32_t cursor = 0;
  ASSERT_TRUE(GetPlayCursor(this->buffer, &cursor));
  EXPECT_EQ(cursor, 2646u);
  EXPECT_FALSE(SetBufferPosition(this->buffer, kStreamBytes));
  bool playing = true;
  ASSERT_TRUE(IsBufferPlaying(this->buffer, &playing));
  EXPECT_FALSE(playing);
  EXPECT_TRUE(SetBufferVolume(this->buffer, 0));
  EXPECT_TRUE(SetBufferVolume(this->buffer, -600));
  EXPECT_FALSE(SetBufferVolume(this->buffer, 1));
  EXPECT_FALSE(SetBufferVolume(this->buffer, -10001));
}

// The play cursor moves while a looping buffer plays and stays inside it; a buffer played
// once stops by itself at its end.
TYPED_TEST(PlatformContract, ALoopingBufferPlaysOnAndOnePlayedOnceStopsAtItsEnd) {
  this->OpenSound();
  this->buffer = CreateSecondaryBuffer(this->sound, kStreamBytes, kOutputFormat);
  ASSERT_NE(this->buffer, nullptr);
  SoundBufferHandle once = CreateSecondaryBuffer(this->sound, 882, kOutputFormat);  // 10 ms
  ASSERT_NE(once, nullptr);
  ASSERT_TRUE(SetBufferPosition(this->buffer, 0));
  ASSERT_TRUE(PlayBuffer(this->buffer, true));
  ASSERT_TRUE(PlayBuffer(once, false));
  bool playing = false;
  EXPECT_TRUE(WaitUntil([&] { return IsBufferPlaying(once, &playing) && !playing; }));
  uint32_t cursor = kStreamBytes;
  EXPECT_TRUE(WaitUntil([&] { return GetPlayCursor(this->buffer, &cursor) && cursor != 0; }));
  EXPECT_LT(cursor, kStreamBytes);
  ASSERT_TRUE(IsBufferPlaying(this->buffer, &playing));
  EXPECT_TRUE(playing);
  ASSERT_TRUE(StopBuffer(this->buffer));
  ASSERT_TRUE(IsBufferPlaying(this->buffer, &playing));
  EXPECT_FALSE(playing);
  ReleaseSoundBuffer(once);
}

// ---------------------------------------------------------------------------------------
// The command line.

struct CommandLineCase {
  std::vector<const char*> arguments;
  const char* line;
};

// The program path in double quotes when it holds a blank, a tab or a quote, each quote inside
// doubled, as the name check reads it back; a missing argument is an empty one.
TYPED_TEST(PlatformContract, CommandLineQuotesABlankTabOrQuoteAndTakesNullArguments) {
  if (!TypeParam::Traits().joinsArguments) GTEST_SKIP() << "the system keeps the command line";
  const CommandLineCase cases[] = {
      {{"kova.exe"}, "kova.exe"},
      {{"/games/kova.exe", "-k"}, "/games/kova.exe -k"},
      {{"/my games/kova.exe", "-m"}, "\"/my games/kova.exe\" -m"},
      {{"/games\tnew/kova.exe"}, "\"/games\tnew/kova.exe\""},
      {{"/say \"hi\"/kova.exe"}, "\"/say \"\"hi\"\"/kova.exe\""},
      {{"/a\"b/kova.exe"}, "\"/a\"\"b/kova.exe\""},
      {{"kova.exe", "two words"}, "kova.exe two words"},
      {{nullptr, "-k"}, " -k"},
      {{"kova.exe", nullptr, "-k"}, "kova.exe  -k"},
  };
  for (const CommandLineCase& c : cases) {
    SetCommandLineArguments(static_cast<int>(c.arguments.size()), c.arguments.data());
    EXPECT_EQ(CommandLine(), c.line);
  }
}

}  // namespace
