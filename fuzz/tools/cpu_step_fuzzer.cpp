// kova-tool cpu-step's input of any content, line by line as the command reads it: a line is
// refused with an error text, or read into a case whose answer is one JSON object with every
// register in its range and every given RAM address listed.
#include <nlohmann/json.hpp>
#include <string>

#include "cpu_step.h"
#include "fuzz_directory.h"

namespace {

// The command runs every step a case asks for; the target runs only the quick cases.
constexpr uint32_t kLargestSteps = 256;

struct Field {
  const char* name;
  int64_t maximum;
};
constexpr Field kFields[] = {
    {"pc", 0xFFFF},  {"sp", 0xFFFF},     {"a", 0xFF},     {"f", 0xFF},     {"b", 0xFF},
    {"c", 0xFF},     {"d", 0xFF},        {"e", 0xFF},     {"h", 0xFF},     {"l", 0xFF},
    {"i", 0xFF},     {"r", 0xFF},        {"af_", 0xFFFF}, {"bc_", 0xFFFF}, {"de_", 0xFFFF},
    {"hl_", 0xFFFF}, {"ix", 0xFFFF},     {"iy", 0xFFFF},  {"iff1", 1},     {"iff2", 1},
    {"im", 2},       {"irq_pending", 1},
};

void CheckAnswer(const StepCase& input, const std::string& text) {
  const nlohmann::json answer = nlohmann::json::parse(text, nullptr, false);
  Check(answer.is_object());
  for (const Field& field : kFields) {
    Check(answer.contains(field.name) && answer[field.name].is_number_unsigned() &&
          answer[field.name].get<int64_t>() <= field.maximum);
  }
  Check(answer["ram"].is_array() && answer["ports"].is_array());
  for (const auto& [address, value] : input.ram) {
    bool listed = false;
    for (const nlohmann::json& cell : answer["ram"])
      listed = listed || cell[0] == address;
    Check(listed);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    StepCase input;
    if (!ReadStepLine(line, input).empty()) continue;
    Check(input.registers.size() == std::size(kFields) - 1);
    if (input.steps > kLargestSteps) continue;
    CheckAnswer(input, AnswerStepCase(input));
  }
  return 0;
}
