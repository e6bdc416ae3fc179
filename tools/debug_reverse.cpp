#include "debug_reverse.h"

#include <cstdio>

#include "kit/numbers.h"
#include "session/session.h"

namespace {

struct Alias {
  const char* shortName;
  const char* name;
};
constexpr Alias kAliases[] = {{"rsi", "reverse-stepi"}, {"rc", "reverse-continue"}};

std::string FullName(const std::string& name) {
  for (const Alias& alias : kAliases) {
    if (name == alias.shortName) return alias.name;
  }
  return name;
}

bool Error(const std::string& message) {
  std::printf("error: %s\n", message.c_str());
  return false;
}

}  // namespace

const char* const kReverseHelp =
    "  reverse-stepi [N]          go back N instructions (default 1)\n"
    "  reverse-continue           go back to the last stop a breakpoint or watchpoint made, or\n"
    "                             would have made, before this place\n"
    "                             (back as far as the history goes: --history SECONDS)\n";

bool IsReverseCommand(const std::string& name) {
  const std::string full = FullName(name);
  return full == "reverse-stepi" || full == "reverse-continue";
}

bool RunReverseCommand(const std::vector<std::string>& words) {
  const std::string name = FullName(words[0]);
  std::string error;
  if (name == "reverse-stepi" && words.size() <= 2) {
    uint64_t count = 1;
    if (words.size() == 2 && (!ParseNumber(words[1], UINT64_MAX, &count) || count == 0)) {
      return Error("'" + words[1] + "' is not a count of 1 or more");
    }
    return ResumeBackSteps(count, &error) || Error(error);
  }
  if (name == "reverse-continue" && words.size() == 1) {
    return ResumeBackToPoint(&error) || Error(error);
  }
  return Error(name + " takes " + (name == "reverse-stepi" ? "[N]" : "no arguments"));
}
