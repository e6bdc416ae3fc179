// The SDL desktop's kernel calls: the command line from the process's arguments, the
// default language from the locale variables, the tick count, the machine thread and the
// priorities as nice values.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "platform/platform.h"

namespace {

// Declared first: it must run before any test gives the arguments.
TEST(SdlKernel, WithoutGivenArgumentsTheCommandLineIsTheProcesssOwn) {
  const std::string& line = CommandLine();
  EXPECT_NE(line.find("sdl_kernel_test"), std::string::npos) << line;
}

TEST(SdlKernel, CommandLineJoinsTheArgumentsAndQuotesAProgramPathWithASpace) {
  struct Case {
    std::vector<const char*> arguments;
    const char* line;
  };
  const Case cases[] = {
      {{"kova.exe"}, "kova.exe"},
      {{"./kova.exe", "-m"}, "./kova.exe -m"},
      {{"/opt/my games/KOVA.EXE", "-k"}, "\"/opt/my games/KOVA.EXE\" -k"},
      {{"kova.exe", "x y", "/M"}, "kova.exe x y /M"},
      {{"kova.exe", ""}, "kova.exe "},
      {{"/opt/tab\there/kova.exe", "-m"}, "\"/opt/tab\there/kova.exe\" -m"},
      {{"/opt/a\"b/kova.exe"}, "\"/opt/a\"\"b/kova.exe\""},
      {{"/opt/a b\"c/kova.exe", "\"x\""}, "\"/opt/a b\"\"c/kova.exe\" \"x\""},
  };
  for (const Case& c : cases) {
    SetCommandLineArguments(static_cast<int>(c.arguments.size()), c.arguments.data());
    EXPECT_EQ(CommandLine(), c.line);
  }
}

// Whatever the program path holds, the name check reads it back from the joined line: the
// file name is checked and the directory is the path's own.
TEST(SdlKernel, TheNameCheckReadsTheProgramPathBackFromTheCommandLine) {
  struct Case {
    const char* path;
    bool passes;
    const char* directory;
  };
  const Case cases[] = {
      {"/opt/games/kova.exe", true, "/opt/games/"},
      {"/opt/my games/KOVA.EXE", true, "/opt/my games/"},
      {"/opt/tab\tgames/kova.exe", true, "/opt/tab\tgames/"},
      {"/opt/quote\"games/kova.exe", true, "/opt/quote\"games/"},
      {"/opt/a b\"c/kova.exe", true, "/opt/a b\"c/"},
      {"/opt/\"\"\"/ \t/kova.exe", true, "/opt/\"\"\"/ \t/"},
      {"/opt/a b\"c/kova.exe\"", false, ""},
      {"/opt/kova.exe dir/other", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const char* arguments[] = {c.path, "-k"};
    SetCommandLineArguments(2, arguments);
    ProgramDirectory = "unchanged";
    if (!c.passes) {
      testing::internal::CaptureStderr();
      EXPECT_FALSE(CheckProgramName());
      EXPECT_NE(testing::internal::GetCapturedStderr().find("Bad Executable File Name"),
                std::string::npos);
      continue;
    }
    EXPECT_TRUE(CheckProgramName());
    EXPECT_EQ(ProgramDirectory, c.directory);
    EXPECT_EQ(CommandLineArguments(CommandLine()), "-k");
  }
}

TEST(SdlKernel, DefaultLanguageComesFromLcAllThenLcMessagesThenLang) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    uint16_t language;
  };
  // 1028 is expected for zh_TW with or without an encoding suffix, and 1033 for the other locales,
  // zh_CN included. The first variable that is set decides alone: "C" in LC_ALL gives 1033
  // although LANG names zh_TW.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, 1033},
      {"zh_TW.UTF-8", nullptr, nullptr, 1028},
      {nullptr, "zh_TW", "en_US.UTF-8", 1028},
      {nullptr, nullptr, "zh_TW.Big5", 1028},
      {"en_US.UTF-8", "zh_TW.UTF-8", "zh_TW.UTF-8", 1033},
      {"", "", "zh_TW.UTF-8", 1028},
      {nullptr, nullptr, "zh_CN.UTF-8", 1033},
      {"C", nullptr, "zh_TW.UTF-8", 1033},
  };
  // A null value removes the variable, because setenv needs a real string. Setting all three for
  // each row keeps one row's values out of the next.
  auto set = [](const char* name, const char* value) {
    if (value == nullptr) {
      unsetenv(name);
    } else {
      setenv(name, value, 1);
    }
  };
  for (const Case& c : cases) {
    set("LC_ALL", c.lcAll);
    set("LC_MESSAGES", c.lcMessages);
    set("LANG", c.lang);
    EXPECT_EQ(SystemDefaultLanguage(), c.language)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

TEST(SdlKernel, TickCountCountsMilliseconds) {
  using std::chrono::steady_clock;
  auto milliseconds = [](steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  };
  // The steady clock read around each tick count bounds what it may have counted.
  auto beforeFirst = steady_clock::now();
  uint32_t first = TickCount();
  auto afterFirst = steady_clock::now();
  // Spinning for 60 ms makes the interval long enough that a count in another unit would miss the
  // bounds below.
  while (steady_clock::now() - afterFirst < std::chrono::milliseconds(60)) {
  }
  auto beforeLast = steady_clock::now();
  uint32_t last = TickCount();
  auto afterLast = steady_clock::now();
  // The subtraction is done in 32 unsigned bits before the conversion, so it survives a wrap: from
  // 0xFFFFFFF0 to 0x2C is still 60.
  double elapsed = last - first;
  // Whole milliseconds can differ from the real interval by up to one: 0.9 to 60.1 lasts 59.2 ms
  // but may count as 60.
  EXPECT_GE(elapsed, milliseconds(beforeLast - afterFirst) - 1);
  EXPECT_LE(elapsed, milliseconds(afterLast - beforeFirst) + 1);
}

std::atomic<bool> ThreadRan{false};
// 1000 lies outside the nice range of -20 to 19, so a value never stored cannot pass for a result.
std::atomic<int> ThreadNice{1000};

void MachineRoutine() {
  // Linux keeps a nice value for each thread, hence the thread id. It is stored before the flag,
  // so whoever sees ThreadRan set also sees this value.
  ThreadNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  ThreadRan = true;
}

bool WaitForThread() {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!ThreadRan) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Lowering a nice value needs privilege, so without root the calls are expected to leave it as it
// was.
TEST(SdlKernel, PrioritiesAreNiceValuesAndTheMachineThreadStartsAtTheProcessLevel) {
  auto nice = [] { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); };
  int before = nice();
  bool privileged = geteuid() == 0;
  SetProcessPriorityHigh();
  EXPECT_EQ(nice(), privileged ? -10 : before);
  SetCurrentThreadPriority(ThreadPriority::TimeCritical);
  EXPECT_EQ(nice(), privileged ? -20 : before);
  // Cleared before the thread exists; a flag left from a repeated run would end the wait at once.
  ThreadRan = false;
  ASSERT_TRUE(CreateMachineThread(MachineRoutine));
  ASSERT_TRUE(WaitForThread());
  // The creating thread is at -20 by now and Linux threads inherit that, so -10 shows that the new
  // thread was given its own level.
  EXPECT_EQ(ThreadNice, privileged ? -10 : before) << "normal within the high class";
  SetCurrentThreadPriority(ThreadPriority::Normal);
  EXPECT_EQ(nice(), privileged ? -10 : before);
  EXPECT_FALSE(CreateMachineThread(nullptr));
}

}  // namespace
