// The model's own state and its reset, the command line and failure injection.
#include "platform/model/model.h"

HostModel Model;

namespace {

size_t CallIndex(PlatformCall call) {
  return static_cast<size_t>(call);
}

std::string QuoteProgramPath(const std::string& path) {
  if (path.find_first_of(" \t\"") == std::string::npos) return path;
  std::string quoted = "\"";
  for (char c : path) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + '"';
}

void ClearFailures(FailurePlans& plans) {
  for (size_t i = 0; i < plans.counts.size(); ++i) {
    plans.counts[i].store(0, std::memory_order_relaxed);
    StopFailingPlatformCall(static_cast<PlatformCall>(i));
  }
}

}  // namespace

void ResetModel() {
  for (size_t i = 0; i < Model.windowCount.load(); ++i)
    Model.windows[i].alive.store(false);
  Model.windowCount.store(0);
  Model.classes.clear();
  Model.mainWindow.store(nullptr);
  {
    std::lock_guard lock(Model.queue.mutex);
    Model.queue.posted.clear();
    Model.queue.quitPosted = false;
    Model.queue.exitCode = 0;
  }
  Model.queue.input.clear();
  Model.cursorCounter = 0;
  for (PlatformSurface& surface : Model.surfaces.records)
    surface.image = SurfacePixels{};
  Model.displays.Clear();
  Model.surfaces.Clear();
  Model.palettes.Clear();
  Model.textContexts.Clear();
  Model.presents = 0;
  Model.paletteUpdates = 0;
  Model.inputDevices.Clear();
  Model.inputs.Clear();
  for (auto& key : Model.input.keys)
    key.store(0);
  for (auto& button : Model.input.buttons)
    button.store(0);
  Model.input.motionX.store(0);
  Model.input.motionY.store(0);
  Model.input.wheel.store(0);
  Model.input.foreground.store(true);
  Model.input.mouseHeld.store(false);
  Model.input.keyboardReads.store(0);
  for (PlatformSoundBuffer& buffer : Model.soundBuffers.records)
    buffer.data.reset();
  Model.soundBuffers.Clear();
  Model.sounds.Clear();
  Model.commandLine.clear();
  Model.commandLineSet = false;
  ClearFailures(Model.failures);
  Model.releasedDisplay = {};
  Model.releasedSound = {};
  Model.releasedDevices = {};
}

// ---------------------------------------------------------------------------------------
// The command line.

std::string JoinCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 0; i < argc; ++i) {
    const std::string argument = argv[i] != nullptr ? argv[i] : "";
    if (i > 0) line += ' ';
    line += i == 0 ? QuoteProgramPath(argument) : argument;
  }
  return line;
}

const std::string& CommandLine() {
  if (!Model.commandLineSet) {
    Model.commandLine = HostProcessCommandLine();
    Model.commandLineSet = true;
  }
  return Model.commandLine;
}

void SetCommandLineArguments(int argc, const char* const* argv) {
  Model.commandLine = JoinCommandLine(argc, argv);
  Model.commandLineSet = true;
}

// ---------------------------------------------------------------------------------------
// Failure injection: counts and plans are atomics, so a call on any thread counts itself
// and takes its planned failure without a lock.

bool InjectedFailure(PlatformCall call) {
  const size_t index = CallIndex(call);
  const uint32_t count = Model.failures.counts[index].fetch_add(1, std::memory_order_relaxed) + 1;
  if (Model.failures.always[index].load(std::memory_order_relaxed)) return true;
  for (std::atomic<uint32_t>& planned : Model.failures.occurrences[index]) {
    uint32_t expected = count;
    if (planned.load(std::memory_order_relaxed) == count &&
        planned.compare_exchange_strong(expected, 0, std::memory_order_relaxed)) {
      return true;
    }
  }
  return false;
}

bool FailPlatformCall(PlatformCall call, uint32_t occurrence) {
  const size_t index = CallIndex(call);
  if (occurrence == kEveryCall) {
    Model.failures.always[index].store(true, std::memory_order_relaxed);
    return true;
  }
  for (std::atomic<uint32_t>& planned : Model.failures.occurrences[index]) {
    uint32_t free = 0;
    if (planned.compare_exchange_strong(free, occurrence, std::memory_order_relaxed)) return true;
  }
  return false;
}

void StopFailingPlatformCall(PlatformCall call) {
  const size_t index = CallIndex(call);
  Model.failures.always[index].store(false, std::memory_order_relaxed);
  for (std::atomic<uint32_t>& planned : Model.failures.occurrences[index])
    planned.store(0, std::memory_order_relaxed);
}

uint32_t PlatformCallCount(PlatformCall call) {
  return Model.failures.counts[CallIndex(call)].load(std::memory_order_relaxed);
}
