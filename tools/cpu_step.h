// cpu-step's handling of one input line, apart from the command so that the fuzz target can
// call it: the line read into a case, and the case run into its answer line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct StepCase {
  std::vector<int64_t> registers;  // pc sp a f b c d e h l i r af_ bc_ de_ hl_ ix iy iff1 iff2 im
  std::vector<std::pair<uint16_t, uint8_t>> ram;
  std::vector<uint8_t> port_input;
  std::optional<uint8_t> irq;
  uint32_t steps = 1;
  uint16_t seed = 0;
};

// The error text for a malformed line (not JSON, or not a well-formed case), empty otherwise.
std::string ReadStepLine(const std::string& text, StepCase& out);
// The answer line (without its newline) after the case's steps on the flat test bus.
std::string AnswerStepCase(const StepCase& input);
