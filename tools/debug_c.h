// kova-tool debug's commands in the program's C: breakpoints by file and line or function
// with conditions, ignore counts and log messages; list; step, next and finish by line; the
// call stack and its frames; print, set var, display, whatis and ptype; watchpoints on
// variables; and what every stop shows of the C program.
#pragma once

#include <string>
#include <vector>

#include "session/session.h"

// The help's lines for these commands.
extern const char* const kSourceHelp;

// Whether the command is one of these: every break, info, list, step, next, finish, bt,
// up, down, print, display, whatis, ptype, condition, ignore and directory, set var, and
// watch, rwatch and awatch (which leave addresses and ports to CommandWatch).
bool IsSourceCommand(const std::vector<std::string>& words);
// Runs one; `line` is the whole command as typed. True when the machine is to go on.
bool RunSourceCommand(const std::vector<std::string>& words, const std::string& line);
// After a stop's "stopped:" line: its frame and source line, a watched variable's old and new
// value, the value a finished function returned, and the displays.
void ShowSourceStop(const StopReport& report);
