// kova-tool debug on a pseudo-terminal, as a person at a terminal drives it: Ctrl+C stops a
// `continue` that meets no stop and comes back to the prompt, where the run goes on; and a
// script's `continue` that meets no stop, which ends with the run's end or its frame limit.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tools/session_test_support.h"

namespace {

using session_test::LinesStarting;

// kova-tool debug on the demo ROM set with a pseudo-terminal as its standard input and output.
class TerminalSession {
 public:
  explicit TerminalSession(const demo::DemoRun& run) {
    const std::string tool = session_test::Tool();
    const std::string romset = run.Directory().string();
    pid_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      execl(tool.c_str(), "kova-tool", "debug", "--romset", romset.c_str(), "-k",
            static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~TerminalSession() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (terminal_ >= 0) close(terminal_);
  }
  bool Started() const { return pid_ > 0; }

  void Type(const std::string& keys) {
    ASSERT_EQ(write(terminal_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // The output until `text` appears after what earlier waits took, or ten seconds pass.
  bool WaitFor(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (output_.find(text, taken_) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end || !ReadSome(100)) return false;
    }
    taken_ = output_.find(text, taken_) + text.size();
    return true;
  }
  // What comes within `milliseconds`, without waiting for anything in particular.
  std::string Drain(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
      if (!ReadSome(20)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string fresh = output_.substr(taken_);
    taken_ = output_.size();
    return fresh;
  }
  const std::string& Output() const { return output_; }

  // The exit status once the program has ended, -1 if it does not within ten seconds.
  int ExitStatus() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
      // A closed terminal reads at once: wait between the looks.
      if (!ReadSome(10)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
    }
    return -1;
  }

 private:
  // False once the terminal is closed.
  bool ReadSome(int milliseconds) {
    pollfd ready{terminal_, POLLIN, 0};
    if (poll(&ready, 1, milliseconds) <= 0) return true;
    char bytes[4096];
    const ssize_t count = read(terminal_, bytes, sizeof bytes);
    if (count <= 0) return false;
    output_.append(bytes, static_cast<size_t>(count));
    return true;
  }

  int terminal_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  std::string output_;
  size_t taken_ = 0;
};

// "frame N" of the `frame` command, from the text after it was typed.
uint64_t FrameCount(const std::string& text) {
  const size_t at = text.find("\nframe ");
  return at == std::string::npos ? 0 : std::stoull(text.substr(at + 7));
}

TEST(DebugTerminalTest, CtrlCStopsTheRunAndTheRunGoesOnFromThePrompt) {
  const demo::DemoRun run("debug-ctrl-c");
  TerminalSession session(run);
  ASSERT_TRUE(session.Started());
  ASSERT_TRUE(session.WaitFor("stopped: start at 0x0000")) << session.Output();
  ASSERT_TRUE(session.WaitFor("(kova) ")) << session.Output();
  session.Type("continue\r");
  // Nothing stops it: no breakpoint, no limit, no end of the game.
  EXPECT_EQ(session.Drain(500).find("stopped:"), std::string::npos) << session.Output();
  session.Type("\x03");
  ASSERT_TRUE(session.WaitFor("stopped: interrupted at ")) << session.Output();
  ASSERT_TRUE(session.WaitFor("(kova) ")) << session.Output();
  // Ctrl+C at the prompt changes nothing: the next command is taken as typed.
  session.Type("\x03");
  session.Drain(200);
  session.Type("frame\r");
  ASSERT_TRUE(session.WaitFor("(kova) ")) << session.Output();
  const uint64_t stopped = FrameCount(session.Output().substr(session.Output().rfind("frame\r")));
  EXPECT_GT(stopped, 0u) << session.Output();
  session.Type("continue 5\r");
  ASSERT_TRUE(session.WaitFor("stopped: frame " + std::to_string(stopped + 5) + " at "))
      << session.Output();
  ASSERT_TRUE(session.WaitFor("(kova) ")) << session.Output();
  session.Type("quit\r");
  EXPECT_EQ(session.ExitStatus(), 0) << session.Output();
  EXPECT_NE(session.Output().find("frames run: " + std::to_string(stopped + 5)), std::string::npos)
      << session.Output();
}

TEST(DebugTerminalTest, AScriptsContinueEndsWithTheRunsEndOrItsLimit) {
  const demo::DemoRun run("debug-script-continue");
  const std::filesystem::path script = run.Directory() / "commands.txt";
  std::ofstream(script) << "continue 40\nframe +10\nframe\ncontinue\nframe\ncontinue\nquit\n";
  const ProgramResult result =
      RunProgram("timeout -s KILL 120 " + session_test::Tool() + " debug --romset " +
                 run.Directory().string() + " -k --frames 80 < " + script.string() + " 2>&1");
  ASSERT_EQ(result.status, 0) << result.output;
  const std::vector<std::string> stops = LinesStarting(result.output, "stopped:");
  ASSERT_EQ(stops.size(), 4u) << result.output;
  EXPECT_EQ(stops[1].rfind("stopped: frame 40 at ", 0), 0u) << stops[1];
  EXPECT_EQ(stops[2].rfind("stopped: frame 50 at ", 0), 0u) << stops[2];
  // Escape is held from frame 81 on; the fourth frame turn with it down ends the run.
  EXPECT_EQ(stops[3].rfind("stopped: end of run (exit code 0) at ", 0), 0u) << stops[3];
  EXPECT_NE(result.output.find("\nframe 50\n"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("\nframe 83\n"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("\nerror: the run has ended\n"), std::string::npos) << result.output;
}

}  // namespace
