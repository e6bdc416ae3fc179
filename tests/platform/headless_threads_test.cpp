// The headless host across threads: machine threads, the message queue fed from another
// thread, GetMessage waiting, and the clock and hooks on the machine thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/headless/headless.h"

namespace {

// Lets a second, real thread feed the host while the test's own thread reads messages. A machine
// routine takes no arguments, so the window and the run count reach it through two atomics. Where
// a routine posts kExitCommand, it does so last, and the reading side takes it as the sign to
// stop. HeadlessJoinThreads has to come before anything else the routine did is checked.
constexpr int kPosts = 2000;
constexpr uint64_t kExitCommand = 105;

std::atomic<WindowHandle> Target{nullptr};
std::atomic<int> RoutineRuns{0};

int64_t Procedure(WindowHandle, MessageKind, uint64_t, int64_t) {
  return 0;
}

class HeadlessThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    // The counter outlives a test, so each one starts it anew.
    RoutineRuns = 0;
    RegisterWindowClass({"ZUX-PC-GAME", Procedure, {}, {}});
    Target = CreateMainWindow("ZUX-PC-GAME", "Game", 0, 0, 640, 480);
  }
  void TearDown() override { HeadlessReset(); }
};

void PostMany() {
  for (int i = 0; i < kPosts; i++)
    PostMessage(Target, MessageKind::Command, 1000 + i, 0);
  PostMessage(Target, MessageKind::Command, kExitCommand, 0);
}

TEST_F(HeadlessThreads, MessagesPostedFromTheMachineThreadArriveInOrder) {
  ASSERT_TRUE(CreateMachineThread(PostMany));
  Message message;
  std::vector<uint64_t> received;
  while (GetMessage(&message)) {
    if (message.wParam == kExitCommand) break;
    received.push_back(message.wParam);
  }
  ASSERT_EQ(received.size(), static_cast<size_t>(kPosts));
  // Equality at each index rules out loss, doubling and reordering at once.
  for (int i = 0; i < kPosts; i++)
    ASSERT_EQ(received[i], 1000u + i);
  HeadlessJoinThreads();
  EXPECT_EQ(HeadlessThreadsRunning(), 0);
}

void PostLate() {
  // A real pause, so that the test's thread normally reaches GetMessage while the queue is still
  // empty.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  PostMessage(Target, MessageKind::Command, kExitCommand, 0);
}

TEST_F(HeadlessThreads, GetMessageWaitsForAMessageFromAnotherThread) {
  ASSERT_TRUE(CreateMachineThread(PostLate));
  Message message;
  ASSERT_TRUE(GetMessage(&message));
  EXPECT_EQ(message.wParam, kExitCommand);
  HeadlessJoinThreads();
}

void CountAndRecordPriority() {
  RoutineRuns++;
  SetCurrentThreadPriority(ThreadPriority::Normal);
  for (int i = 0; i < 500; i++)
    TickCount();
}

TEST_F(HeadlessThreads, MachineThreadRunsItsRoutineOnAnotherThreadAndAdvancesTheClock) {
  // Set before the thread exists, so this record is sure to come first; the routine's 500
  // TickCount calls then account for the whole clock reading.
  SetCurrentThreadPriority(ThreadPriority::TimeCritical);
  ASSERT_TRUE(CreateMachineThread(CountAndRecordPriority));
  HeadlessJoinThreads();
  EXPECT_EQ(RoutineRuns.load(), 1);
  EXPECT_EQ(HeadlessThreadsStarted(), 1);
  EXPECT_EQ(HeadlessClock(), 500u);
  std::vector<HeadlessPriorityRecord> records = HeadlessPriorityRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(records[0].mainThread);
  EXPECT_EQ(records[0].priority, ThreadPriority::TimeCritical);
  EXPECT_FALSE(records[1].mainThread);
}

TEST_F(HeadlessThreads, RefusedThreadRunsNothing) {
  // Refuses the next call only: the second one succeeds, and the single run counted below comes
  // from it.
  HeadlessFailCall(HeadlessCall::CreateMachineThread, 1);
  EXPECT_FALSE(CreateMachineThread(CountAndRecordPriority));
  EXPECT_TRUE(CreateMachineThread(CountAndRecordPriority));
  HeadlessJoinThreads();
  EXPECT_EQ(RoutineRuns.load(), 1);
}

// A machine thread that reads the keyboard like the run loop until the main window's
// procedure would have stopped it; here it reads 20 times and ends with the exit command.
void ReadKeyboard() {
  InputHandle input = CreateInput();
  InputDeviceHandle keyboard = CreateInputDevice(input, InputDeviceKind::Keyboard);
  SetStandardDataFormat(keyboard);
  AcquireDevice(keyboard);
  uint8_t state[256];
  for (int i = 0; i < 20; i++)
    GetDeviceState(keyboard, state, sizeof state);
  ReleaseInputDevice(keyboard);
  ReleaseInput(input);
  PostMessage(Target, MessageKind::Command, kExitCommand, 0);
}

TEST_F(HeadlessThreads, HookOnTheMachineThreadCanDeactivateTheApplication) {
  // Runs on the machine thread during the tenth keyboard read, so ActivateApp is queued ahead of
  // the exit command, which is posted after the twentieth.
  HeadlessSetKeyboardReadHook([](uint64_t number) {
    if (number == 10) HeadlessDeactivate();
  });
  ASSERT_TRUE(CreateMachineThread(ReadKeyboard));
  Message message;
  std::vector<MessageKind> kinds;
  while (GetMessage(&message)) {
    kinds.push_back(message.kind);
    if (message.wParam == kExitCommand) break;
  }
  HeadlessJoinThreads();
  ASSERT_EQ(kinds.size(), 2u);
  EXPECT_EQ(kinds[0], MessageKind::ActivateApp);
  EXPECT_EQ(kinds[1], MessageKind::Command);
}

}  // namespace
