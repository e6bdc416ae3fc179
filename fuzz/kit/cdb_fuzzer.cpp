// Any bytes as a .cdb file: a clear refusal, or debug records whose every index is in range
// and whose every lookup answers.
#include <string>
#include <string_view>

#include "fuzz_directory.h"
#include "kit/cdb.h"

namespace {

bool ValidType(const DebugInfo& info, int type) {
  return type >= 0 && static_cast<size_t>(type) < info.types.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  DebugInfo info;
  std::string error;
  if (!ParseCdb(text, "fuzz.cdb", &info, &error)) {
    Check(!error.empty() && info.functions.empty() && info.variables.empty() && info.lines.empty());
    return 0;
  }
  for (size_t i = 0; i < info.types.size(); ++i) {
    const CType& type = info.types[i];
    Check(type.size <= 0x10000);
    if (type.kind == CTypeKind::Pointer || type.kind == CTypeKind::Array ||
        type.kind == CTypeKind::Function) {
      // A type is made after what it wraps.
      Check(ValidType(info, type.target) && type.target < static_cast<int>(i));
    }
    if (type.kind == CTypeKind::Struct) {
      Check(type.record >= 0 && static_cast<size_t>(type.record) < info.records.size());
    }
    Check(!TypeName(info, static_cast<int>(i)).empty());
  }
  for (const CRecord& record : info.records) {
    for (const CField& field : record.fields)
      Check(ValidType(info, field.type) &&
            field.offset + TypeSize(info, field.type) <= record.size);
  }
  for (const CVariable& variable : info.variables) {
    Check(ValidType(info, variable.type));
    Check(variable.function < static_cast<int>(info.functions.size()));
  }
  for (const CFunction& function : info.functions) {
    Check(ValidType(info, function.type));
    if (!function.hasAddress) continue;
    Check(function.start <= function.end);
    Check(function.bodyStart >= function.start && function.bodyStart <= function.end);
    Check(FunctionAt(info, function.start, function.bank) != nullptr);
  }
  for (size_t i = 0; i < info.lines.size(); ++i) {
    const CLine& line = info.lines[i];
    Check(line.file >= 0 && static_cast<size_t>(line.file) < info.files.size());
    Check(i == 0 || info.lines[i - 1].address <= line.address);
    Check(IsLineStart(info, line.address, line.bank));
    const CLine* at = LineAt(info, line.address, line.bank);
    if (at != nullptr) {
      Check(at->address == line.address);
      Check(LineEnd(info, *at) > at->address);
    }
    uint32_t found = 0;
    for (const CLine* start : LineStarts(info, line.file, line.line, &found))
      Check(start->file == line.file && start->line == found && found >= line.line);
  }
  return 0;
}
