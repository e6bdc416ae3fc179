// The headless kernel: the virtual clock, the command line, failure injection over every
// failable call, the reset and the handles.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/headless/headless.h"

namespace {

// The clock, the plans, the call counts and the handles are global, so the state is reset on both
// sides of each test. The fixture creates nothing itself: tests make the objects they need, and a
// test that plans failures can count calls from zero.
class HeadlessKernel : public ::testing::Test {
 protected:
  void SetUp() override { HeadlessReset(); }
  void TearDown() override { HeadlessReset(); }
};

TEST_F(HeadlessKernel, TickCountReturnsTheClockThenAdvancesItByTheStep) {
  // The step starts at 1, so two reads give 0 and 1 and leave the clock at 2. HeadlessClock looks
  // without advancing, which is why the next read still returns 2. With step 5 the reads return 2
  // and 7 and leave 12, where step 0 holds it.
  EXPECT_EQ(TickCount(), 0u);
  EXPECT_EQ(TickCount(), 1u);
  EXPECT_EQ(HeadlessClock(), 2u);
  HeadlessSetTickStep(5);
  EXPECT_EQ(TickCount(), 2u);
  EXPECT_EQ(TickCount(), 7u);
  HeadlessSetTickStep(0);
  EXPECT_EQ(TickCount(), 12u);
  EXPECT_EQ(TickCount(), 12u);
}

TEST_F(HeadlessKernel, BusyLoopOnTheClockEnds) {
  uint32_t start = TickCount();
  int polls = 0;
  // The loop can end only because each poll itself moves the clock; with a step of 0 it would spin
  // forever.
  while (TickCount() - start <= 6)
    polls++;
  EXPECT_EQ(polls, 6);  // the values 1 to 6 ms after the start, then 7 ends it
}

TEST_F(HeadlessKernel, SettingAndAdvancingTheClockWrapsIn32Bits) {
  // Starting two below the wrap, the reads give 0xFFFFFFFE, 0xFFFFFFFF and 0, leaving the clock at
  // 1. Advancing by 250 then gives 251.
  HeadlessSetClock(0xFFFFFFFEu);
  EXPECT_EQ(TickCount(), 0xFFFFFFFEu);
  EXPECT_EQ(TickCount(), 0xFFFFFFFFu);
  EXPECT_EQ(TickCount(), 0u);
  HeadlessAdvanceClock(250);
  EXPECT_EQ(HeadlessClock(), 251u);
}

TEST_F(HeadlessKernel, CommandLineFromArgumentsQuotesAProgramPathWithASpace) {
  struct Case {
    std::vector<const char*> arguments;
    const char* expected;
  };
  // Only the program path gains quotes. A later argument with a space, such as "x y", is joined as
  // it is, so its boundaries can't be recovered from the command line.
  const Case cases[] = {
      {{"/opt/kova/kova.exe"}, "/opt/kova/kova.exe"},
      {{"/opt/my games/KOVA.EXE", "-m"}, "\"/opt/my games/KOVA.EXE\" -m"},
      {{"kova.exe", "-k", "x y"}, "kova.exe -k x y"},
  };
  for (const Case& c : cases) {
    SetCommandLineArguments(static_cast<int>(c.arguments.size()), c.arguments.data());
    EXPECT_EQ(CommandLine(), c.expected);
  }
  // Text set directly is returned unchanged, with its own quotes and backslashes.
  HeadlessSetCommandLine("\"C:\\a b\\kova.exe\" /M");
  EXPECT_EQ(CommandLine(), "\"C:\\a b\\kova.exe\" /M");
}

TEST_F(HeadlessKernel, ResetRestoresEveryPieceOfState) {
  // Each setting is moved off its default first; otherwise the checks after the reset would pass
  // even if the reset did nothing.
  HeadlessSetClock(77);
  HeadlessSetTickStep(9);
  HeadlessSetCommandLine("other.exe");
  HeadlessSetDefaultLanguage(1028);
  HeadlessSetScreenSize(800, 600);
  HeadlessFailCall(HeadlessCall::CreateInput, kHeadlessEveryCall);
  EXPECT_EQ(CreateInput(), nullptr);
  ShowErrorMessageBox("text", "WARNING");
  ShowSystemCursor(false);
  SetProcessPriorityHigh();
  HeadlessSetTopLevelWindows({{"X", "Y"}});
  HeadlessSetKey(1, true);
  // Left unreleased on purpose, so that the reset has a live handle to drop.
  DisplayHandle display = CreateDisplay();
  ASSERT_NE(display, nullptr);

  HeadlessReset();
  // Two reads are needed: the first shows that the clock went from 77 to 0, the second that the
  // step went from 9 to 1.
  EXPECT_EQ(TickCount(), 0u);
  EXPECT_EQ(TickCount(), 1u);
  EXPECT_EQ(CommandLine(), "kova.exe");
  EXPECT_EQ(SystemDefaultLanguage(), 1033);
  EXPECT_EQ(ScreenWidth(), 1024);
  EXPECT_EQ(ScreenHeight(), 768);
  // This must come before the next CreateInput, which raises the count to 1. That call then shows
  // that the plan to fail every call is gone too.
  EXPECT_EQ(HeadlessCallCount(HeadlessCall::CreateInput), 0u);
  InputHandle input = CreateInput();
  EXPECT_NE(input, nullptr);
  EXPECT_TRUE(HeadlessMessageBoxes().empty());
  EXPECT_TRUE(HeadlessSystemCursorVisible());
  EXPECT_TRUE(HeadlessPriorityRecords().empty());
  EXPECT_TRUE(ListTopLevelWindows().empty());
  EXPECT_EQ(HeadlessLiveHandleCounts().displays, 0);
  EXPECT_FALSE(HeadlessDisplay().exists);
  ReleaseInput(input);
}

TEST_F(HeadlessKernel, PlannedFailuresHitTheirOccurrenceOnce) {
  struct Case {
    std::vector<uint32_t> occurrences;
    std::vector<bool> results;  // of successive calls
  };
  // Occurrences count from 1. With {1, 3} the first and third calls fail and the others succeed.
  // With {2, 2} both plans name call 2, so the duplicate doesn't spill over to call 3.
  const Case cases[] = {
      {{}, {true, true, true}},
      {{1}, {false, true, true}},
      {{2}, {true, false, true, true}},
      {{1, 3}, {false, true, false, true}},
      {{2, 2}, {true, false, true, true}},  // a plan stands for one call only
      {{kHeadlessEveryCall}, {false, false, false}},
  };
  for (size_t i = 0; i < std::size(cases); i++) {
    // Restarts the call count and drops leftover plans, so that occurrence 1 means the first call
    // of this case.
    HeadlessReset();
    for (uint32_t occurrence : cases[i].occurrences) {
      HeadlessFailCall(HeadlessCall::CreateInput, occurrence);
    }
    for (size_t call = 0; call < cases[i].results.size(); call++) {
      InputHandle input = CreateInput();
      EXPECT_EQ(input != nullptr, cases[i].results[call]) << "case " << i << " call " << call;
      ReleaseInput(input);
    }
    // Failed calls are counted as well: {1, 3} makes four calls, two of them refused, and the
    // count is 4.
    EXPECT_EQ(HeadlessCallCount(HeadlessCall::CreateInput), cases[i].results.size());
  }
}

TEST_F(HeadlessKernel, StoppingEndsEveryCallFailures) {
  HeadlessFailCall(HeadlessCall::CreateInput, kHeadlessEveryCall);
  HeadlessFailCall(HeadlessCall::CreateDisplay, kHeadlessEveryCall);
  EXPECT_EQ(CreateInput(), nullptr);
  // Stopping is per call: it lifts the plan for CreateInput alone, and CreateDisplay goes on
  // failing.
  HeadlessStopFailing(HeadlessCall::CreateInput);
  InputHandle input = CreateInput();
  EXPECT_NE(input, nullptr);
  EXPECT_EQ(CreateDisplay(), nullptr);  // the other plan stands
  ReleaseInput(input);
}

TEST_F(HeadlessKernel, FailingTheNextCallCountsFromTheCallsAlreadyMade) {
  for (int i = 0; i < 3; i++)
    ReleaseInput(CreateInput());
  // Three calls have been made, so this plans number 4. Planning number 1 here would name a call
  // that has already passed.
  HeadlessFailCall(HeadlessCall::CreateInput, HeadlessCallCount(HeadlessCall::CreateInput) + 1);
  EXPECT_EQ(CreateInput(), nullptr);
  InputHandle input = CreateInput();
  EXPECT_NE(input, nullptr);
  ReleaseInput(input);
}

TEST_F(HeadlessKernel, HandlesAreDistinctWhileAliveAndCountedUntilReleased) {
  DisplayHandle display = CreateDisplay();
  std::set<void*> seen;
  std::vector<SurfaceHandle> surfaces;
  for (int i = 0; i < 8; i++) {
    surfaces.push_back(CreateSurface(display, 4, 4, false));
    ASSERT_NE(surfaces.back(), nullptr);
    // Inserting reports false for a pointer seen before. All eight surfaces are still alive at
    // this point, so a repeated handle would be an error; after a release the same address may
    // return.
    EXPECT_TRUE(seen.insert(surfaces.back()).second);
  }
  EXPECT_EQ(HeadlessLiveHandleCounts().surfaces, 8);
  for (SurfaceHandle surface : surfaces)
    ReleaseSurface(surface);
  EXPECT_EQ(HeadlessLiveHandleCounts().surfaces, 0);
  ReleaseDisplay(display);
  EXPECT_EQ(HeadlessLiveHandleCounts().displays, 0);
}

// A world in which every failable call can succeed, for the table below.
struct World {
  WindowHandle window = nullptr;
  DisplayHandle display = nullptr;
  SurfaceHandle primary = nullptr;
  SurfaceHandle surface = nullptr;
  PaletteHandle palette = nullptr;
  TextContext text = nullptr;
  InputHandle input = nullptr;
  InputDeviceHandle keyboard = nullptr;
  SoundHandle sound = nullptr;
  SoundBufferHandle primaryBuffer = nullptr;
  SoundBufferHandle buffer = nullptr;
  // Pixel memory for the client surface attempt: 4 by 4 pixels of one byte each need these 16
  // bytes.
  std::vector<uint8_t> client = std::vector<uint8_t>(16);
};

// The window class and the dialogs need procedures to call, but the table needs no reaction to
// messages, so this stub and the next answer zero and false.
int64_t QuietProcedure(WindowHandle, MessageKind, uint64_t, int64_t) {
  return 0;
}
bool QuietDialog(WindowHandle, MessageKind, uint64_t, int64_t) {
  return false;
}
// Returns at once, so joining the thread that runs it can't hang.
void NothingToDo() {}

// Makes the objects the attempts borrow. It returns void because the ASSERT macros need that.
// Nothing is released here or by World: the reset at the start of the next table row, or in
// TearDown, drops the handles. The calls made here are counted too, so plans must be worked out
// after it.
void Build(World& w) {
  // The class must be registered before the window is created by the same name; the
  // CreateMainWindow attempt relies on this registration as well.
  RegisterWindowClass({"ZUX-PC-GAME", QuietProcedure, {}, {}});
  w.window = CreateMainWindow("ZUX-PC-GAME", "title", 0, 0, 640, 480);
  w.display = CreateDisplay();
  ASSERT_TRUE(SetExclusiveFullScreen(w.display, w.window));
  ASSERT_TRUE(SetDisplayMode(w.display, 640, 480, 8));
  w.primary = CreatePrimarySurface(w.display);
  w.surface = CreateSurface(w.display, 8, 8, true);
  PaletteEntry entries[256] = {};
  w.palette = CreatePalette(w.display, entries);
  w.input = CreateInput();
  w.keyboard = CreateInputDevice(w.input, InputDeviceKind::Keyboard);
  // Formatting comes before acquiring, as an unformatted device is refused. The attempts expect to
  // find the keyboard acquired.
  ASSERT_TRUE(SetStandardDataFormat(w.keyboard));
  ASSERT_TRUE(AcquireDevice(w.keyboard));
  w.sound = CreateSound();
  ASSERT_TRUE(SetPriorityLevel(w.sound, w.window));
  w.primaryBuffer = CreatePrimaryBuffer(w.sound);
  w.buffer = CreateSecondaryBuffer(w.sound, 64, WaveFormat{});
  ASSERT_NE(w.buffer, nullptr);
}

// Runs the given function on a text context of the World's surface and releases the context
// whatever the result, so a failed attempt doesn't leave it held for the next one. If getting the
// context fails, the function receives null, which is what the GetSurfaceTextContext row tests
// for.
bool WithTextContext(World& w, const std::function<bool(TextContext)>& use) {
  TextContext context = GetSurfaceTextContext(w.surface);
  bool result = use(context);
  ReleaseSurfaceTextContext(w.surface, context);
  return result;
}

// One row of the table. An attempt runs three times on the same World, so it must leave that World
// fit for another run. The planned failure hits the first matching call made in the attempt, so
// the attempt must return the result of that first call, even if it makes a second one to clean
// up.
struct FailableCall {
  HeadlessCall call;
  std::function<bool(World&)> attempt;  // true when the call succeeded
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<FailableCall>& FailableCalls() {
  static const std::vector<FailableCall> calls = {
      {HeadlessCall::CreateMachineThread,
       [](World&) {
         bool created = CreateMachineThread(NothingToDo);
         // Joins before returning, so no thread runs on into the next attempt or reset.
         HeadlessJoinThreads();
         return created;
       }},
      {HeadlessCall::CreateMainWindow,
       [](World&) { return CreateMainWindow("ZUX-PC-GAME", "t", 0, 0, 1, 1) != nullptr; }},
      {HeadlessCall::DestroyWindow,
       [](World& w) {
         // Destroys a fresh dialog instead of the main window, which the next attempts need as the
         // dialog's parent.
         WindowHandle dialog = CreateDialog({}, w.window, QuietDialog);
         return DestroyWindow(dialog);
       }},
      {HeadlessCall::SetWindowText, [](World& w) { return SetWindowText(w.window, "x"); }},
      {HeadlessCall::GetWindowRect,
       [](World& w) {
         Rect rect;
         return GetWindowRect(w.window, &rect);
       }},
      {HeadlessCall::SetWindowPosition, [](World& w) { return SetWindowPosition(w.window, 1, 2); }},
      {HeadlessCall::PostMessage,
       [](World& w) {
         bool posted = PostMessage(w.window, MessageKind::Paint, 0, 0);
         Message message;
         // Empties the queue, so the posted message isn't left behind for the next attempt.
         while (PeekMessage(&message)) {
         }
         return posted;
       }},
      {HeadlessCall::CreateDialog,
       [](World& w) { return CreateDialog({}, w.window, QuietDialog) != nullptr; }},
      {HeadlessCall::SetDialogItemText,
       [](World& w) {
         DialogTemplate withControl;
         // The text can only be set on an item that exists, so the template carries a control with
         // the same number, 7, that is used below.
         withControl.controls.push_back({7, ControlKind::StaticCentred, 0, 0, 1, 1, "a"});
         WindowHandle dialog = CreateDialog(withControl, w.window, QuietDialog);
         return SetDialogItemText(dialog, 7, "b");
       }},
      {HeadlessCall::CreateDisplay,
       [](World&) {
         DisplayHandle display = CreateDisplay();
         ReleaseDisplay(display);
         // Only the pointer's value is compared after the release; the object is no longer
         // touched.
         return display != nullptr;
       }},
      {HeadlessCall::SetExclusiveFullScreen,
       [](World& w) { return SetExclusiveFullScreen(w.display, w.window); }},
      {HeadlessCall::SetDisplayMode,
       [](World& w) { return SetDisplayMode(w.display, 640, 480, 8); }},
      {HeadlessCall::RestoreDisplayMode, [](World& w) { return RestoreDisplayMode(w.display); }},
      {HeadlessCall::CreatePrimarySurface,
       [](World&) {
         // Uses its own display, because the World's display already has a primary surface. The
         // surface is released before the display it came from.
         DisplayHandle display = CreateDisplay();
         SurfaceHandle primary = CreatePrimarySurface(display);
         ReleaseSurface(primary);
         ReleaseDisplay(display);
         return primary != nullptr;
       }},
      {HeadlessCall::CreateClientSurface,
       [](World& w) {
         SurfaceHandle s = CreateClientSurface(w.display, 4, 4, 4, w.client.data(), false);
         ReleaseSurface(s);
         return s != nullptr;
       }},
      {HeadlessCall::CreateSurface,
       [](World& w) {
         SurfaceHandle s = CreateSurface(w.display, 4, 4, false);
         ReleaseSurface(s);
         return s != nullptr;
       }},
      {HeadlessCall::LockSurface,
       [](World& w) {
         uint8_t* pixels = nullptr;
         int pitch = 0;
         bool locked = LockSurface(w.surface, &pixels, &pitch);
         // Unlocks only after a successful lock, so the surface is free again for the next
         // attempt.
         if (locked) UnlockSurface(w.surface);
         return locked;
       }},
      {HeadlessCall::UnlockSurface,
       [](World& w) {
         uint8_t* pixels = nullptr;
         int pitch = 0;
         LockSurface(w.surface, &pixels, &pitch);
         bool unlocked = UnlockSurface(w.surface);
         // A refused unlock leaves the surface locked. The plan was used up by the first try, so
         // this second one frees the surface, while the first result is the one returned.
         if (!unlocked) UnlockSurface(w.surface);
         return unlocked;
       }},
      {HeadlessCall::StretchBlit,
       [](World& w) {
         return StretchBlit(w.primary, {0, 0, 16, 16}, w.surface, {0, 0, 8, 8});
       }},
      {HeadlessCall::FastBlit,
       [](World& w) {
         return FastBlit(w.primary, 0, 0, w.surface, {0, 0, 8, 8}, true);
       }},
      {HeadlessCall::FillSurface, [](World& w) { return FillSurface(w.surface, 3); }},
      {HeadlessCall::RestoreSurface, [](World& w) { return RestoreSurface(w.primary); }},
      {HeadlessCall::CreatePalette,
       [](World& w) {
         PaletteEntry entries[256] = {};
         PaletteHandle palette = CreatePalette(w.display, entries);
         ReleasePalette(palette);
         return palette != nullptr;
       }},
      {HeadlessCall::AttachPalette, [](World& w) { return AttachPalette(w.primary, w.palette); }},
      {HeadlessCall::SetPaletteEntries,
       [](World& w) {
         PaletteEntry entry{1, 2, 3, 0};
         return SetPaletteEntries(w.palette, 5, 1, &entry);
       }},
      {HeadlessCall::GetSurfaceTextContext,
       [](World& w) { return WithTextContext(w, [](TextContext c) { return c != nullptr; }); }},
      {HeadlessCall::GetTextExtent,
       [](World& w) {
         return WithTextContext(w, [](TextContext c) {
           int width = 0;
           int height = 0;
           return GetTextExtent(c, "A", &width, &height);
         });
       }},
      {HeadlessCall::DrawText,
       [](World& w) {
         return WithTextContext(w, [](TextContext c) { return DrawText(c, 0, 0, "A"); });
       }},
      {HeadlessCall::CreateInput,
       [](World&) {
         InputHandle input = CreateInput();
         ReleaseInput(input);
         return input != nullptr;
       }},
      {HeadlessCall::CreateInputDevice,
       [](World& w) {
         InputDeviceHandle device = CreateInputDevice(w.input, InputDeviceKind::Mouse);
         ReleaseInputDevice(device);
         return device != nullptr;
       }},
      {HeadlessCall::SetStandardDataFormat,
       [](World& w) {
         // The format can't change while the device is acquired, so it is released first and
         // acquired again whatever the result.
         UnacquireDevice(w.keyboard);
         bool set = SetStandardDataFormat(w.keyboard);
         AcquireDevice(w.keyboard);
         return set;
       }},
      {HeadlessCall::SetNonExclusiveForeground,
       [](World& w) { return SetNonExclusiveForeground(w.keyboard, w.window); }},
      {HeadlessCall::SetInputBufferSize,
       [](World& w) {
         // The buffer size follows the same rule as the format: release, change, acquire again.
         UnacquireDevice(w.keyboard);
         bool set = SetInputBufferSize(w.keyboard, 16);
         AcquireDevice(w.keyboard);
         return set;
       }},
      {HeadlessCall::DisableEventNotification,
       [](World& w) { return DisableEventNotification(w.keyboard); }},
      {HeadlessCall::AcquireDevice, [](World& w) { return AcquireDevice(w.keyboard); }},
      {HeadlessCall::UnacquireDevice,
       [](World& w) {
         bool done = UnacquireDevice(w.keyboard);
         // When the release was made to fail, the keyboard is still acquired and this repeats the
         // acquire, which is accepted.
         AcquireDevice(w.keyboard);
         return done;
       }},
      {HeadlessCall::GetDeviceState,
       [](World& w) {
         uint8_t state[256];
         return GetDeviceState(w.keyboard, state, sizeof state);
       }},
      {HeadlessCall::CreateSound,
       [](World&) {
         SoundHandle sound = CreateSound();
         ReleaseSound(sound);
         return sound != nullptr;
       }},
      {HeadlessCall::SetPriorityLevel,
       [](World& w) { return SetPriorityLevel(w.sound, w.window); }},
      {HeadlessCall::CreatePrimaryBuffer,
       [](World&) {
         // Uses its own sound object, because the World's already has a primary buffer, and sets
         // the priority level first, as Build does.
         SoundHandle sound = CreateSound();
         SetPriorityLevel(sound, nullptr);
         SoundBufferHandle primary = CreatePrimaryBuffer(sound);
         ReleaseSoundBuffer(primary);
         ReleaseSound(sound);
         return primary != nullptr;
       }},
      {HeadlessCall::SetBufferFormat,
       [](World& w) { return SetBufferFormat(w.primaryBuffer, WaveFormat{}); }},
      {HeadlessCall::CreateSecondaryBuffer,
       [](World& w) {
         SoundBufferHandle buffer = CreateSecondaryBuffer(w.sound, 64, WaveFormat{});
         ReleaseSoundBuffer(buffer);
         return buffer != nullptr;
       }},
      {HeadlessCall::LockBuffer,
       [](World& w) {
         void* first = nullptr;
         uint32_t firstBytes = 0;
         // Locks the first 8 of the buffer's 64 bytes. The range doesn't wrap past the end, so no
         // second part is asked for.
         bool locked = LockBuffer(w.buffer, 0, 8, &first, &firstBytes, nullptr, nullptr);
         if (locked) UnlockBuffer(w.buffer, first, firstBytes, nullptr, 0);
         return locked;
       }},
      {HeadlessCall::UnlockBuffer,
       [](World& w) {
         void* first = nullptr;
         uint32_t firstBytes = 0;
         LockBuffer(w.buffer, 0, 8, &first, &firstBytes, nullptr, nullptr);
         bool unlocked = UnlockBuffer(w.buffer, first, firstBytes, nullptr, 0);
         // As with the surface, a refused unlock is tried again to leave the buffer unlocked, but
         // the first result is reported.
         if (!unlocked) UnlockBuffer(w.buffer, first, firstBytes, nullptr, 0);
         return unlocked;
       }},
      {HeadlessCall::PlayBuffer, [](World& w) { return PlayBuffer(w.buffer, true); }},
      {HeadlessCall::StopBuffer, [](World& w) { return StopBuffer(w.buffer); }},
      {HeadlessCall::SetBufferPosition, [](World& w) { return SetBufferPosition(w.buffer, 2); }},
      {HeadlessCall::GetPlayCursor,
       [](World& w) {
         uint32_t cursor = 0;
         return GetPlayCursor(w.buffer, &cursor);
       }},
      {HeadlessCall::IsBufferPlaying,
       [](World& w) {
         bool playing = false;
         // Returns whether the query worked; whether the buffer is playing doesn't matter here.
         return IsBufferPlaying(w.buffer, &playing);
       }},
      {HeadlessCall::SetBufferVolume, [](World& w) { return SetBufferVolume(w.buffer, -100); }},
  };
  return calls;
}

TEST_F(HeadlessKernel, EveryFailableCallCanBeMadeToFailOnce) {
  std::set<HeadlessCall> covered;
  for (const FailableCall& failable : FailableCalls()) {
    // Adds the call's number to any failure message, since all rows run through the same lines.
    SCOPED_TRACE(static_cast<int>(failable.call));
    HeadlessReset();
    World world;
    Build(world);
    // Shows first that the call can succeed in this World, so the failure that follows must come
    // from the plan.
    EXPECT_TRUE(failable.attempt(world));
    // Counts the calls made by Build and by the first attempt. For CreateInput that is one each,
    // so the count is 2 and call 3 is planned to fail.
    HeadlessFailCall(failable.call, HeadlessCallCount(failable.call) + 1);
    EXPECT_FALSE(failable.attempt(world));
    EXPECT_TRUE(failable.attempt(world));  // the failure was consumed
    covered.insert(failable.call);
  }
  // A set ignores repeats, so a duplicated row can't hide a call that has none. A new HeadlessCall
  // added before Count needs a row in the table, or this check fails.
  EXPECT_EQ(covered.size(), static_cast<size_t>(HeadlessCall::Count));
}

TEST_F(HeadlessKernel, NoSoundDeviceMeansCreateSoundReturnsNull) {
  // A missing device makes creation fail without any planned failure, and it lasts until the
  // device is set present again.
  HeadlessSetSoundDevicePresent(false);
  EXPECT_EQ(CreateSound(), nullptr);
  HeadlessSetSoundDevicePresent(true);
  SoundHandle sound = CreateSound();
  EXPECT_NE(sound, nullptr);
  ReleaseSound(sound);
}

}  // namespace
