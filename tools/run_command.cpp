// kova-tool run: the whole system on the headless host, from the entry point to the exit
// code, with scripted keys and mouse, screenshots of the composed screen, the sound as it is
// heard, instruction traces and machine snapshots. The virtual clock makes every run with
// the same inputs give the same output.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "session/session.h"

namespace {

constexpr uint64_t kDefaultFrames = 300;

constexpr const char* kDescription =
    "The whole game on the headless host, from the entry point to the exit code.\n"
    "Prints the frames presented, every message box shown and the game's exit code. The exit\n"
    "status is 0 for a run that ended normally without a message box, 1 otherwise, 2 for bad\n"
    "arguments. The clock is virtual: the same inputs give the same output on every run.";

constexpr const char* kKeysHelp =
    "input script, one event a line: FRAME down KEY | FRAME up KEY | FRAME move DX DY |\n"
    "FRAME press | FRAME release ('#' starts a comment). FRAME counts frame turns from 1; the\n"
    "event applies before that frame's input is read. KEY is a US-layout name: ESC, 1 ... 0,\n"
    "-, =, Q ... P, [, ], \\, A ... L, ;, ', `, Z ... M, ',', '.', /, SPACE, ENTER, TAB,\n"
    "BACKSPACE, LSHIFT, RSHIFT, LCTRL, LALT, F1 ... F10, UP, DOWN, LEFT, RIGHT";

// The options that take a value: one of them last on the line is an incomplete argument.
constexpr const char* kValueOptions[] = {
    "--romset", "--frames",       "--keys",       "--screenshot", "--wav",
    "--trace",  "--trace-frames", "--save-state", "--load-state", "--symbols"};

// "FRAME:FILE" with FRAME 1 or more, into `files` by frame.
bool ParseFrameFile(const std::string& text, std::map<uint64_t, std::vector<std::string>>* files) {
  const size_t colon = text.find(':');
  uint64_t frame = 0;
  if (colon == std::string::npos || !ParseCount(text.substr(0, colon), &frame) || frame == 0 ||
      colon + 1 == text.size()) {
    return false;
  }
  (*files)[frame].push_back(text.substr(colon + 1));
  return true;
}

bool ParseFrameRange(const std::string& text, uint64_t* first, uint64_t* last) {
  const size_t colon = text.find(':');
  return colon != std::string::npos && ParseCount(text.substr(0, colon), first) &&
         ParseCount(text.substr(colon + 1), last) && *first >= 1 && *first <= *last;
}

}  // namespace

int RunCommand(int argc, char** argv) {
  CLI::App app{kDescription};
  NameCommandLine(app, "run");
  app.allow_extras();
  SessionOptions options;
  options.command = "run";
  std::string framesText;
  std::vector<std::string> keyFiles;
  std::vector<std::string> screenshots;
  std::vector<std::string> saveStates;
  std::string traceFrames;
  std::vector<std::string> symbolFiles;
  auto single = [](CLI::Option* option) {
    return option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  };
  auto repeatable = [](CLI::Option* option) { return option->allow_extra_args(false); };
  single(app.add_option("--romset", options.romsetDirectory,
                        "the directory of KOVA.BXP, KOVA.EXP, KOVA.CCE (and KOVA.DAT, which the "
                        "run reads and writes)"));
  app.add_flag_callback(
         "-k", [&options] { options.modeSwitch = "-k"; }, "keyboard play")
      ->trigger_on_parse();
  app.add_flag_callback(
         "-m", [&options] { options.modeSwitch = "-m"; },
         "mouse play; without -k or -m the play-mode dialog is confirmed with its "
         "preselection (mouse)")
      ->trigger_on_parse();
  single(app.add_option("--frames", framesText,
                        "frames to run before Escape is held until the run ends (default 300)"));
  repeatable(app.add_option("--keys", keyFiles, kKeysHelp));
  repeatable(app.add_option("--screenshot", screenshots,
                            "FRAME:FILE.png: the screen as that frame was presented (repeatable)"));
  single(app.add_option("--wav", options.wavPath,
                        "the sound as heard (stream and effect), 16-bit mono 44,100 Hz, written "
                        "as it comes"));
  single(app.add_option("--trace", options.tracePath,
                        "one line per executed instruction (frame, place, bytes, disassembly, "
                        "registers after it) and per interrupt taken"));
  single(app.add_option("--trace-frames", traceFrames, "A:B: trace only frames A to B"));
  repeatable(app.add_option("--symbols", symbolFiles,
                            "SDCC .noi or .map files, or NAME ADDR lists, for the trace's "
                            "disassembly (repeatable)"));
  repeatable(app.add_option("--save-state", saveStates,
                            "FRAME:FILE: a snapshot of the machine once frame FRAME has been "
                            "presented (repeatable)"));
  single(app.add_option("--load-state", options.loadStatePath,
                        "start from a snapshot made with this ROM set"));

  for (const char* option : kValueOptions) {
    if (argc > 0 && argv[argc - 1] == std::string(option)) {
      return BadArgument(app, std::string("unexpected or incomplete argument '") + option + "'");
    }
  }
  const int parsed = ParseCommandLine(app, argc, argv);
  if (parsed >= 0) return parsed;
  if (!app.remaining().empty()) {
    return BadArgument(app, "unexpected or incomplete argument '" + app.remaining().front() + "'");
  }

  options.frames = kDefaultFrames;
  if (!framesText.empty() && !ParseCount(framesText, &options.frames)) {
    return BadArgument(app, "--frames needs a whole number, got '" + framesText + "'");
  }
  for (const std::string& path : keyFiles) {
    std::string error;
    if (!ReadInputScript(path, &options.script, &error)) return BadArgument(app, error);
  }
  for (const std::string& text : screenshots) {
    if (!ParseFrameFile(text, &options.screenshots)) {
      return BadArgument(
          app, "--screenshot needs FRAME:FILE.png with FRAME 1 or more, got '" + text + "'");
    }
  }
  for (const std::string& text : saveStates) {
    if (!ParseFrameFile(text, &options.saveStates)) {
      return BadArgument(app,
                         "--save-state needs FRAME:FILE with FRAME 1 or more, got '" + text + "'");
    }
  }
  if (!traceFrames.empty()) {
    if (options.tracePath.empty()) return BadArgument(app, "--trace-frames needs --trace FILE");
    if (!ParseFrameRange(traceFrames, &options.traceFirst, &options.traceLast)) {
      return BadArgument(app,
                         "--trace-frames needs A:B with 1 <= A <= B, got '" + traceFrames + "'");
    }
  }
  for (const std::string& path : symbolFiles) {
    std::string error;
    if (!LoadSymbols(path, &options.symbols, &error)) return BadArgument(app, error);
  }
  if (options.romsetDirectory.empty()) return BadArgument(app, "--romset DIR is required");
  if (!std::filesystem::is_directory(options.romsetDirectory)) {
    return BadArgument(app, options.romsetDirectory + ": not a directory");
  }
  return RunSession(options, nullptr);
}
