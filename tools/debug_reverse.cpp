#include "debug_reverse.h"

#include <cstdio>

#include "kit/numbers.h"
#include "session/session.h"

namespace {

struct ReverseCommand {
  const char* name;
  const char* alias;  // as gdb's
  bool counted;       // takes [N]
};
constexpr ReverseCommand kCommands[] = {
    {"reverse-stepi", "rsi", true},    {"reverse-step", "rs", true},
    {"reverse-next", "rn", true},      {"reverse-finish", nullptr, false},
    {"reverse-continue", "rc", false},
};

const ReverseCommand* FindCommand(const std::string& name) {
  for (const ReverseCommand& command : kCommands) {
    if (name == command.name || (command.alias != nullptr && name == command.alias)) {
      return &command;
    }
  }
  return nullptr;
}

bool Error(const std::string& message) {
  std::printf("error: %s\n", message.c_str());
  return false;
}

}  // namespace

const char* const kReverseHelp =
    "  reverse-stepi [N]          go back N instructions (default 1)\n"
    "  reverse-step [N]           go back to the start of the C line begun before this one\n"
    "                             (into a function called on the way), N lines\n"
    "  reverse-next [N]           the same over calls: in this function or its callers\n"
    "  reverse-finish             go back to the call of this function\n"
    "  reverse-continue           go back to the last stop a breakpoint or watchpoint made, or\n"
    "                             would have made, before this place\n"
    "                             (back as far as the history goes: --history SECONDS)\n";

bool IsReverseCommand(const std::string& name) {
  return FindCommand(name) != nullptr;
}

bool RunReverseCommand(const std::vector<std::string>& words) {
  const ReverseCommand& command = *FindCommand(words[0]);
  const std::string name = command.name;
  if (words.size() > (command.counted ? 2u : 1u)) {
    return Error(name + " takes " + (command.counted ? "[N]" : "no arguments"));
  }
  uint64_t count = 1;
  if (words.size() == 2 && (!ParseNumber(words[1], UINT64_MAX, &count) || count == 0)) {
    return Error("'" + words[1] + "' is not a count of 1 or more");
  }
  std::string error;
  bool resumed = false;
  if (name == "reverse-stepi") {
    resumed = ResumeBackSteps(count, &error);
  } else if (name == "reverse-step" || name == "reverse-next") {
    resumed = ResumeBackLines(name == "reverse-next", count, &error);
  } else if (name == "reverse-finish") {
    resumed = ResumeBackFinish(&error);
  } else {
    resumed = ResumeBackToPoint(&error);
  }
  return resumed || Error(error);
}
