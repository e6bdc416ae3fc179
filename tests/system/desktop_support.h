// Running the real kova.exe as a player would, for the tests on an X server: a scratch game
// directory with the showcase ROM set and the program linked in as kova.exe, the game started
// with its environment changed and its standard error kept, waiting for its end, and finding
// its windows on the display by class.
#pragma once

#include <gtest/gtest.h>
// After GoogleTest: Xlib's macros (None, Bool, Status) would clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace desktop {

using namespace std::chrono_literals;

// A fresh directory holding the showcase ROM set (under the given names) and kova.exe.
class GameDirectory {
 public:
  explicit GameDirectory(const std::string& name,
                         const std::vector<std::string>& names = {"KOVA.BXP", "KOVA.EXP",
                                                                  "KOVA.CCE"})
      : path_(std::filesystem::temp_directory_path() /
              ("kova-" + name + "-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    const std::filesystem::path romset =
        std::filesystem::path(KOVA_BINARY_DIR) / "tests" / "system" / "romset";
    const char* files[] = {"KOVA.BXP", "KOVA.EXP", "KOVA.CCE"};
    for (size_t i = 0; i < 3; ++i)
      std::filesystem::copy_file(romset / files[i], path_ / names[i]);
    // The program must be named KOVA.EXE and finds its data beside its own path.
    std::filesystem::create_symlink(KOVA_GAME, path_ / "kova.exe");
  }
  ~GameDirectory() { std::filesystem::remove_all(path_); }
  GameDirectory(const GameDirectory&) = delete;
  GameDirectory& operator=(const GameDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path File(const std::string& name) const { return path_ / name; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      names.push_back(entry.path().filename().string());
    return names;
  }

 private:
  std::filesystem::path path_;
};

// Starts a program with the environment changed: "NAME=VALUE" sets, "NAME" removes. Its
// standard error goes to `errors` when one is named. -1 if it could not start.
inline pid_t Spawn(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& changes, const std::string& errors = "") {
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string entry = *variable;
    bool changed = false;
    for (const std::string& change : changes) {
      const std::string name = change.substr(0, change.find('='));
      changed = changed || entry.rfind(name + "=", 0) == 0;
    }
    if (!changed) environment.push_back(entry);
  }
  for (const std::string& change : changes) {
    if (change.find('=') != std::string::npos) environment.push_back(change);
  }
  std::vector<char*> argv;
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& variable : environment)
    envp.push_back(const_cast<char*>(variable.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!errors.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// How a program ended: its exit status, or the signal that killed it.
struct Ending {
  bool ended = false;  // false: still running at the timeout (then it was killed)
  int status = -1;     // the exit status, -1 when a signal ended it
  int signal = 0;
};

inline Ending WaitForEnd(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      return {true, WIFEXITED(status) ? WEXITSTATUS(status) : -1,
              WIFSIGNALED(status) ? WTERMSIG(status) : 0};
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(5ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return {};
}

// Kills the program at the end of a test that did not wait for it.
struct Reaper {
  pid_t pid;
  bool waited = false;
  ~Reaper() {
    if (waited || pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
};

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// An X error handler for windows that vanish while they are looked at.
inline int IgnoreXErrors(Display*, XErrorEvent*) {
  return 0;
}

inline bool HasClass(Display* display, Window window, const char* name) {
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0) return false;
  const bool match = (hint.res_name != nullptr && std::string(hint.res_name) == name) ||
                     (hint.res_class != nullptr && std::string(hint.res_class) == name);
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  return match;
}

// A viewable window of the class anywhere below `parent`, or 0.
inline Window FindWindowOfClass(Display* display, Window parent, const char* name) {
  Window root, parentOut;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, parent, &root, &parentOut, &children, &count) == 0) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    XWindowAttributes attributes;
    if (HasClass(display, children[i], name) &&
        XGetWindowAttributes(display, children[i], &attributes) &&
        attributes.map_state == IsViewable) {
      found = children[i];
    } else {
      found = FindWindowOfClass(display, children[i], name);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

inline Window WaitForWindowOfClass(Display* display, const char* name,
                                   std::chrono::milliseconds timeout = 20s) {
  Window window = 0;
  for (auto deadline = std::chrono::steady_clock::now() + timeout;
       window == 0 && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(20ms);
    window = FindWindowOfClass(display, DefaultRootWindow(display), name);
  }
  return window;
}

}  // namespace desktop
