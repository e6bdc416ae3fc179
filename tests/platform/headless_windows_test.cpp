// Windows, messages, dialogs with their scripts and records, message boxes and the
// top-level window list of the headless host.
#include <gtest/gtest.h>

#include "platform/headless/headless.h"

namespace {

// Checks the window side of the host on a single thread with two recording procedures.
// MainProcedure and DialogProcedure append what they receive to the shared Log, so a test can tell
// a message that was sent at once from one that waited until PeekMessage or GetMessage took it.
// Dialog tests build a dialog from Template, may script its commands by resource id, pump, and
// then read the host's records, which outlast the windows. The fixture clears Log and registers
// the main class before each test.
struct Received {
  WindowHandle window;
  MessageKind kind;
  uint64_t wParam;
};
std::vector<Received> Log;  // every message a procedure of this file received

int64_t MainProcedure(WindowHandle window, MessageKind kind, uint64_t wParam, int64_t) {
  Log.push_back({window, kind, wParam});
  // Destroying the main window is what ends a message loop, so the quit is posted from here.
  if (kind == MessageKind::Destroy) PostQuitMessage(0);
  return 0;
}

// Sets control 5 to the identifier of each command, and closes on OK.
bool DialogProcedure(WindowHandle dialog, MessageKind kind, uint64_t wParam, int64_t) {
  Log.push_back({dialog, kind, wParam});
  if (kind == MessageKind::InitDialog) {
    SetWindowText(dialog, "Caption");
    return true;
  }
  if (kind != MessageKind::Command) return false;
  // Written before the OK test below, so the closing command leaves its mark in the control too.
  SetDialogItemText(dialog, 5, std::to_string(wParam));
  // The identifier is taken from the low 16 bits of wParam.
  if ((wParam & 0xFFFF) == kIdOk) DestroyWindow(dialog);
  return false;
}

DialogTemplate Template(uint32_t resourceId) {
  DialogTemplate dialog;
  dialog.resourceId = resourceId;
  dialog.width = 187;
  dialog.height = 159;
  // Control 5 is the one DialogProcedure rewrites; the other keeps its text.
  dialog.controls = {{5, ControlKind::EditCentredReadOnly, 105, 49, 75, 12, "first"},
                     {0, ControlKind::StaticCentred, 7, 65, 173, 11, "fixed"}};
  return dialog;
}

class HeadlessWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    Log.clear();
    RegisterWindowClass({"ZUX-PC-GAME", MainProcedure, {}, {}});
  }
  void TearDown() override { HeadlessReset(); }

  static WindowHandle Main() { return CreateMainWindow("ZUX-PC-GAME", "Game", 0, 0, 1024, 768); }

  // The play-mode loop: poll, let the dialog take its messages, dispatch the rest.
  static void PumpWhileOpen(WindowHandle dialog) {
    Message message;
    // Capped at 100 polls, empty ones included, so that a dialog that stays open fails the checks
    // afterwards instead of hanging the test.
    for (int polls = 0; HeadlessGetWindowInfo(dialog).alive && polls < 100; polls++) {
      if (!PeekMessage(&message)) continue;
      // True means the dialog has already handled the message; dispatching it as well would
      // deliver it twice.
      if (!IsDialogMessage(dialog, message)) {
        TranslateMessage(message);
        DispatchMessage(message);
      }
    }
  }
};

TEST_F(HeadlessWindows, CreateDialogSendsInitDialogBeforeReturning) {
  WindowHandle main = Main();
  WindowHandle dialog = CreateDialog(Template(146), main, DialogProcedure);
  ASSERT_NE(dialog, nullptr);
  // No message has been pumped yet, so the entry can only come from CreateDialog itself.
  ASSERT_EQ(Log.size(), 1u);
  EXPECT_EQ(Log[0].window, dialog);
  EXPECT_EQ(Log[0].kind, MessageKind::InitDialog);
  std::vector<HeadlessDialogRecord> dialogs = HeadlessDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].resourceId, 146u);
  EXPECT_EQ(dialogs[0].parent, main);
  EXPECT_EQ(dialogs[0].caption, "Caption");
  ASSERT_EQ(dialogs[0].controls.size(), 2u);
  EXPECT_EQ(dialogs[0].controls[1].text, "fixed");
  // 187 x 159 units at 2 pixels a unit, with frame and caption bar.
  EXPECT_EQ(dialogs[0].rect.right - dialogs[0].rect.left, 374 + 6);
  EXPECT_EQ(dialogs[0].rect.bottom - dialogs[0].rect.top, 318 + 6 + 18);
}

TEST_F(HeadlessWindows, ScriptedCommandsReachTheDialogThenOkIsPressed) {
  WindowHandle dialog = CreateDialog(Template(146), Main(), DialogProcedure);
  // A script can be set after the dialog is open. When it runs out the host adds OK by itself,
  // which is why three scripted commands become four delivered.
  HeadlessScriptDialog(146, {1050, 1033, 1050});
  PumpWhileOpen(dialog);
  HeadlessDialogRecord record = HeadlessDialogs().at(0);
  EXPECT_FALSE(record.alive);
  EXPECT_EQ(record.commandsDelivered, (std::vector<uint32_t>{1050, 1033, 1050, kIdOk}));
  EXPECT_EQ(record.controls[0].text, "1");
  // The history begins with the template's text and keeps repeats; its last entry is kIdOk, 1, as
  // a string.
  EXPECT_EQ(record.controls[0].history,
            (std::vector<std::string>{"first", "1050", "1033", "1050", "1"}));
  // Looked up by resource id, so it works although the window is gone.
  EXPECT_EQ(HeadlessDialogItemText(146, 5), "1");
  ASSERT_FALSE(Log.empty());
  EXPECT_EQ(Log.back().kind, MessageKind::Destroy);  // DestroyWindow sent it
  Message message;
  EXPECT_FALSE(PeekMessage(&message));  // no dialog open: nothing more to deliver
}

TEST_F(HeadlessWindows, WithoutAScriptTheFirstPollPressesOk) {
  WindowHandle dialog = CreateDialog(Template(148), Main(), DialogProcedure);
  Message message;
  ASSERT_TRUE(PeekMessage(&message));
  EXPECT_EQ(message.window, dialog);
  EXPECT_EQ(message.kind, MessageKind::Command);
  EXPECT_EQ(message.wParam, kIdOk);
}

TEST_F(HeadlessWindows, QueuedMessagesComeBeforeScriptedCommands) {
  WindowHandle main = Main();
  WindowHandle dialog = CreateDialog(Template(146), main, DialogProcedure);
  HeadlessScriptDialog(146, {1033});
  ASSERT_TRUE(PostMessage(main, MessageKind::Paint, 0, 0));
  Message message;
  ASSERT_TRUE(PeekMessage(&message));
  EXPECT_EQ(message.window, main);
  // The queue is empty now, so GetMessage takes the script's command instead of waiting.
  ASSERT_TRUE(GetMessage(&message));
  EXPECT_EQ(message.window, dialog);
  EXPECT_EQ(message.wParam, 1033u);
}

TEST_F(HeadlessWindows, EnterOnTheDialogPressesOk) {
  WindowHandle dialog = CreateDialog(Template(146), Main(), DialogProcedure);
  // 0x0D is Enter. The OK command reaches DialogProcedure inside this call, so the dialog is gone
  // on return and the same key is refused below.
  EXPECT_TRUE(IsDialogMessage(dialog, {dialog, MessageKind::KeyDown, 0x0D, 0}));
  EXPECT_FALSE(HeadlessGetWindowInfo(dialog).alive);
  EXPECT_FALSE(IsDialogMessage(dialog, {dialog, MessageKind::KeyDown, 0x0D, 0}));
}

TEST_F(HeadlessWindows, MessagesForOtherWindowsAreNotDialogMessages) {
  WindowHandle main = Main();
  WindowHandle dialog = CreateDialog(Template(146), main, DialogProcedure);
  // False leaves the message to the caller, and neither procedure has been called with it.
  EXPECT_FALSE(IsDialogMessage(dialog, {main, MessageKind::Paint, 0, 0}));
  EXPECT_EQ(Log.size(), 1u);  // only the InitDialog
}

TEST_F(HeadlessWindows, DestroyingTheMainWindowDestroysItsDialogsFirst) {
  WindowHandle main = Main();
  WindowHandle dialog = CreateDialog(Template(148), main, DialogProcedure);
  // Drops InitDialog, so that only the two Destroy messages are counted.
  Log.clear();
  ASSERT_TRUE(DestroyWindow(main));
  ASSERT_EQ(Log.size(), 2u);
  EXPECT_EQ(Log[0].window, dialog);
  EXPECT_EQ(Log[0].kind, MessageKind::Destroy);
  EXPECT_EQ(Log[1].window, main);
  EXPECT_EQ(Log[1].kind, MessageKind::Destroy);
  EXPECT_FALSE(DestroyWindow(main));
  EXPECT_FALSE(PostMessage(main, MessageKind::Paint, 0, 0));
  EXPECT_EQ(HeadlessMainWindow(), nullptr);
}

TEST_F(HeadlessWindows, MessageLoopDispatchesInOrderAndEndsWithTheQuitCode) {
  WindowHandle main = Main();
  ASSERT_TRUE(PostMessage(main, MessageKind::Command, 7, 0));
  ASSERT_TRUE(PostMessage(main, MessageKind::Command, 105, 0));
  PostQuitMessage(3);
  ASSERT_TRUE(PostMessage(main, MessageKind::Command, 9, 0));  // still ahead of the quit
  Message message;
  std::vector<uint64_t> dispatched;
  // GetMessage returns false for Quit but still fills the message, from which the exit code 3 is
  // read below.
  while (GetMessage(&message)) {
    DispatchMessage(message);
    dispatched.push_back(message.wParam);
  }
  EXPECT_EQ(dispatched, (std::vector<uint64_t>{7, 105, 9}));
  EXPECT_EQ(message.kind, MessageKind::Quit);
  EXPECT_EQ(message.wParam, 3u);
  EXPECT_FALSE(HeadlessMessageLoopStalled());
  // The quit counts as posted too, beside the three commands.
  EXPECT_EQ(HeadlessPostedMessages().size(), 4u);
}

TEST_F(HeadlessWindows, UpdateWindowPaintsNowAndSendMessageCallsAtOnce) {
  WindowHandle main = Main();
  ShowWindow(main);
  // Calls the procedure directly, so the paint is logged before the command of SendMessage and the
  // queue stays empty.
  UpdateWindow(main);
  EXPECT_EQ(SendMessage(main, MessageKind::Command, 42, 0), 0);
  ASSERT_EQ(Log.size(), 2u);
  EXPECT_EQ(Log[0].kind, MessageKind::Paint);
  EXPECT_EQ(Log[1].wParam, 42u);
  HeadlessWindowInfo info = HeadlessGetWindowInfo(main);
  EXPECT_TRUE(info.shown);
  EXPECT_EQ(info.paints, 1);
  EXPECT_EQ(HeadlessQueuedMessageCount(), 0u);
}

TEST_F(HeadlessWindows, WindowNeedsARegisteredClass) {
  EXPECT_EQ(CreateMainWindow("OTHER", "x", 0, 0, 1, 1), nullptr);
}

TEST_F(HeadlessWindows, PositionMovesWithoutResizing) {
  WindowHandle dialog = CreateDialog(Template(146), Main(), DialogProcedure);
  ASSERT_TRUE(SetWindowPosition(dialog, 322, 213));
  Rect rect;
  ASSERT_TRUE(GetWindowRect(dialog, &rect));
  EXPECT_EQ(rect.left, 322);
  EXPECT_EQ(rect.top, 213);
  // Size as created: 187 x 2 + 6 = 380 wide and 159 x 2 + 24 = 342 high.
  EXPECT_EQ(rect.right, 322 + 380);
  EXPECT_EQ(rect.bottom, 213 + 342);
}

TEST_F(HeadlessWindows, TopLevelListHoldsTheOthersThenTheMainWindowWhileItLives) {
  HeadlessSetTopLevelWindows({{"Shell", "Desktop"}, {"Other", "青松白雲"}});
  EXPECT_EQ(ListTopLevelWindows().size(), 2u);
  WindowHandle main = Main();
  // The list has to show the title as it is at the time of the call, not the one given at
  // creation.
  SetWindowText(main, "New title");
  std::vector<TopLevelWindow> list = ListTopLevelWindows();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].title, "青松白雲");
  EXPECT_EQ(list[2].className, "ZUX-PC-GAME");
  EXPECT_EQ(list[2].title, "New title");
  DestroyWindow(main);
  EXPECT_EQ(ListTopLevelWindows().size(), 2u);
}

TEST_F(HeadlessWindows, DeactivationReachesTheMainWindowAsActivateAppZero) {
  WindowHandle main = Main();
  // Goes through the queue and not straight to the procedure, so GetMessage finds it.
  HeadlessDeactivate();
  Message message;
  ASSERT_TRUE(GetMessage(&message));
  EXPECT_EQ(message.window, main);
  EXPECT_EQ(message.kind, MessageKind::ActivateApp);
  EXPECT_EQ(message.wParam, 0u);
}

TEST_F(HeadlessWindows, MessageBoxesAreRecordedInOrder) {
  ShowErrorMessageBox("Direct Input Create Error", "WARNING");
  ShowErrorMessageBox("I/O Card Error", "WARNING");
  std::vector<HeadlessMessageBox> boxes = HeadlessMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "WARNING");
  EXPECT_EQ(boxes[0].text, "Direct Input Create Error");
  EXPECT_EQ(boxes[1].text, "I/O Card Error");
}

TEST_F(HeadlessWindows, SystemCursorKeepsTheDisplayCounter) {
  EXPECT_TRUE(HeadlessSystemCursorVisible());
  ShowSystemCursor(false);
  EXPECT_FALSE(HeadlessSystemCursorVisible());
  // Two hides take the counter from 0 to -2, so the first show only reaches -1.
  ShowSystemCursor(false);
  ShowSystemCursor(true);
  EXPECT_FALSE(HeadlessSystemCursorVisible());  // shown only once the counter is back at 0
  ShowSystemCursor(true);
  EXPECT_TRUE(HeadlessSystemCursorVisible());
  // Each call is recorded, whether or not it changed what is visible.
  EXPECT_EQ(HeadlessCursorCalls(), (std::vector<bool>{false, false, true, true}));
}

}  // namespace
