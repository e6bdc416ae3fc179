// Any program path, joined into the command line as the desktop joins the process's
// arguments: the name check reads the same path back (its file name checked, its directory
// recorded), and the switches after it are found as given. Any command line at all: the
// checks and the switch parser stay inside the text.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/app.h"
#include "fuzz_directory.h"
#include "platform/headless/headless.h"

namespace {

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The path's file name (after its last backslash, colon, quote or slash) is KOVA.EXE in any
// letter case; `directory` is what comes before it.
bool NamedKovaExe(const std::string& path, std::string* directory) {
  const size_t separator = path.find_last_of("\\:\"/");
  const size_t start = separator == std::string::npos ? 0 : separator + 1;
  const std::string_view name = std::string_view(path).substr(start);
  *directory = path.substr(0, start);
  constexpr std::string_view kName = "KOVA.EXE";
  return name.size() == kName.size() &&
         std::equal(name.begin(), name.end(), kName.begin(),
                    [](char a, char b) { return UpperAscii(a) == b; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HeadlessReset();
  const std::string text(reinterpret_cast<const char*>(data), size);

  // Any text as the whole command line.
  HeadlessSetCommandLine(text);
  ProgramDirectory.clear();
  if (CheckProgramName()) Check(ProgramDirectory.size() < text.size());
  const std::string arguments = CommandLineArguments(text);
  Check(text.size() >= arguments.size() &&
        text.compare(text.size() - arguments.size(), arguments.size(), arguments) == 0);
  ParseCommandLine(arguments);

  // The text up to its first NUL as a program path, with a switch after it.
  const std::string path = text.substr(0, text.find('\0'));
  if (path.empty()) return 0;
  const char* argv[] = {path.c_str(), "-k"};
  SetCommandLineArguments(2, argv);
  std::string directory;
  const bool named = NamedKovaExe(path, &directory);
  ProgramDirectory = "unchanged";
  Check(CheckProgramName() == named);
  Check(ProgramDirectory == (named ? directory : "unchanged"));
  Check(CommandLineArguments(CommandLine()) == "-k");
  ParseCommandLine(CommandLineArguments(CommandLine()));
  Check(ModeChosen && MouseMode == 0);
  return 0;
}
