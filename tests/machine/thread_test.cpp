// MachineThread on its own thread: the main thread only clears MachineRunning (as the
// window procedure does on deactivation) and waits for the exit command.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "game_support.h"

namespace {

TEST(MachineThreadTest, ClearingTheFlagEndsTheRunWithTheExitCommand) {
  ResetWholeSystem();
  ASSERT_TRUE(OpenTestMachine());
  std::atomic<uint64_t> presented{0};
  HeadlessSetPresentHook([&presented](uint64_t frame) { presented.store(frame); });
  MachineStart();
  MachineRunning.store(1);
  ASSERT_TRUE(CreateMachineThread(MachineThread));

  // Let the board run a few frames, then end the run from this thread.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (presented.load() < 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  MachineRunning.store(0, std::memory_order_relaxed);

  Message message;
  ASSERT_TRUE(GetMessage(&message));
  EXPECT_EQ(message.window, MainWindow);
  EXPECT_EQ(message.kind, MessageKind::Command);
  EXPECT_EQ(message.wParam, ExitCommand);
  HeadlessJoinThreads();
  HeadlessSetPresentHook(nullptr);
  EXPECT_EQ(HeadlessThreadsRunning(), 0);
  EXPECT_GE(HeadlessPresentCount(), 3);
  EXPECT_EQ(HeadlessDisplay().restoreCount, 1);
  EXPECT_EQ(FadeStep, 0);

  TearDownDisplay();
  SoundClose();
  InputClose();
  const HeadlessLiveHandles live = HeadlessLiveHandleCounts();
  EXPECT_EQ(live.surfaces + live.palettes + live.displays + live.soundBuffers + live.sounds +
                live.inputDevices + live.inputs,
            0);
}

}  // namespace
