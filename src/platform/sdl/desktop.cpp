// The start of the desktop: a display that shows the game, and the end signals. SIGINT,
// SIGTERM and SIGHUP (Ctrl+C, logging out, a service manager's stop) end the run as losing
// activation does, so that the battery RAM is saved; a second one, while that end is under
// way, ends the process at once and leaves KOVA.DAT as it is.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

#include "platform/sdl/sdl_host.h"

namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Written by the signal handler, read by the main thread: lock-free, so safe in a handler.
std::atomic<int> EndSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void WriteToStandardError(const char* text, size_t length) {
  while (length > 0) {
    const ssize_t put = write(STDERR_FILENO, text, length);
    if (put <= 0) return;
    text += put;
    length -= static_cast<size_t>(put);
  }
}

// Only async-signal-safe calls: an atomic exchange, write and _exit.
void OnEndSignal(int signal) {
  if (EndSignal.exchange(signal) == 0) {
    constexpr char kEnding[] = "kova: ending on a signal; a second one ends at once\n";
    WriteToStandardError(kEnding, sizeof kEnding - 1);
    return;
  }
  constexpr char kEnded[] = "kova: ended at once on a second signal\n";
  WriteToStandardError(kEnded, sizeof kEnded - 1);
  _exit(128 + signal);
}

void InstallEndSignals() {
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : kEndSignals)
    sigaddset(&action.sa_mask, signal);  // one handler at a time
  for (int signal : kEndSignals)
    sigaction(signal, &action, nullptr);
}

}  // namespace

int ReceivedEndSignal() {
  return EndSignal.load(std::memory_order_relaxed);
}

bool StartDesktop() {
  if (!EnsureVideo()) {
    std::fprintf(stderr,
                 "kova: no display to show the game on (%s). Start it on a desktop (DISPLAY or "
                 "WAYLAND_DISPLAY), or name a video driver in SDL_VIDEODRIVER.\n",
                 VideoStartFailure().c_str());
    return false;
  }
  InstallEndSignals();
  return true;
}
