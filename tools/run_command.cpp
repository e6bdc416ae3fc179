// kova-tool run: the whole system on the headless host, from the entry point to the exit
// code, with scripted keys and mouse, screenshots of the composed screen and the sound as it
// is heard. The virtual clock makes every run with the same inputs give the same output.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "command_line.h"
#include "commands.h"
#include "input/input.h"
#include "platform/headless/headless.h"

namespace {

constexpr uint64_t kDefaultFrames = 300;

// What the help adds below the options: the key script's lines and the run's report.
constexpr const char* kHelpFooter =
    "--keys FILE holds one event a line:\n"
    "  FRAME down KEY | FRAME up KEY | FRAME move DX DY | FRAME press | FRAME release\n"
    "('#' starts a comment). FRAME counts frame turns from 1; the event applies before that\n"
    "frame's input is read. KEY is a US-layout name: ESC, 1 ... 0, -, =, Q ... P, [, ], \\,\n"
    "A ... L, ;, ', `, Z ... M, ',', '.', /, SPACE, ENTER, TAB, BACKSPACE, LSHIFT, RSHIFT,\n"
    "LCTRL, LALT, F1 ... F10, UP, DOWN, LEFT, RIGHT.\n"
    "\n"
    "Prints the frames presented, every message box shown and the game's exit code. The exit\n"
    "status is 0 for a run that ended normally without a message box, 1 otherwise, 2 for bad\n"
    "arguments. The clock is virtual: the same inputs give the same output on every run.\n";

struct KeyName {
  const char* name;
  uint8_t code;  // DirectInput key code
};

constexpr KeyName kKeyNames[] = {
    {"ESC", 0x01},   {"1", 0x02},      {"2", 0x03},     {"3", 0x04},         {"4", 0x05},
    {"5", 0x06},     {"6", 0x07},      {"7", 0x08},     {"8", 0x09},         {"9", 0x0A},
    {"0", 0x0B},     {"-", 0x0C},      {"=", 0x0D},     {"BACKSPACE", 0x0E}, {"TAB", 0x0F},
    {"Q", 0x10},     {"W", 0x11},      {"E", 0x12},     {"R", 0x13},         {"T", 0x14},
    {"Y", 0x15},     {"U", 0x16},      {"I", 0x17},     {"O", 0x18},         {"P", 0x19},
    {"[", 0x1A},     {"]", 0x1B},      {"ENTER", 0x1C}, {"LCTRL", 0x1D},     {"A", 0x1E},
    {"S", 0x1F},     {"D", 0x20},      {"F", 0x21},     {"G", 0x22},         {"H", 0x23},
    {"J", 0x24},     {"K", 0x25},      {"L", 0x26},     {";", 0x27},         {"'", 0x28},
    {"`", 0x29},     {"LSHIFT", 0x2A}, {"\\", 0x2B},    {"Z", 0x2C},         {"X", 0x2D},
    {"C", 0x2E},     {"V", 0x2F},      {"B", 0x30},     {"N", 0x31},         {"M", 0x32},
    {",", 0x33},     {".", 0x34},      {"/", 0x35},     {"RSHIFT", 0x36},    {"LALT", 0x38},
    {"SPACE", 0x39}, {"F1", 0x3B},     {"F2", 0x3C},    {"F3", 0x3D},        {"F4", 0x3E},
    {"F5", 0x3F},    {"F6", 0x40},     {"F7", 0x41},    {"F8", 0x42},        {"F9", 0x43},
    {"F10", 0x44},   {"UP", 0xC8},     {"LEFT", 0xCB},  {"RIGHT", 0xCD},     {"DOWN", 0xD0},
};

bool FindKeyCode(std::string name, uint8_t* code) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  for (const KeyName& key : kKeyNames) {
    if (name == key.name) {
      *code = key.code;
      return true;
    }
  }
  return false;
}

enum class EventKind { KeyDown, KeyUp, Move, Press, Release };

struct InputEvent {
  EventKind kind;
  uint8_t keyCode = 0;
  int32_t dx = 0;
  int32_t dy = 0;
};

template <typename Number>
bool ParseNumber(const std::string& text, Number* value) {
  const char* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, *value);
  return error == std::errc() && rest == end;
}

struct RunOptions {
  std::string romsetDirectory;
  std::string modeSwitch;  // "-k", "-m" or empty
  uint64_t frames = kDefaultFrames;
  std::map<uint64_t, std::vector<InputEvent>> events;  // by frame
  std::map<uint64_t, std::vector<std::string>> screenshots;
  std::string wavPath;
};

// One line of the input script; false with `error` set when it is malformed.
bool ParseScriptLine(const std::string& line, RunOptions* options, std::string* error) {
  std::istringstream words(line.substr(0, line.find('#')));
  std::vector<std::string> fields;
  for (std::string word; words >> word;)
    fields.push_back(word);
  if (fields.empty()) return true;

  uint64_t frame = 0;
  if (!ParseNumber(fields[0], &frame) || frame == 0) {
    *error = "'" + fields[0] + "' is not a frame number (1 or more)";
    return false;
  }
  InputEvent event{EventKind::Press};
  const std::string& verb = fields.size() > 1 ? fields[1] : "";
  if ((verb == "down" || verb == "up") && fields.size() == 3) {
    event.kind = verb == "down" ? EventKind::KeyDown : EventKind::KeyUp;
    if (!FindKeyCode(fields[2], &event.keyCode)) {
      *error = "unknown key '" + fields[2] + "'";
      return false;
    }
  } else if (verb == "move" && fields.size() == 4) {
    event.kind = EventKind::Move;
    if (!ParseNumber(fields[2], &event.dx) || !ParseNumber(fields[3], &event.dy)) {
      *error = "move needs two whole numbers";
      return false;
    }
  } else if ((verb == "press" || verb == "release") && fields.size() == 2) {
    event.kind = verb == "press" ? EventKind::Press : EventKind::Release;
  } else {
    *error =
        "expected 'FRAME down KEY', 'FRAME up KEY', 'FRAME move DX DY', 'FRAME press' "
        "or 'FRAME release'";
    return false;
  }
  options->events[frame].push_back(event);
  return true;
}

bool ReadScript(const std::string& path, RunOptions* options, std::string* error) {
  std::ifstream file(path);
  if (!file) {
    *error = path + ": cannot be read";
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    std::string reason;
    if (!ParseScriptLine(line, options, &reason)) {
      *error = path + ":" + std::to_string(number) + ": " + reason;
      return false;
    }
  }
  return true;
}

bool ParseScreenshot(const std::string& text, RunOptions* options, std::string* error) {
  const size_t colon = text.find(':');
  uint64_t frame = 0;
  if (colon == std::string::npos || !ParseNumber(text.substr(0, colon), &frame) || frame == 0 ||
      colon + 1 == text.size()) {
    *error = "--screenshot needs FRAME:FILE.png with FRAME 1 or more, got '" + text + "'";
    return false;
  }
  options->screenshots[frame].push_back(text.substr(colon + 1));
  return true;
}

// The arguments as they were given: the values CLI11 collects, turned into the run's options
// once the command line is known to be well formed.
struct RunArguments {
  std::string frames;
  std::vector<std::string> keyScripts;
  std::vector<std::string> screenshots;
};

// Reads the given options into `options`; false with `error` set for a bad one.
bool CheckArguments(const RunArguments& given, RunOptions* options, std::string* error) {
  if (options->romsetDirectory.empty()) {
    *error = "--romset DIR is required";
    return false;
  }
  if (!given.frames.empty() && !ParseNumber(given.frames, &options->frames)) {
    *error = "--frames needs a whole number, got '" + given.frames + "'";
    return false;
  }
  for (const std::string& shot : given.screenshots) {
    if (!ParseScreenshot(shot, options, error)) return false;
  }
  for (const std::string& script : given.keyScripts) {
    if (!ReadScript(script, options, error)) return false;
  }
  if (!std::filesystem::is_directory(options->romsetDirectory)) {
    *error = options->romsetDirectory + ": not a directory";
    return false;
  }
  return true;
}

// Parses the command line; returns -1 when the run should go on, otherwise the exit status.
int ParseOptions(int argc, char** argv, RunOptions* options) {
  CLI::App app(
      "The whole system on the headless host, from the entry point to the exit code, with "
      "scripted keys and mouse, screenshots of the composed screen and the sound as heard.");
  NameCommandLine(app, "run");
  app.footer(kHelpFooter);
  // A repeated option takes its last value, as -k and -m do.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  RunArguments given;
  app.add_option("--romset", options->romsetDirectory,
                 "the directory of KOVA.BXP, KOVA.EXP, KOVA.CCE (and KOVA.DAT, which the run "
                 "reads and writes); required")
      ->type_name("DIR");
  for (const char* mode : {"-k", "-m"}) {
    app.add_flag_callback(
           mode, [options, mode] { options->modeSwitch = mode; },
           std::string(mode[1] == 'k' ? "keyboard" : "mouse") +
               " play (without -k or -m the play-mode dialog is confirmed with its "
               "preselection, mouse)")
        ->trigger_on_parse();
  }
  app.add_option("--frames", given.frames,
                 "frames to run before Escape is held until the run ends (default 300)")
      ->type_name("N");
  app.add_option("--keys", given.keyScripts, "the input script (below)")
      ->type_name("FILE")
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--screenshot", given.screenshots,
                 "the screen as that frame was presented, as PNG (repeatable)")
      ->type_name("FRAME:FILE.png")
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--wav", options->wavPath,
                 "the sound as heard (stream and effect), 16-bit mono 44,100 Hz")
      ->type_name("FILE");
  const int status = ParseCommandLine(app, argc, argv);
  if (status >= 0) return status;
  std::string error;
  return CheckArguments(given, options, &error) ? -1 : BadArgument(app, error);
}

// The command line the game sees: its executable inside the ROM set directory, so that the
// data files are found there.
std::string GameCommandLine(const RunOptions& options) {
  std::string program = options.romsetDirectory;
  if (!program.empty() && program.back() != '/') program += '/';
  program += "kova.exe";
  if (program.find(' ') != std::string::npos) program = "\"" + program + "\"";
  return options.modeSwitch.empty() ? program : program + " " + options.modeSwitch;
}

void ApplyEvents(const std::vector<InputEvent>& events) {
  for (const InputEvent& event : events) {
    switch (event.kind) {
      case EventKind::KeyDown:
      case EventKind::KeyUp:
        HeadlessSetKey(event.keyCode, event.kind == EventKind::KeyDown);
        break;
      case EventKind::Move:
        HeadlessAddMouseMotion(event.dx, event.dy);
        break;
      case EventKind::Press:
      case EventKind::Release:
        HeadlessSetMouseButton(0, event.kind == EventKind::Press);
        break;
    }
  }
}

// What the hooks on the machine thread record; read by the main thread after the join.
struct RunRecord {
  uint64_t framesPresented = 0;
  std::vector<std::string> failedScreenshots;
};

}  // namespace

int RunCommand(int argc, char** argv) {
  RunOptions options;
  if (const int status = ParseOptions(argc, argv, &options); status >= 0) return status;

  HeadlessReset();
  HeadlessSetCommandLine(GameCommandLine(options));
  RunRecord record;
  HeadlessSetKeyboardReadHook([&options](uint64_t frame) {
    const auto events = options.events.find(frame);
    if (events != options.events.end()) ApplyEvents(events->second);
    if (frame > options.frames) HeadlessSetKey(key::kEscape, true);
  });
  HeadlessSetPresentHook([&options, &record](uint64_t frame) {
    record.framesPresented = frame;
    const auto shots = options.screenshots.find(frame);
    if (shots == options.screenshots.end()) return;
    for (const std::string& path : shots->second) {
      if (!HeadlessSavePrimaryPng(path)) record.failedScreenshots.push_back(path);
    }
  });

  const int exitCode = KovaMain();
  HeadlessJoinThreads();
  HeadlessSetKeyboardReadHook(nullptr);
  HeadlessSetPresentHook(nullptr);

  bool complete = true;
  if (!options.wavPath.empty() && !HeadlessSaveWav(options.wavPath)) {
    std::fprintf(stderr, "kova-tool run: %s: cannot be written\n", options.wavPath.c_str());
    complete = false;
  }
  for (const std::string& path : record.failedScreenshots) {
    std::fprintf(stderr, "kova-tool run: %s: cannot be written\n", path.c_str());
    complete = false;
  }
  for (const auto& [frame, paths] : options.screenshots) {
    if (frame <= record.framesPresented) continue;
    for (const std::string& path : paths) {
      std::fprintf(stderr, "kova-tool run: %s: frame %llu was never presented\n", path.c_str(),
                   static_cast<unsigned long long>(frame));
    }
    complete = false;
  }

  const std::vector<HeadlessMessageBox> boxes = HeadlessMessageBoxes();
  std::printf("frames run: %llu\n", static_cast<unsigned long long>(record.framesPresented));
  std::printf("messages shown: %zu\n", boxes.size());
  for (const HeadlessMessageBox& box : boxes) {
    std::string text = box.text;
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::printf("  %s: %s\n", box.caption.c_str(), text.c_str());
  }
  std::printf("exit code: %d\n", exitCode);
  if (HeadlessMessageLoopStalled()) {
    std::fprintf(stderr, "kova-tool run: the message loop stalled\n");
    complete = false;
  }
  // A start-up failure also exits with 0, as the game does; the tool says so in its status.
  return complete && exitCode == 0 && boxes.empty() ? 0 : 1;
}
