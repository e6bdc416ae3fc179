// The battery-RAM save against a crash: kova-tool run plays the demo while the player keys
// credits in and out, so that the board saves KOVA.DAT every few frames, and is killed with
// SIGKILL at 200 random moments. After each kill KOVA.DAT is a whole image with a valid
// persistent block, and the demo accepts what is left when it starts again.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "demo_support.h"

extern char** environ;

namespace demo {
namespace {

constexpr int kKills = 200;
constexpr int kWorkers = 4;   // directories killed in at the same time
constexpr int kFrames = 120;  // of a whole run, which tells how long a run lasts
// A run to be killed never ends before the kill; the player keys credits for this many frames.
constexpr int kKilledRunFrames = 1000000;
constexpr int kKeyedFrames = 1200;
constexpr size_t kSaves = 0x14;  // the persistent block's save counter
constexpr uint8_t kMaxCredits = 99;

std::string TestName() {
  return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// M held from the first frame; C tapped every 4 frames, and every tenth tap B instead, which
// pays the credits out: the credit count changes, and the board saves, at every tap.
std::string CreditKeys() {
  std::string keys = "1 down M\n";
  for (int frame = 10; frame < kKeyedFrames; frame += 4) {
    const char* key = (frame / 4) % 10 == 9 ? "B" : "C";
    keys += std::to_string(frame) + " down " + key + "\n" + std::to_string(frame + 2) + " up " +
            key + "\n";
  }
  return keys;
}

// The demo's own check of its persistent block (demo/src/nvram.c): the mark, the rotating
// sum over the block without its checksum, and the credits within their bound.
bool DemoAcceptsPersistentBlock(const std::vector<uint8_t>& ram) {
  if (ram.size() != 8192 || ram[0] != 'K' || ram[1] != 'D' || ram[2] != 'M' || ram[3] != '1') {
    return false;
  }
  uint16_t sum = 0x5A3C;
  for (size_t i = 0; i < kPersistentSize - 2; ++i) {
    sum = static_cast<uint16_t>((sum << 1) | (sum >> 15));
    sum = static_cast<uint16_t>(sum + ram[i]);
  }
  return Word(ram, kChecksum) == sum && ram[kCredits] <= kMaxCredits;
}

pid_t StartRun(const DemoRun& run, int frameCount) {
  const std::string tool = std::string(KOVA_BINARY_DIR) + "/kova-tool";
  const std::string directory = run.Directory().string();
  const std::string keys = (run.Directory() / "keys.txt").string();
  const std::string frames = std::to_string(frameCount);
  std::vector<const char*> argv = {tool.c_str(), "run",      "--romset",     directory.c_str(),
                                   "-k",         "--frames", frames.c_str(), "--keys",
                                   keys.c_str(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, tool.c_str(), &actions, nullptr, const_cast<char* const*>(argv.data()),
                  environ) != 0) {
    pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

struct Worker {
  std::unique_ptr<DemoRun> run;
  std::chrono::microseconds runTime{};  // of one whole run, measured
  int kills = 0;
  int whole = 0;          // kills after which KOVA.DAT was whole and valid
  int killedRunning = 0;  // kills that found the run still going
  std::vector<uint8_t> lastImage;
  std::string failure;
};

// Runs the demo through once, whole, and answers how long it took; 0 after a failure.
std::chrono::microseconds WholeRun(Worker& worker) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = StartRun(*worker.run, kFrames);
  int status = 0;
  if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    worker.failure = "a whole run failed";
    return {};
  }
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  const std::vector<uint8_t> ram = worker.run->BatteryRam();
  if (!DemoAcceptsPersistentBlock(ram)) worker.failure = "a whole run left no accepted image";
  if (Word(ram, kSaves) <= 20) worker.failure = "the keys did not make the board save often";
  return worker.failure.empty() ? took : std::chrono::microseconds{};
}

// The worker's kills: first whole runs, which make the battery RAM and tell how long a run
// lasts beside the other workers, then endless runs killed at random moments within the
// shortest whole run's time: from the start-up through the saves of its frames, however late a
// loaded machine wakes the killer.
void KillRuns(Worker& worker, unsigned seed) {
  constexpr int kWholeRuns = 3;
  for (int i = 0; i < kWholeRuns; ++i) {
    const std::chrono::microseconds took = WholeRun(worker);
    if (!worker.failure.empty()) return;
    worker.runTime = i == 0 ? took : std::min(worker.runTime, took);
  }
  std::mt19937 random(seed);
  std::uniform_int_distribution<int64_t> moment(0, worker.runTime.count());
  for (int kill = 0; kill < kKills / kWorkers; ++kill) {
    const pid_t pid = StartRun(*worker.run, kKilledRunFrames);
    if (pid <= 0) {
      worker.failure = "kova-tool did not start";
      return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ++worker.kills;
    if (WIFSIGNALED(status)) ++worker.killedRunning;
    const std::vector<uint8_t> ram = worker.run->BatteryRam();
    if (DemoAcceptsPersistentBlock(ram)) {
      ++worker.whole;
      worker.lastImage = ram;
    } else if (worker.failure.empty()) {
      worker.failure = "after kill " + std::to_string(kill) + ": " + std::to_string(ram.size()) +
                       " bytes, not accepted";
    }
  }
}

TEST(DemoSaveCrash, KilledAtAnyMomentTheBatteryRamFileStaysWholeAndAccepted) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::vector<Worker> workers(kWorkers);
  for (int i = 0; i < kWorkers; ++i) {
    workers[i].run = std::make_unique<DemoRun>(TestName() + std::to_string(i));
    std::ofstream(workers[i].run->Directory() / "keys.txt") << CreditKeys();
  }
  std::vector<std::thread> threads;
  for (int i = 0; i < kWorkers; ++i)
    threads.emplace_back([&worker = workers[i], seed, i] { KillRuns(worker, seed + i); });
  for (std::thread& thread : threads)
    thread.join();

  int kills = 0;
  int killedRunning = 0;
  for (Worker& worker : workers) {
    EXPECT_EQ(worker.failure, "");
    EXPECT_EQ(worker.whole, worker.kills);
    kills += worker.kills;
    killedRunning += worker.killedRunning;
    // What the killed runs left beside KOVA.DAT is removed by the next save: at most the
    // last run's temporary file remains.
    int temporaries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(worker.run->Directory())) {
      temporaries += entry.path().filename().string().rfind("KOVA.DAT.", 0) == 0 ? 1 : 0;
    }
    EXPECT_LE(temporaries, 1);
    // The demo itself starts from what the last kill left and finds it valid, credits kept.
    ASSERT_EQ(worker.run->Run("-k", 20, "").status, 0);
    const std::vector<uint8_t> after = worker.run->BatteryRam();
    EXPECT_EQ(after[kNvramState], kNvramValid);
    if (!worker.lastImage.empty()) {
      EXPECT_EQ(after[kCredits], worker.lastImage[kCredits]);
    }
  }
  EXPECT_EQ(kills, kKills);
  EXPECT_EQ(killedRunning, kKills) << "every kill came while the run went on";
}

}  // namespace
}  // namespace demo
