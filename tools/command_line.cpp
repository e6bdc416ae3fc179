#include "command_line.h"

#include <cstdio>
#include <string>
#include <vector>

const char* const kKovaVersion = "0.1.0";

void NameCommandLine(CLI::App& app, const char* name) {
  app.name(std::string("kova-tool ") + name);
}

int BadArgument(const CLI::App& app, const std::string& message) {
  std::fprintf(stderr, "%s: %s\nRun '%s --help' for the options.\n", app.get_name().c_str(),
               message.c_str(), app.get_name().c_str());
  return 2;
}

int ParseCommandLine(CLI::App& app, int argc, char** argv) {
  // CLI11 takes a vector of arguments in reverse order.
  std::vector<std::string> arguments(argv, argv + argc);
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  } catch (const CLI::ParseError& error) {
    return BadArgument(app, error.what());
  }
  return -1;
}
