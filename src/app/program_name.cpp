// The executable's name check and the program directory, from the process's command line.
#include <algorithm>
#include <string>
#include <string_view>

#include "app/files.h"
#include "app/warning.h"
#include "platform/platform.h"

std::string ProgramDirectory;

namespace {

constexpr std::string_view kProgramName = "KOVA.EXE";

// Backslash, colon and double quote as on Windows, and '/' as on Linux.
bool IsPathSeparator(char c) {
  return c == '\\' || c == ':' || c == '"' || c == '/';
}

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperAscii(x) == UpperAscii(y);
         });
}

// The program path at the start of a command line: after leading blanks, either a quoted
// text up to the next single quote (or the end), where two quotes in a row stand for one
// quote of the path, or the text up to the first blank.
std::string ProgramPath(std::string_view line) {
  const size_t begin = std::min(line.find_first_not_of(" \t"), line.size());
  line.remove_prefix(begin);
  if (line.empty() || line.front() != '"') {
    return std::string(line.substr(0, line.find_first_of(" \t")));
  }
  std::string path;
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] != '"') {
      path += line[i];
    } else if (i + 1 < line.size() && line[i + 1] == '"') {
      path += '"';
      ++i;
    } else {
      break;
    }
  }
  return path;
}

}  // namespace

bool CheckProgramName() {
  const std::string path = ProgramPath(CommandLine());
  size_t nameStart = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsPathSeparator(path[i])) nameStart = i + 1;
  }
  if (!EqualIgnoringCase(std::string_view(path).substr(nameStart), kProgramName)) {
    ShowWarning("Bad Executable File Name");
    return false;
  }
  ProgramDirectory = path.substr(0, nameStart);
  return true;
}
