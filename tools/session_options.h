// The options kova-tool run and kova-tool debug share, declared once: the ROM set and the
// play mode, the frames before Escape, the input scripts, the symbol files and the C files'
// directories, the turn length and the random seed; and what the help of both says about the headless run.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "session/session.h"

// What the options read as text until the parsing is done.
struct SessionArguments {
  std::vector<std::string> keyFiles;
  std::vector<std::string> symbolFiles;
};

// Adds the shared options to `app`; `framesHelp` says what --frames does without it.
void AddSessionOptions(CLI::App& app, SessionOptions* options, SessionArguments* arguments,
                       const std::string& framesHelp);

// After the parsing: the ROM set directory checked, the key scripts and symbol files read
// into `options`. Returns -1 when the command goes on, else 2 after the message.
int FinishSessionOptions(const CLI::App& app, SessionOptions* options,
                         const SessionArguments& arguments);

// The help's lines on the key script and on the pace and randomness of a headless run.
extern const char* const kSessionHelp;
