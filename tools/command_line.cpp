#include "command_line.h"

#include <algorithm>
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
  // A command of subcommands names the one it did not find, rather than asking for one.
  const std::vector<CLI::App*> subcommands = app.get_subcommands({});
  if (argc > 0 && argv[0][0] != '-' && !subcommands.empty() &&
      std::none_of(subcommands.begin(), subcommands.end(),
                   [argv](CLI::App* subcommand) { return subcommand->check_name(argv[0]); })) {
    return BadArgument(app, std::string("unknown subcommand '") + argv[0] + "'");
  }
  // CLI11 takes a vector of arguments in reverse order.
  std::vector<std::string> arguments(argv, argv + argc);
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    std::fputs(app.help().c_str(), stdout);
    return 0;
  } catch (const CLI::CallForVersion& version) {
    std::printf("%s\n", version.what());
    return 0;
  } catch (const CLI::ParseError& error) {
    return BadArgument(app, error.what());
  }
  return -1;
}

CLI::Validator NumberValidator(uint64_t smallest, uint64_t largest, const std::string& what) {
  return CLI::Validator(
      [smallest, largest, what](std::string& text) -> std::string {
        uint64_t value = 0;
        if (ParseNumber(text, largest, &value) && value >= smallest) return "";
        return "needs " + what + ", not '" + text + "'";
      },
      "");
}
