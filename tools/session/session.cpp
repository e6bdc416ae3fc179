// The run: the game's command line for the ROM set directory, the hooks on the frame cycle
// (the input script and the debugger's keys before each input sampling; screenshots,
// snapshots due, traced frames and the debugger's frame stops after each present), the
// sound written to its WAV file as the clock advances over it, and the report at the end.
#include <algorithm>
#include <cstdio>

#include "app/app.h"
#include "cpu/cpu.h"
#include "input/input.h"
#include "machine/machine.h"
#include "platform/headless/headless.h"
#include "session/session_internal.h"

namespace {

// The sound as heard, appended as it comes.
WavWriter Wav;

void AppendWav(const int16_t* samples, size_t count) {
  if (Session.recordingSound) AppendWavSamples(&Wav, samples, count);
}

// The command line the game sees: its executable inside the ROM set directory, so that the
// data files are found there.
std::string GameCommandLine(const SessionOptions& options) {
  std::string program = options.romsetDirectory;
  if (!program.empty() && program.back() != '/') program += '/';
  program += "kova.exe";
  if (program.find(' ') != std::string::npos) program = "\"" + program + "\"";
  return options.modeSwitch.empty() ? program : program + " " + options.modeSwitch;
}

std::vector<std::string> FailedScreenshots;

void OnKeyboardRead(uint64_t frame) {
  const SessionOptions& options = *Session.options;
  const auto events = options.script.find(frame);
  if (events != options.script.end()) ApplyInputEvents(events->second);
  for (const auto& [code, down] : Session.queuedKeys)
    HeadlessSetKey(code, down);
  Session.queuedKeys.clear();
  if (frame > options.frames) HeadlessSetKey(key::kEscape, true);
}

void OnPresent(uint64_t frame) {
  const SessionOptions& options = *Session.options;
  Session.framesPresented = frame;
  const auto shots = options.screenshots.find(frame);
  if (shots != options.screenshots.end()) {
    for (const std::string& path : shots->second) {
      if (!HeadlessSavePrimaryPng(path)) FailedScreenshots.push_back(path);
    }
  }
  const auto saves = options.saveStates.find(frame);
  if (saves != options.saveStates.end()) {
    Session.dueSaves.insert(Session.dueSaves.end(), saves->second.begin(), saves->second.end());
  }
  if (Session.mode == ResumeMode::Frame && frame >= Session.frameTarget) {
    Session.frameReached = true;
    Session.mode = ResumeMode::Continue;
  }
  NoteHistoryFrame(frame);
  UpdateTracing();
  ChooseBatchRunner();
}

// Files asked for by frame that the run never came to.
bool ReportUnreachedFrames(const std::string& prefix,
                           const std::map<uint64_t, std::vector<std::string>>& files) {
  bool reached = true;
  for (const auto& [frame, paths] : files) {
    if (frame <= Session.framesPresented) continue;
    for (const std::string& path : paths) {
      std::fprintf(stderr, "%s%s: frame %llu was never presented\n", prefix.c_str(), path.c_str(),
                   static_cast<unsigned long long>(frame));
    }
    reached = false;
  }
  return reached;
}

void PrintReport(uint64_t frames, const std::vector<HeadlessMessageBox>& boxes, int exitCode) {
  std::printf("frames run: %llu\n", static_cast<unsigned long long>(frames));
  std::printf("messages shown: %zu\n", boxes.size());
  for (const HeadlessMessageBox& box : boxes) {
    std::string text = box.text;
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::printf("  %s: %s\n", box.caption.c_str(), text.c_str());
  }
  std::printf("exit code: %d\n", exitCode);
  std::fflush(stdout);
}

}  // namespace

int RunSession(const SessionOptions& options, const StopHandler& stopHandler) {
  Session = SessionRun{};
  PauseRequested.store(false, std::memory_order_relaxed);
  Session.options = &options;
  Session.debugInfo = options.debugInfo;
  Session.sourceDirectories = options.sourceDirectories;
  Session.stopHandler = stopHandler;
  FailedScreenshots.clear();
  Wav = {};
  const std::string prefix = "kova-tool " + options.command + ": ";

  if (stopHandler || !options.saveStates.empty() || !options.loadStatePath.empty()) {
    Session.romsetHash = RomSetHash(options.romsetDirectory);
  }
  if (!options.loadStatePath.empty()) {
    std::string error;
    if (!ReadSnapshotFile(options.loadStatePath, Session.romsetHash, &Session.pendingLoad,
                          &error)) {
      std::fprintf(stderr, "%s%s: %s\n", prefix.c_str(), options.loadStatePath.c_str(),
                   error.c_str());
      return 2;
    }
    Session.recordingSound = false;  // the sound from the snapshot's place on
  }
  if (!options.tracePath.empty()) {
    Session.trace = std::fopen(options.tracePath.c_str(), "w");
    if (Session.trace == nullptr) {
      std::fprintf(stderr, "%s%s: cannot be written\n", prefix.c_str(), options.tracePath.c_str());
      return 1;
    }
    Session.traceByFrames = true;
  }

  HeadlessReset();
  HeadlessSetCommandLine(GameCommandLine(options));
  if (!options.wavPath.empty()) OpenWavFile(&Wav, options.wavPath);
  // Without --wav the sound is not kept at all, so a run's memory stays flat.
  HeadlessSetCaptureSink(AppendWav);
  HeadlessSetKeyboardReadHook(OnKeyboardRead);
  HeadlessSetPresentHook(OnPresent);
  Session.startPending = static_cast<bool>(stopHandler);
  Session.settingsPending = options.turnLength != 0 || options.seed >= 0;
  ResetHistory();
  UpdateTracing();
  ChooseBatchRunner();

  const int exitCode = KovaMain();
  HeadlessJoinThreads();
  Session.ended = true;
  if (stopHandler && !Session.quitting) {
    StopReport report;
    report.kind = StopKind::EndOfRun;
    report.frame = Session.framesPresented;
    report.exitCode = exitCode;
    stopHandler(report);
  }
  HeadlessSetKeyboardReadHook(nullptr);
  HeadlessSetPresentHook(nullptr);
  HeadlessSetCaptureSink(nullptr);
  BatchRunner = CpuRun;

  bool complete = true;
  if (!options.wavPath.empty() && !CloseWavFile(&Wav)) {
    std::fprintf(stderr, "%s%s: cannot be written\n", prefix.c_str(), options.wavPath.c_str());
    complete = false;
  }
  for (const std::string& path : FailedScreenshots) {
    std::fprintf(stderr, "%s%s: cannot be written\n", prefix.c_str(), path.c_str());
    complete = false;
  }
  complete = ReportUnreachedFrames(prefix, options.screenshots) && complete;
  complete = ReportUnreachedFrames(prefix, options.saveStates) && complete;
  for (const std::string& path : Session.dueSaves)
    Session.problems.push_back(path + ": the run ended before it was saved");
  const bool traceWritten = StopTrace();
  if (!options.tracePath.empty() && !traceWritten) {
    Session.problems.push_back(options.tracePath + ": cannot be written");
  }
  for (const std::string& problem : Session.problems) {
    std::fprintf(stderr, "%s%s\n", prefix.c_str(), problem.c_str());
    complete = false;
  }

  const std::vector<HeadlessMessageBox> boxes = HeadlessMessageBoxes();
  PrintReport(Session.framesPresented, boxes, exitCode);
  if (HeadlessMessageLoopStalled()) {
    std::fprintf(stderr, "%sthe message loop stalled\n", prefix.c_str());
    complete = false;
  }
  // A start-up failure also exits with 0, as the game does; the tool says so in its status.
  return complete && exitCode == 0 && boxes.empty() ? 0 : 1;
}

bool SaveSnapshotFile(const std::string& path, std::string* error) {
  if (Session.ended) {
    *error = "the run has ended";
    return false;
  }
  return WriteSnapshotFile(path, Session.romsetHash, error);
}

bool LoadSnapshotFile(const std::string& path, std::string* error) {
  if (Session.ended) {
    *error = "the run has ended";
    return false;
  }
  StagedSnapshot snapshot;
  std::string reason;
  if (!ReadSnapshotFile(path, Session.romsetHash, &snapshot, &reason) ||
      !ApplySnapshot(*snapshot, &reason)) {
    *error = path + ": " + reason;
    return false;
  }
  Session.loadedHere = true;
  NoteMachineChanged();
  return true;
}
