// Time, priorities, the process's own command line, the default language and the machine
// thread.
#include <pthread.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/model/model.h"

namespace {

// Linux keeps a nice value per thread and a new thread inherits its creator's. The process
// "class" is the nice value threads start from; a thread's priority is relative to it.
constexpr int kHighClassNice = -10;
// This is the lowest nice value Linux accepts, so it stands apart from the class and does not
// shift with it.
constexpr int kTimeCriticalNice = -20;
// Read when a machine thread starts and when a thread returns to normal priority; storing a new
// value does not touch threads already running.
std::atomic<int> ClassNice{0};

// Given a thread id, Linux changes that one thread rather than the whole process. The result is
// ignored: without permission to lower the nice value, the thread keeps the one it had.
void SetThreadNice(int nice) {
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice);
}

struct ThreadStart {
  void (*routine)();
};

void* RunMachineThread(void* argument) {
  ThreadStart start = *static_cast<ThreadStart*>(argument);
  delete static_cast<ThreadStart*>(argument);
  // The new thread inherits its creator's nice value, which may be the time-critical one, so it is
  // reset before the routine runs.
  SetThreadNice(ClassNice.load(std::memory_order_relaxed));  // normal within the class
  start.routine();
  return nullptr;
}

}  // namespace

// Without SetCommandLineArguments: the arguments the kernel recorded for this process.
std::string HostProcessCommandLine() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  size_t start = 0;
  while (start < raw.size()) {
    size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    arguments.push_back(raw.substr(start, end - start));
    start = end + 1;
  }
  std::vector<const char*> argv;
  for (const std::string& argument : arguments)
    argv.push_back(argument.c_str());
  return JoinCommandLine(static_cast<int>(argv.size()), argv.data());
}

uint32_t TickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t milliseconds =
      static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  // Keeps the low 32 bits, so the count wraps to 0 after about 49.7 days; unsigned subtraction of
  // two readings still gives the right interval across one wrap.
  return static_cast<uint32_t>(milliseconds);
}

void SetProcessPriorityHigh() {
  ClassNice.store(kHighClassNice, std::memory_order_relaxed);
  SetThreadNice(kHighClassNice);
}

void SetCurrentThreadPriority(ThreadPriority priority) {
  SetThreadNice(priority == ThreadPriority::TimeCritical
                    ? kTimeCriticalNice
                    : ClassNice.load(std::memory_order_relaxed));
}

uint16_t SystemDefaultLanguage() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset; the first non-empty one decides, so LC_ALL=C gives 1033
    // even when LANG is zh_TW.UTF-8.
    if (value == nullptr || value[0] == '\0') continue;
    return std::strncmp(value, "zh_TW", 5) == 0 ? 1028 : 1033;
  }
  return 1033;
}

bool CreateMachineThread(void (*routine)()) {
  if (routine == nullptr) return false;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  // On the heap because this function may return before the new thread reads it; RunMachineThread
  // frees it.
  auto* start = new ThreadStart{routine};
  pthread_t thread;
  int result = pthread_create(&thread, &attributes, RunMachineThread, start);
  pthread_attr_destroy(&attributes);
  if (result != 0) {
    // No thread started, so ownership never passed on.
    delete start;
    return false;
  }
  return true;
}
