// kova-tool debug's commands that go back in time over the session's history: reverse-stepi,
// reverse-step, reverse-next, reverse-finish and reverse-continue (and gdb's short names).
#pragma once

#include <string>
#include <vector>

// The help's lines for these commands.
extern const char* const kReverseHelp;

// Whether `name` (with its alias spelled out) is one of these commands.
bool IsReverseCommand(const std::string& name);

// Runs one; true when the machine is to go on (back), false after an error line.
bool RunReverseCommand(const std::vector<std::string>& words);
