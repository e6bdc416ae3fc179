// Running kova-tool debug and kova-tool run on the demo ROM set in a scratch directory, and
// picking apart what they print.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demo/demo_support.h"

namespace session_test {

inline std::string Tool() {
  return std::string(KOVA_BINARY_DIR) + "/kova-tool";
}

inline std::string DemoSymbols() {
  return std::string(KOVA_BINARY_DIR) + "/demo.noi";
}

// kova-tool debug with `commands` on its standard input; output and errors together. A
// session that never comes to its end is killed after two minutes.
inline ProgramResult Debug(const demo::DemoRun& run, const std::string& commands,
                           const std::string& keys = "") {
  const std::filesystem::path script = run.Directory() / "commands.txt";
  std::ofstream(script) << commands;
  std::string command = "timeout -s KILL 120 " + Tool() + " debug --romset " +
                        run.Directory().string() + " -k --symbols " + DemoSymbols();
  if (!keys.empty()) {
    const std::filesystem::path keyFile = run.Directory() / "debug-keys.txt";
    std::ofstream(keyFile) << keys;
    command += " --keys " + keyFile.string();
  }
  return RunProgram(command + " < " + script.string() + " 2>&1");
}

// kova-tool run with extra arguments; output and errors together.
inline ProgramResult Run(const demo::DemoRun& run, const std::string& arguments) {
  return RunProgram(Tool() + " run --romset " + run.Directory().string() + " -k " + arguments +
                    " 2>&1");
}

inline std::vector<std::string> Lines(const std::string& text) {
  return SplitLines(text);
}

// The lines that start with `prefix`, in order.
inline std::vector<std::string> LinesStarting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : Lines(text)) {
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  }
  return found;
}

// The value of a symbol in the demo's symbol file ("DEF NAME 0x1234" lines).
inline uint32_t DemoSymbol(const std::string& name) {
  std::ifstream file(DemoSymbols());
  std::string def;
  std::string found;
  std::string value;
  while (file >> def >> found >> value) {
    if (def == "DEF" && found == name) return static_cast<uint32_t>(std::stoul(value, nullptr, 16));
  }
  ADD_FAILURE() << name << " is not in " << DemoSymbols();
  return 0;
}

// A register's value in the output of `regs`: "pc=0f35" gives 0x0f35; -1 if it is not there.
inline int Register(const std::string& regsLine, const std::string& name) {
  const std::string line = " " + regsLine;
  const size_t at = line.find(" " + name + "=");
  if (at == std::string::npos) return -1;
  const size_t start = at + name.size() + 2;
  const size_t end = line.find_first_not_of("0123456789abcdef", start);
  if (end == start) return -1;
  return std::stoi(line.substr(start, end - start), nullptr, 16);
}

}  // namespace session_test
