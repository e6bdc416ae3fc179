#include "session_options.h"

#include <cstdio>
#include <filesystem>

#include "command_line.h"
#include "machine/machine.h"

namespace {

// The largest turn length whose adaptation product (256 turns of it) fits in 32 bits.
constexpr uint32_t kLargestTurnSteps = 0xFFFFFFFFu / 256;

}  // namespace

const char* const kSessionHelp =
    "--keys FILE holds one event a line:\n"
    "  FRAME down KEY | FRAME up KEY | FRAME move DX DY | FRAME press | FRAME release\n"
    "('#' starts a comment). FRAME counts frame turns from 1; the event applies before that\n"
    "frame's input is read. KEY is a US-layout name: ESC, 1 ... 0, -, =, Q ... P, [, ], \\,\n"
    "A ... L, ;, ', `, Z ... M, ',', '.', /, SPACE, ENTER, TAB, BACKSPACE, LSHIFT, RSHIFT,\n"
    "LCTRL, LALT, F1 ... F10, UP, DOWN, LEFT, RIGHT.\n"
    "\n"
    "The clock is virtual and advances a millisecond a turn, so the run loop keeps its first\n"
    "turn length: 1,280, a turn of 1,279 instructions and a frame of 17 turns, 21,743\n"
    "instructions. --turn-steps N runs turns of N - 1 instructions instead, as on a host that\n"
    "manages N a millisecond (1,024, the slowest host the board allows: 17,391 a frame).\n"
    "LD A,R's sequence starts from the clock at power-on, 0, unless --seed gives its start.\n"
    "The same inputs give the same output on every run.\n";

void AddSessionOptions(CLI::App& app, SessionOptions* options, SessionArguments* arguments,
                       const std::string& framesHelp) {
  auto repeatable = [](CLI::Option* option) {
    option->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  };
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
  AddNumberOption(app, "--frames", &options->frames, 0, UINT64_MAX, "a whole number",
                  "frames to run before Escape is held until the run ends (" + framesHelp + ")")
      ->type_name("N");
  repeatable(app.add_option("--keys", arguments->keyFiles, "the input script (below; repeatable)")
                 ->type_name("FILE"));
  repeatable(app.add_option("--symbols", arguments->symbolFiles,
                            "SDCC .cdb (C debug records), .noi or .map files, or NAME ADDR "
                            "lists (repeatable; without it NAME.cdb and NAME.noi beside the ROM "
                            "set are read)")
                 ->type_name("FILE"));
  repeatable(app.add_option("--source-dir", options->sourceDirectories,
                            "where the program's C files are (repeatable; the .cdb's directory "
                            "and the current one are looked in too)")
                 ->type_name("DIR"));
  AddNumberOption(app, "--turn-steps", &options->turnLength,
                  static_cast<int32_t>(kMinimumTurnLength), kLargestTurnSteps,
                  "a turn length of 1024 to " + std::to_string(kLargestTurnSteps),
                  "the run loop's turn length: turns of N - 1 instructions (default 1280)")
      ->type_name("N");
  AddNumberOption(app, "--seed", &options->seed, 0, 0xFFFF, "a seed 0-65535",
                  "the start of LD A,R's pseudo-random sequence (default 0)")
      ->type_name("N");
}

int FinishSessionOptions(const CLI::App& app, SessionOptions* options,
                         const SessionArguments& arguments) {
  if (options->romsetDirectory.empty()) return BadArgument(app, "--romset DIR is required");
  if (!std::filesystem::is_directory(options->romsetDirectory)) {
    return BadArgument(app, options->romsetDirectory + ": not a directory");
  }
  std::string error;
  for (const std::string& path : arguments.keyFiles) {
    if (!ReadInputScript(path, &options->script, &error)) return BadArgument(app, error);
  }
  for (const std::string& path : arguments.symbolFiles) {
    if (!LoadSymbolFile(path, options, &error)) return BadArgument(app, error);
  }
  // The ROM set's own symbols, when none were named, are a help: one that cannot be read is
  // said and left out.
  if (arguments.symbolFiles.empty() && !FindRomSetSymbols(options, &error)) {
    std::fprintf(stderr, "kova-tool %s: %s\n", options->command.c_str(), error.c_str());
    options->symbols = {};
    options->debugInfo = {};
    options->sourceDirectories.clear();
  }
  NameFromDebugRecords(options);
  return -1;
}
