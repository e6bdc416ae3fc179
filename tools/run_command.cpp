// kova-tool run: the whole system on the headless host, from the entry point to the exit
// code, with scripted keys and mouse, screenshots of the composed screen, the sound as it is
// heard, instruction traces and machine snapshots. The virtual clock makes every run with
// the same inputs give the same output.
#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "kit/numbers.h"
#include "session/session.h"
#include "session_options.h"

namespace {

// The usage text spells this default out as 300, so change both together.
constexpr uint64_t kDefaultFrames = 300;

constexpr const char* kDescription =
    "The whole system on the headless host, from the entry point to the exit code, with "
    "scripted keys and mouse, screenshots of the composed screen, the sound as heard, "
    "instruction traces and machine snapshots.";

// What the help adds below the options, after the key script and the headless run: the
// run's report.
constexpr const char* kReportHelp =
    "\n"
    "Prints the frames presented, every message box shown and the game's exit code. The exit\n"
    "status is 0 for a run that ended normally without a message box, 1 otherwise, 2 for bad\n"
    "arguments.\n";

// "FRAME:FILE" with FRAME 1 or more, into `files` by frame.
bool ParseFrameFile(const std::string& text, std::map<uint64_t, std::vector<std::string>>* files) {
  const size_t colon = text.find(':');
  uint64_t frame = 0;
  if (colon == std::string::npos || !ParseNumber(text.substr(0, colon), UINT64_MAX, &frame) ||
      frame == 0 || colon + 1 == text.size()) {
    return false;
  }
  (*files)[frame].push_back(text.substr(colon + 1));
  return true;
}

bool ParseFrameRange(const std::string& text, uint64_t* first, uint64_t* last) {
  const size_t colon = text.find(':');
  return colon != std::string::npos && ParseNumber(text.substr(0, colon), UINT64_MAX, first) &&
         ParseNumber(text.substr(colon + 1), UINT64_MAX, last) && *first >= 1 && *first <= *last;
}

}  // namespace

int RunCommand(int argc, char** argv) {
  CLI::App app{kDescription};
  NameCommandLine(app, "run");
  app.footer(std::string(kSessionHelp) + kReportHelp);
  // A repeated option takes its last value, as -k and -m do; the repeatable ones take all.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  SessionOptions options;
  options.command = "run";
  options.frames = kDefaultFrames;
  SessionArguments arguments;
  std::vector<std::string> screenshots;
  std::vector<std::string> saveStates;
  std::string traceFrames;
  auto repeatable = [](CLI::Option* option) {
    option->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  };
  AddSessionOptions(app, &options, &arguments, "default 300");
  repeatable(app.add_option("--screenshot", screenshots,
                            "the screen as that frame was presented, as PNG (repeatable)")
                 ->type_name("FRAME:FILE.png"));
  app.add_option("--wav", options.wavPath,
                 "the sound as heard (stream and effect), 16-bit mono 44,100 Hz, written as it "
                 "comes")
      ->type_name("FILE");
  app.add_option("--trace", options.tracePath,
                 "one line per executed instruction (frame, place, bytes, disassembly, "
                 "registers after it) and per interrupt taken; the symbols name places, and "
                 "with a .cdb a line of the C file and line begins each C line's code")
      ->type_name("FILE");
  app.add_option("--trace-frames", traceFrames, "trace only frames A to B")->type_name("A:B");
  repeatable(app.add_option("--save-state", saveStates,
                            "a snapshot of the machine once that frame has been presented "
                            "(repeatable)")
                 ->type_name("FRAME:FILE"));
  app.add_option("--load-state", options.loadStatePath,
                 "start from a snapshot made with this ROM set")
      ->type_name("FILE");

  const int parsed = ParseCommandLine(app, argc, argv);
  if (parsed >= 0) return parsed;
  const int finished = FinishSessionOptions(app, &options, arguments);
  if (finished >= 0) return finished;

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
  return RunSession(options, nullptr);
}
