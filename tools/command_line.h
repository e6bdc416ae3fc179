// kova-tool's command lines, parsed with CLI11 the same way for every command: `--help`
// prints the command's help (and `kova-tool --version` the version) on standard output and
// exits 0; a bad argument prints
// "kova-tool COMMAND: MESSAGE" and a pointer to the help on standard error and exits 2.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <type_traits>

#include "kit/numbers.h"

// The program's version, printed by `kova-tool --version`.
extern const char* const kKovaVersion;

// Names `app` "kova-tool NAME" in its help and usage lines.
void NameCommandLine(CLI::App& app, const char* name);

// Parses the arguments after the command's name. Returns -1 when the command should go on,
// otherwise the exit status to return at once (0 after --help or --version, 2 after a bad
// argument). A first argument that names none of the app's subcommands is a bad argument.
int ParseCommandLine(CLI::App& app, int argc, char** argv);

// Prints "kova-tool COMMAND: MESSAGE" for a bad argument found after parsing; returns 2.
int BadArgument(const CLI::App& app, const std::string& message);

// Checks an option's value with the tools' number parser: a number from `smallest` to
// `largest`, else "needs WHAT, not 'TEXT'" (CLI11 puts the option's name before it).
CLI::Validator NumberValidator(uint64_t smallest, uint64_t largest, const std::string& what);

// An option taking one number in the tools' forms (decimal, 0x1234, $1234, 1234h) from
// `smallest` to `largest` into `value`; anything else is a bad argument.
template <typename Number>
CLI::Option* AddNumberOption(CLI::App& app, const std::string& name, Number* value,
                             std::type_identity_t<Number> smallest,
                             std::type_identity_t<Number> largest, const std::string& what,
                             const std::string& description) {
  auto assign = [value](const std::string& text) {
    uint64_t number = 0;
    ParseNumber(text, UINT64_MAX, &number);  // checked by the validator before
    *value = static_cast<Number>(number);
  };
  return app.add_option_function<std::string>(name, assign, description)
      ->check(
          NumberValidator(static_cast<uint64_t>(smallest), static_cast<uint64_t>(largest), what));
}
