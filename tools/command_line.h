// kova-tool's command lines, parsed with CLI11 the same way for every command: `--help`
// prints the command's help (and `kova-tool --version` the version) on standard output and
// exits 0; a bad argument prints
// "kova-tool COMMAND: MESSAGE" and a pointer to the help on standard error and exits 2.
#pragma once

#include <CLI/CLI.hpp>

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
