// Any file as the ROM set's KOVA.KEYS: read into controls that keep every rule of the format,
// or refused with one of the reader's messages at a line of the file, the controls left as
// they were.
#include <cstdint>
#include <cstring>
#include <string>

#include "controls/controls.h"
#include "fuzz_data_file.h"

namespace {

bool KnownRefusal(const std::string& error) {
  const std::string file = std::string(kControlsFileName) + ":";
  if (error.rfind(file, 0) != 0) return false;
  if (error == file + " larger than 16384 bytes") return true;
  const size_t digits = error.find_first_not_of("0123456789", file.size());
  if (digits == file.size() || digits == std::string::npos || error.compare(digits, 2, ": ") != 0) {
    return false;
  }
  const std::string what = error.substr(digits + 2);
  for (const char* start :
       {"expected KEY PAD LABEL", "unknown key '", "unknown pad button '", "pad button '",
        "the label is ", "a control character in the label", "not UTF-8 text"}) {
    if (what.rfind(start, 0) == 0) return true;
  }
  return what.find("' is not a key of the board's matrix") != std::string::npos ||
         what.find("' is named twice (first on line ") != std::string::npos;
}

// Every control named once, every button suggested once, every label 1 to 16 characters
// ended inside its array.
bool KeepsTheRules(const ControlSet& set) {
  if (set.count > kMostControls) return false;
  for (uint32_t i = 0; i < set.count; ++i) {
    const Control& control = set.controls[i];
    const size_t length = strnlen(control.label.data(), control.label.size());
    if (length == 0 || length == control.label.size() || ControlName(control) == nullptr) {
      return false;
    }
    for (uint32_t k = 0; k < i; ++k) {
      const Control& other = set.controls[k];
      if (other.type == control.type && other.keyCode == control.keyCode) return false;
      if (control.pad != PadButton::None && other.pad == control.pad) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteDataFile(kControlsFileName, data, size);
  ControlSet set;
  set.count = 1;
  std::string error;
  switch (ReadControlsFile(&set, &error)) {
    case ControlsFile::Absent:
      Check(false);
      break;
    case ControlsFile::Valid:
      Check(error.empty() && KeepsTheRules(set));
      Check(OfferedControls(&set).count <= kMostControls);
      break;
    case ControlsFile::Refused:
      Check(KnownRefusal(error) && set.count == 1);
      break;
  }
  return 0;
}
