// The SDL desktop's windows under Xvfb: the window list by class and title, keys sent with
// xdotool in the key state as DirectInput codes and as key messages, the mouse, focus loss as
// deactivation, close requests as system commands, the message queue across threads, the
// dialogs operated by mouse and keyboard, and message boxes.
#include <gtest/gtest.h>

#include <X11/Xatom.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "sdl_test_support.h"

namespace {

using sdltest::Received;
using sdltest::ReceivedMessage;
using sdltest::WaitUntil;
using sdltest::Xdotool;

// Drives a real X display through the platform layer and checks what comes back as messages,
// device state, window lists and pixels. The fixture registers the window class and pumps the
// queue after each test; the tests open a window, cause input with xdotool or raw Xlib calls, and
// poll with WaitUntil, because input from another process arrives at its own pace. Window messages
// gather in the shared list Received, and those of most dialogs in DialogMessages, so a test that
// counts or rules out a message has to clear the list before the action it checks.
constexpr uint8_t kDown = 0x80;

// Class and title must match in the same entry; a class from one window and a title from another
// do not count.
bool Listed(const std::vector<TopLevelWindow>& windows, const std::string& className,
            const std::string& title) {
  for (const TopLevelWindow& window : windows) {
    if (window.className == className && window.title == title) return true;
  }
  return false;
}

// Owns at most one main window per test. A test that destroys the window itself sets the member to
// null, so that TearDown does not destroy it a second time.
class SdlWindows : public testing::Test {
 protected:
  void SetUp() override {
    // Received outlives each test, so without this a message recorded by an earlier test could
    // satisfy a check in the next one.
    Received.clear();
    sdltest::RegisterTestClass();
  }

  void TearDown() override {
    if (window != nullptr) DestroyWindow(window);
    // Drains what the test and the destruction left in the queue; SetUp clears only the recorded
    // messages, not the queued ones.
    sdltest::PumpMessages();
  }

  // The main window, shown and active.
  void OpenActiveWindow(const std::string& title = "kova window test") {
    // Stored in the fixture before the assertions, so TearDown still closes the window when a
    // later step fails.
    window = CreateMainWindow(sdltest::kClassName, title, 0, 0, ScreenWidth(), ScreenHeight());
    ASSERT_NE(window, nullptr);
    ShowWindow(window);
    UpdateWindow(window);
    // Tests that send keys rely on this wait: xdotool types into whichever window holds the focus,
    // so keys sent before the activation could be lost.
    ASSERT_TRUE(WaitUntil([] { return ReceivedMessage(MessageKind::ActivateApp, 1); }))
        << "the shown window takes the keyboard focus";
  }

  WindowHandle window = nullptr;
};

TEST_F(SdlWindows, WindowListFindsTheMainWindowByClassAndTitleAndOtherClientsWindows) {
  sdltest::ForeignWindow other("Other-Program", "翠竹紅梅");
  const std::string title = "青松白雲 - 測試版本";
  // Rules out a window left by an earlier test, which would make the later positive checks
  // meaningless.
  EXPECT_FALSE(Listed(ListTopLevelWindows(), sdltest::kClassName, title));
  EXPECT_TRUE(Listed(ListTopLevelWindows(), "Other-Program", "翠竹紅梅"));
  window = CreateMainWindow(sdltest::kClassName, title, 0, 0, ScreenWidth(), ScreenHeight());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(Listed(ListTopLevelWindows(), sdltest::kClassName, title))
      << "listed with its class before it is shown";
  ShowWindow(window);
  ASSERT_TRUE(SetWindowText(window, "_青松白雲_"));
  // Polled rather than checked once, since the new title may show up in the list only after the X
  // server has handled the change.
  EXPECT_TRUE(
      WaitUntil([] { return Listed(ListTopLevelWindows(), sdltest::kClassName, "_青松白雲_"); }));
  ASSERT_TRUE(DestroyWindow(window));
  // No message is pumped between the two calls, so Destroy has to reach the procedure before
  // DestroyWindow returns.
  EXPECT_TRUE(ReceivedMessage(MessageKind::Destroy, 0));
  window = nullptr;
  // Compares the class alone: the title was changed above, so looking for the old title would pass
  // even if the window were still there.
  for (const TopLevelWindow& listed : ListTopLevelWindows()) {
    EXPECT_NE(listed.className, sdltest::kClassName);
  }
}

TEST_F(SdlWindows, GameWindowCoversTheScreenUnlessAWindowIsAskedFor) {
  // The sizes are fixed numbers, so the test needs an X screen of exactly 1280 by 1024 pixels.
  EXPECT_EQ(ScreenWidth(), 1280);
  EXPECT_EQ(ScreenHeight(), 1024);
  window = CreateMainWindow(sdltest::kClassName, "full", 0, 0, ScreenWidth(), ScreenHeight());
  ASSERT_NE(window, nullptr);
  ShowWindow(window);
  Rect rect;
  ASSERT_TRUE(GetWindowRect(window, &rect));
  EXPECT_EQ(rect.right - rect.left, 1280);
  EXPECT_EQ(rect.bottom - rect.top, 1024);
  ASSERT_TRUE(DestroyWindow(window));
  window = nullptr;

  // Set only around the creation call: the variable belongs to the whole process, and a later test
  // would otherwise get a windowed main window too.
  setenv("KOVA_WINDOW", "1", 1);
  window = CreateMainWindow(sdltest::kClassName, "windowed", 0, 0, ScreenWidth(), ScreenHeight());
  unsetenv("KOVA_WINDOW");
  ASSERT_NE(window, nullptr);
  ShowWindow(window);
  ASSERT_TRUE(GetWindowRect(window, &rect));
  EXPECT_EQ(rect.right - rect.left, 1280);
  // The same full-screen size was asked for as above, yet the window is 960 high instead of 1024,
  // which shows that the variable overrides the requested height.
  EXPECT_EQ(rect.bottom - rect.top, 960);
  EXPECT_EQ(CreateMainWindow(sdltest::kClassName, "second", 0, 0, 10, 10), nullptr)
      << "one game window at a time";
  EXPECT_EQ(CreateMainWindow("No-Such-Class", "x", 0, 0, 10, 10), nullptr);
}

// X keysym names (as xdotool takes them) and the DirectInput codes of their key positions.
struct KeyCase {
  const char* keysym;
  uint8_t directInputCode;
  // Left at 0 for a key without a companion. The check for stray keys then skips byte 0 as well, a
  // code that no entry of the table uses.
  uint8_t companion = 0;  // xdotool holds the left modifier along with a right one
};

// The code is also the key's index in the 256-byte state. Keys that double another one sit 0x80
// higher: Return is 0x1C and KP_Enter 0x9C, Control_L is 0x1D and Control_R 0x9D.
constexpr KeyCase kKeys[] = {
    {"Escape", 0x01},     {"1", 0x02},           {"2", 0x03},
    {"3", 0x04},          {"4", 0x05},           {"5", 0x06},
    {"6", 0x07},          {"7", 0x08},           {"8", 0x09},
    {"9", 0x0A},          {"0", 0x0B},           {"minus", 0x0C},
    {"equal", 0x0D},      {"BackSpace", 0x0E},   {"Tab", 0x0F},
    {"q", 0x10},          {"w", 0x11},           {"e", 0x12},
    {"r", 0x13},          {"t", 0x14},           {"y", 0x15},
    {"u", 0x16},          {"i", 0x17},           {"o", 0x18},
    {"p", 0x19},          {"bracketleft", 0x1A}, {"bracketright", 0x1B},
    {"Return", 0x1C},     {"Control_L", 0x1D},   {"a", 0x1E},
    {"s", 0x1F},          {"d", 0x20},           {"f", 0x21},
    {"g", 0x22},          {"h", 0x23},           {"j", 0x24},
    {"k", 0x25},          {"l", 0x26},           {"semicolon", 0x27},
    {"apostrophe", 0x28}, {"grave", 0x29},       {"Shift_L", 0x2A},
    {"backslash", 0x2B},  {"z", 0x2C},           {"x", 0x2D},
    {"c", 0x2E},          {"v", 0x2F},           {"b", 0x30},
    {"n", 0x31},          {"m", 0x32},           {"comma", 0x33},
    {"period", 0x34},     {"slash", 0x35},       {"Shift_R", 0x36, 0x2A},
    {"space", 0x39},      {"F1", 0x3B},          {"F10", 0x44},
    {"F12", 0x58},        {"KP_Enter", 0x9C},    {"Control_R", 0x9D, 0x1D},
    {"Home", 0xC7},       {"Up", 0xC8},          {"Prior", 0xC9},
    {"Left", 0xCB},       {"Right", 0xCD},       {"End", 0xCF},
    {"Down", 0xD0},       {"Next", 0xD1},        {"Insert", 0xD2},
    {"Delete", 0xD3},
};

TEST_F(SdlWindows, KeysSentWithXdotoolReachTheKeyStateAsDirectInputCodes) {
  OpenActiveWindow();
  // The device is set up in the order DirectInput expects: data format, cooperative level and
  // buffer size first, then acquisition, as these settings are not changed on an acquired device.
  InputHandle input = CreateInput();
  InputDeviceHandle keyboard = CreateInputDevice(input, InputDeviceKind::Keyboard);
  ASSERT_NE(keyboard, nullptr);
  ASSERT_TRUE(SetStandardDataFormat(keyboard));
  ASSERT_TRUE(SetNonExclusiveForeground(keyboard, window));
  ASSERT_TRUE(SetInputBufferSize(keyboard, 16));
  ASSERT_TRUE(DisableEventNotification(keyboard));
  ASSERT_TRUE(AcquireDevice(keyboard));
  std::array<uint8_t, 256> state{};
  EXPECT_FALSE(GetDeviceState(keyboard, state.data(), 100)) << "the keyboard format is 256 bytes";
  for (const KeyCase& key : kKeys) {
    SCOPED_TRACE(key.keysym);
    ASSERT_TRUE(Xdotool(std::string("keydown ") + key.keysym));
    // The lambda fills the outer array, so after a successful wait it holds the very snapshot in
    // which the key was seen down, and the count below examines that one.
    bool down = WaitUntil([&] {
      return GetDeviceState(keyboard, state.data(), 256) && (state[key.directInputCode] & kDown);
    });
    EXPECT_TRUE(down);
    int others = 0;
    // Walks all 256 bytes so that a key reported under two codes is caught. For Shift_R, byte 0x36
    // is the key itself and 0x2A its allowed companion; anything else that is set counts as a
    // stray.
    for (int code = 0; code < 256; ++code) {
      if (code != key.directInputCode && code != key.companion && state[code] != 0) ++others;
    }
    EXPECT_EQ(others, 0) << "only that key's byte is set";
    // The release has to be seen before the next key is pressed, or this key's byte would be
    // counted as a stray in the next round.
    ASSERT_TRUE(Xdotool(std::string("keyup ") + key.keysym));
    EXPECT_TRUE(WaitUntil([&] {
      return GetDeviceState(keyboard, state.data(), 256) && state[key.directInputCode] == 0;
    }));
  }
  // Released in reverse order of creation, the device before the input object it came from.
  UnacquireDevice(keyboard);
  ReleaseInputDevice(keyboard);
  ReleaseInput(input);
}

TEST_F(SdlWindows, KeysAlsoArriveAsKeyMessagesWithVirtualKeyCodes) {
  OpenActiveWindow();
  ASSERT_TRUE(Xdotool("key a Escape"));
  // All three are awaited together, so the loop below looks at a complete record. The key message
  // carries the virtual key code, 'A' even without Shift, while Char carries the typed character
  // 'a'.
  EXPECT_TRUE(WaitUntil([] {
    return ReceivedMessage(MessageKind::KeyUp, 0x1B) &&
           ReceivedMessage(MessageKind::KeyDown, 'A') && ReceivedMessage(MessageKind::Char, 'a');
  }));
  for (const Message& message : Received) {
    if (message.kind == MessageKind::KeyDown && message.wParam == 0x1B) {
      // With an lParam of 0x00010001, for example, the shift yields scan code 1 and the low word a
      // repeat count of 1.
      EXPECT_EQ((message.lParam >> 16) & 0xFF, 0x01) << "scan code in bits 16 to 23";
      EXPECT_EQ(message.lParam & 0xFFFF, 1) << "repeat count";
    }
  }
  // With Alt held down the key press arrives as SysKeyDown instead of KeyDown, so the kind matters
  // here as much as the key code.
  ASSERT_TRUE(Xdotool("key alt+F4"));
  EXPECT_TRUE(WaitUntil([] { return ReceivedMessage(MessageKind::SysKeyDown, 0x73); }));
}

TEST_F(SdlWindows, MouseMotionAccumulatesUntilReadAndButtonsAreState) {
  OpenActiveWindow();
  InputHandle input = CreateInput();
  InputDeviceHandle mouse = CreateInputDevice(input, InputDeviceKind::Mouse);
  ASSERT_TRUE(SetStandardDataFormat(mouse));
  ASSERT_TRUE(SetNonExclusiveForeground(mouse, window));
  ASSERT_TRUE(AcquireDevice(mouse));
  std::array<uint8_t, 16> state{};
  // Joins four bytes, lowest first, into a signed 32-bit value: F8 FF FF FF becomes -8. The
  // horizontal motion starts at offset 0, the vertical at offset 4.
  auto motion = [&](int offset) {
    return static_cast<int32_t>(state[offset] | state[offset + 1] << 8 | state[offset + 2] << 16 |
                                state[offset + 3] << 24);
  };
  ASSERT_TRUE(GetDeviceState(mouse, state.data(), 16));
  sdltest::PumpMessages();  // reading the mouse captures it in relative mode
  // Takes whatever motion has gathered so far, so that the sums below start from zero.
  ASSERT_TRUE(GetDeviceState(mouse, state.data(), 16));
  int32_t x = 0;
  int32_t y = 0;
  // Small steps stay below the X server's acceleration threshold.
  for (int step = 0; step < 4; ++step)
    ASSERT_TRUE(Xdotool("mousemove_relative -- 3 -2"));
  // Every read empties the counters, so each poll has to add its share to the sums. Four steps of
  // 3 and -2 give 12 and -8 however the motion is split between polls.
  EXPECT_TRUE(WaitUntil([&] {
    if (!GetDeviceState(mouse, state.data(), 16)) return false;
    x += motion(0);
    y += motion(4);
    return x == 12 && y == -8;
  })) << x
      << ", " << y;
  // Nothing moved since the last read, so a second one has to report zero instead of repeating the
  // old motion.
  ASSERT_TRUE(GetDeviceState(mouse, state.data(), 16));
  EXPECT_EQ(motion(0), 0) << "a read takes the motion";
  ASSERT_TRUE(Xdotool("mousedown 1"));
  // The buttons follow the three 32-bit axes, which fill bytes 0 to 11: byte 12 is the first
  // button and byte 13 the second. Unlike motion, a button stays set on every read until it is
  // released.
  EXPECT_TRUE(
      WaitUntil([&] { return GetDeviceState(mouse, state.data(), 16) && state[12] == kDown; }));
  EXPECT_EQ(state[13], 0);
  ASSERT_TRUE(Xdotool("mouseup 1"));
  EXPECT_TRUE(WaitUntil([&] { return GetDeviceState(mouse, state.data(), 16) && state[12] == 0; }));
  EXPECT_FALSE(GetDeviceState(mouse, state.data(), 256)) << "the mouse format is 16 bytes";
  ReleaseInputDevice(mouse);
  ReleaseInput(input);
}

TEST_F(SdlWindows, LosingTheFocusDeactivatesTheApplicationAndItsForegroundDevices) {
  OpenActiveWindow();
  InputHandle input = CreateInput();
  InputDeviceHandle keyboard = CreateInputDevice(input, InputDeviceKind::Keyboard);
  ASSERT_TRUE(SetStandardDataFormat(keyboard));
  ASSERT_TRUE(SetNonExclusiveForeground(keyboard, window));
  ASSERT_TRUE(AcquireDevice(keyboard));
  // Shows that no deactivation was recorded before the other window exists, so the one awaited
  // below comes from the loss of focus.
  EXPECT_FALSE(ReceivedMessage(MessageKind::ActivateApp, 0));
  sdltest::ForeignWindow other("Other-Program", "other");
  other.Focus();
  EXPECT_TRUE(WaitUntil([] { return ReceivedMessage(MessageKind::ActivateApp, 0); }));
  std::array<uint8_t, 256> state{};
  // The device was acquired for foreground use, so it stops delivering once the application is
  // inactive, and acquiring it again fails for the same reason.
  EXPECT_FALSE(GetDeviceState(keyboard, state.data(), 256));
  EXPECT_FALSE(AcquireDevice(keyboard)) << "only the active application acquires";
  ReleaseInputDevice(keyboard);
  ReleaseInput(input);
}

// The X window of our main window, found by its class.
unsigned long FindXWindowByClass(const char* className) {
  // xdotool prints one decimal window id per line and only the first is read. Without a match
  // there is nothing to scan and the result is 0, which is never a valid window id.
  std::string command = std::string("xdotool search --classname '") + className + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return 0;
  unsigned long id = 0;
  if (std::fscanf(pipe, "%lu", &id) != 1) id = 0;
  pclose(pipe);
  return id;
}

TEST_F(SdlWindows, CloseRequestsArriveAsSystemCommandsAndLeaveTheWindowOpen) {
  OpenActiveWindow();
  unsigned long id = FindXWindowByClass(sdltest::kClassName);
  ASSERT_NE(id, 0u);
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  // Builds the message a window manager sends when the user clicks the close button, so the test
  // needs no window manager. Format 32 means that the data is read as longs, with the requested
  // protocol in the first.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = id;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the X server delivers the event to the client that created the
  // window, which is this process on its other connection.
  XSendEvent(display, id, False, NoEventMask, &event);
  // Waits until the server has processed the request, so that closing the connection cannot
  // overtake it.
  XSync(display, False);
  XCloseDisplay(display);
  EXPECT_TRUE(WaitUntil([] { return ReceivedMessage(MessageKind::SysCommand, 0xF060); }));
  Rect rect;
  EXPECT_TRUE(GetWindowRect(window, &rect)) << "the procedure ignored it: the window stays";
}

TEST_F(SdlWindows, PostedMessagesWakeGetMessageAcrossThreadsAndQuitEndsTheLoop) {
  OpenActiveWindow();
  std::thread poster([this] {
    // Gives the main thread time to block in GetMessage, so that the post has to wake it rather
    // than find it still on its way there.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    PostMessage(window, MessageKind::Command, 105, 0);
    // Posted after the command, so the loop has to see the command first. The quit comes from this
    // thread but ends the loop of the main thread.
    PostQuitMessage(3);
  });
  Message message;
  bool command = false;
  // GetMessage returns false on the quit but still fills in the message, which is why its kind and
  // the exit code 3 can be checked after the loop.
  while (GetMessage(&message)) {
    if (message.kind == MessageKind::Command && message.wParam == 105 && message.window == window) {
      command = true;
    }
    DispatchMessage(message);
  }
  poster.join();
  EXPECT_TRUE(command);
  EXPECT_EQ(message.kind, MessageKind::Quit);
  EXPECT_EQ(message.wParam, 3u);
  EXPECT_TRUE(ReceivedMessage(MessageKind::Command, 105)) << "dispatched to the procedure";
  EXPECT_FALSE(PeekMessage(&message)) << "the quit is taken once";
}

TEST_F(SdlWindows, MessagesForADestroyedWindowGoNowhere) {
  OpenActiveWindow();
  // Keeps the handle after the member is reset, to show that every later call with it is refused
  // instead of reaching some other window.
  WindowHandle destroyed = window;
  // Queued but not yet pumped when the window goes away, so the message is still pending for a
  // handle that is no longer valid.
  ASSERT_TRUE(PostMessage(window, MessageKind::Command, 7, 0));
  ASSERT_TRUE(DestroyWindow(window));
  window = nullptr;
  // Forgets what opening and destroying the window recorded, so only what the pump delivers from
  // here on is examined.
  Received.clear();
  sdltest::PumpMessages();
  EXPECT_FALSE(ReceivedMessage(MessageKind::Command, 7));
  EXPECT_FALSE(PostMessage(destroyed, MessageKind::Command, 8, 0));
  EXPECT_EQ(SendMessage(destroyed, MessageKind::Command, 1, 0), 0);
  EXPECT_FALSE(DestroyWindow(destroyed));
  EXPECT_FALSE(SetWindowText(destroyed, "x"));
}

// ---------------------------------------------------------------------------------------
// Dialogs.

std::vector<Message> DialogMessages;

// Records everything but claims only InitDialog as handled, leaving the other messages to the
// dialog's default treatment. SetUp does not clear this list, so a test that reads it clears it
// first.
bool RecordingDialogProcedure(WindowHandle dialog, MessageKind kind, uint64_t wParam,
                              int64_t lParam) {
  DialogMessages.push_back(Message{dialog, kind, wParam, lParam});
  return kind == MessageKind::InitDialog;
}

bool DialogReceived(MessageKind kind, uint64_t wParam) {
  for (const Message& message : DialogMessages) {
    if (message.kind == kind && message.wParam == wParam) return true;
  }
  return false;
}

// Each control gives its id, kind, left, top, width, height and text, with positions in dialog
// units. The click tests depend on these numbers: the button 1050 at 98, 68 and 82 by 50 in size
// has its centre at 139, 93.
DialogTemplate PlayModeTemplate() {
  DialogTemplate dialog;
  dialog.resourceId = 146;
  dialog.width = 187;
  dialog.height = 159;
  dialog.controls = {
      {1004, ControlKind::StaticCentredFramed, 7, 7, 173, 34, "PELMORASTINE - Test Version"},
      {1002, ControlKind::StaticCentred, 7, 49, 94, 12, "You Would Play by"},
      {1052, ControlKind::EditCentredReadOnly, 105, 49, 75, 12, "Mouse"},
      {1033, ControlKind::PushButtonMultiline, 7, 68, 82, 50, "滑鼠\nMouse"},
      {1050, ControlKind::PushButtonMultiline, 98, 68, 82, 50, "鍵盤\nKeyboard"},
      {kIdOk, ControlKind::PushButtonMultiline, 7, 122, 173, 30, "確定\nOK"},
  };
  return dialog;
}

// Screen coordinates of a point of the dialog's client area given in dialog units: the
// window has a 3-pixel frame and an 18-pixel caption bar, and a unit is 2 pixels.
std::string ClientPoint(const Rect& rect, int unitsX, int unitsY) {
  // For the unit point 139, 93 this gives left + 281 and top + 207. The 21 is the 3-pixel frame
  // plus the 18-pixel caption bar.
  return std::to_string(rect.left + 3 + 2 * unitsX) + " " +
         std::to_string(rect.top + 21 + 2 * unitsY);
}

TEST_F(SdlWindows, DialogButtonsAnswerClicksAndTheDialogKeys) {
  OpenActiveWindow();
  DialogMessages.clear();
  WindowHandle dialog = CreateDialog(PlayModeTemplate(), window, RecordingDialogProcedure);
  ASSERT_NE(dialog, nullptr);
  ASSERT_FALSE(DialogMessages.empty());
  EXPECT_EQ(DialogMessages.front().kind, MessageKind::InitDialog) << "before CreateDialog returns";
  Rect rect;
  ASSERT_TRUE(GetWindowRect(dialog, &rect));
  EXPECT_EQ(rect.right - rect.left, 187 * 2 + 6);
  EXPECT_EQ(rect.bottom - rect.top, 159 * 2 + 24);
  // Centred as the system centres it.
  int x = (ScreenWidth() - (rect.right - rect.left)) / 2;
  int y = (ScreenHeight() - (rect.bottom - rect.top)) / 2;
  ASSERT_TRUE(SetWindowPosition(dialog, x, y));
  ASSERT_TRUE(SetWindowText(dialog, "PELMORASTINE - Test Version"));
  ShowWindow(dialog);
  UpdateWindow(dialog);
  ASSERT_TRUE(WaitUntil(
      [&] { return GetWindowRect(dialog, &rect) && rect.left == x && rect.top == y; }, dialog));
  // The caption bar and the edit field's white inside are drawn at their places.
  EXPECT_TRUE(WaitUntil(
      [&] {
        sdltest::Screenshot shot = sdltest::TakeScreenshot();
        return shot.At(rect.right - 12, rect.top + 10) == 0x0A246A &&
               shot.At(rect.left + 3 + 2 * 108, rect.top + 21 + 2 * 50) == 0xFFFFFF;
      },
      dialog));

  ASSERT_TRUE(SetDialogItemText(dialog, 1052, "Keyboard"));
  EXPECT_FALSE(SetDialogItemText(dialog, 4242, "x"));

  ASSERT_TRUE(Xdotool("mousemove " + ClientPoint(rect, 98 + 41, 68 + 25) + " click 1"));
  EXPECT_TRUE(WaitUntil([] { return DialogReceived(MessageKind::Command, 1050); }, dialog));
  EXPECT_FALSE(DialogReceived(MessageKind::Command, 1033));
  // A press that leaves the button before the release is no click.
  ASSERT_TRUE(Xdotool("mousemove " + ClientPoint(rect, 7 + 41, 68 + 25) + " mousedown 1"));
  ASSERT_TRUE(Xdotool("mousemove " + ClientPoint(rect, 90, 5) + " mouseup 1"));
  ASSERT_TRUE(Xdotool("mousemove " + ClientPoint(rect, 7 + 41, 68 + 25) + " click 1"));
  EXPECT_TRUE(WaitUntil([] { return DialogReceived(MessageKind::Command, 1033); }, dialog));
  int clicks = 0;
  for (const Message& message : DialogMessages) {
    if (message.kind == MessageKind::Command && message.wParam == 1033) ++clicks;
  }
  EXPECT_EQ(clicks, 1);

  // The dialog keys, from the clicked button's focus on: Enter and Space press the focused
  // push button, Enter on the edit field presses OK, Escape does nothing.
  struct KeyStep {
    const char* keys;
    uint32_t command;  // 0: none
  } const steps[] = {
      {"space", 1033}, {"Return", 1033},     {"Escape", 0},         {"Tab Return", 1050},
      {"space", 1050}, {"Tab space", kIdOk}, {"Tab Return", kIdOk}, {"Escape", 0},
  };
  for (const KeyStep& step : steps) {
    SCOPED_TRACE(step.keys);
    DialogMessages.clear();
    ASSERT_TRUE(Xdotool(std::string("key ") + step.keys));
    auto commanded = [] {
      for (const Message& message : DialogMessages) {
        if (message.kind == MessageKind::Command) return true;
      }
      return false;
    };
    if (step.command == 0) {
      EXPECT_FALSE(WaitUntil(commanded, dialog, std::chrono::milliseconds(400)));
      continue;
    }
    EXPECT_TRUE(
        WaitUntil([&] { return DialogReceived(MessageKind::Command, step.command); }, dialog));
    int commands = 0;
    for (const Message& message : DialogMessages)
      commands += message.kind == MessageKind::Command ? 1 : 0;
    EXPECT_EQ(commands, 1);
  }
  EXPECT_FALSE(ReceivedMessage(MessageKind::KeyDown, 0x0D)) << "the dialog took its keys";

  ASSERT_TRUE(DestroyWindow(dialog));
  EXPECT_TRUE(DialogReceived(MessageKind::Destroy, 0));
  EXPECT_EQ(SendMessage(dialog, MessageKind::Command, kIdOk, 0), 0) << "a stale dialog handle";
  EXPECT_FALSE(IsDialogMessage(dialog, Message{dialog, MessageKind::KeyDown, 0x0D, 0}));
  EXPECT_TRUE(WaitUntil([] { return !ReceivedMessage(MessageKind::ActivateApp, 0); }))
      << "closing the dialog returns the focus to the game window";
}

// A dialog that held the keyboard for a while hands it back to the game window when it
// closes; the application never counts as deactivated in between, however soon the next
// message is looked at. The system's focus event arrives at its own pace, so the test
// closes a dialog several times.
TEST_F(SdlWindows, ClosingADialogKeepsTheApplicationActive) {
  OpenActiveWindow();
  // Pumps without sleeping, so a deactivation would be seen however briefly it is pending. The
  // unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it gives
  // 32.
  auto pumpFor = [](uint32_t milliseconds, WindowHandle dialog) {
    const uint32_t start = TickCount();
    while (TickCount() - start < milliseconds)
      sdltest::PumpMessages(dialog);
  };
  for (int round = 0; round < 4; ++round) {
    WindowHandle dialog = CreateDialog(PlayModeTemplate(), window, RecordingDialogProcedure);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog);
    UpdateWindow(dialog);
    pumpFor(300, dialog);  // long enough for the dialog to hold the keyboard
    // Only messages from the closing onwards count; activity while the dialog was opening is not
    // judged here.
    Received.clear();
    ASSERT_TRUE(DestroyWindow(dialog));
    pumpFor(300, nullptr);
    EXPECT_FALSE(ReceivedMessage(MessageKind::ActivateApp, 0)) << "round " << round;
  }
}

TEST_F(SdlWindows, DialogClosedByItsProcedureFromASentCommand) {
  OpenActiveWindow();
  // Static, so that the lambda can write to it without a capture.
  static WindowHandle closed = nullptr;
  DialogProcedure closesOnOk = [](WindowHandle dialog, MessageKind kind, uint64_t wParam, int64_t) {
    // Only the low 16 bits hold the control's id, so the comparison ignores anything in the bits
    // above.
    if (kind == MessageKind::Command && (wParam & 0xFFFF) == kIdOk) {
      closed = dialog;
      // The dialog is destroyed from inside its own procedure, so the SendMessage that called it
      // has to return without using the dialog any more.
      DestroyWindow(dialog);
    }
    return kind == MessageKind::InitDialog;
  };
  DialogTemplate wait;
  wait.resourceId = 148;
  wait.width = 187;
  wait.height = 96;
  wait.controls = {
      {1000, ControlKind::StaticCentred, 7, 5, 173, 15, "PELMORASTINE - Test Version"},
      {0, ControlKind::StaticCentred, 7, 65, 173, 11, "Setup System, Please Wait......"}};
  WindowHandle dialog = CreateDialog(wait, window, closesOnOk);
  ASSERT_NE(dialog, nullptr);
  ShowWindow(dialog);
  UpdateWindow(dialog);
  // A sent message runs the procedure before the call returns, so the result can be checked
  // without pumping.
  SendMessage(dialog, MessageKind::Command, kIdOk, 0);
  EXPECT_EQ(closed, dialog);
  // Control 1000 was part of the template, so the refusal is due to the closed dialog and not to
  // an unknown id.
  EXPECT_FALSE(SetDialogItemText(dialog, 1000, "x"));
  EXPECT_EQ(SendMessage(dialog, MessageKind::Command, kIdOk, 0), 0);
  EXPECT_EQ(CreateDialog(wait, window, nullptr), nullptr);
}

TEST_F(SdlWindows, ErrorMessageBoxIsShownAndWrittenToStandardError) {
  // SDL shows the box in a forked child, which must not find an Xlib lock held by another
  // thread of ours: so the box is answered by another process, which presses Enter in it
  // until it is gone.
  const char* answer =
      "for i in $(seq 200); do"
      "  id=$(xwininfo -root -children 2>/dev/null |"
      "       awk '/\"KOVA-TEST-CAPTION\"/ {print $1; exit}');"
      "  if [ -n \"$id\" ]; then found=1; xdotool key --window \"$id\" Return 2>/dev/null;"
      "  elif [ -n \"$found\" ]; then exit 0; fi;"
      "  sleep 0.1;"
      "done; exit 1";
  // Starts at -1, a value distinct from the script's exit statuses: 0 after the box was found and
  // then gone, 1 when 200 tries of at least 0.1 seconds did not get that far.
  std::atomic<int> answered{-1};
  // Started before the box is opened, because ShowErrorMessageBox is expected to block until the
  // box has been answered.
  std::thread answering([&] { answered = std::system(answer); });
  testing::internal::CaptureStderr();
  ShowErrorMessageBox("Can Not Create Thread", "KOVA-TEST-CAPTION");
  std::string written = testing::internal::GetCapturedStderr();
  // Joined before the status is read, as the thread stores it only when the script has ended.
  answering.join();
  EXPECT_EQ(answered, 0) << "the box appeared and was closed by Enter";
  EXPECT_EQ(written, "KOVA-TEST-CAPTION: Can Not Create Thread\n");
}

}  // namespace
