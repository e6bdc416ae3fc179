// Any file as an input script of kova-tool run --keys: read into events, or refused with the
// reader's own message naming the file and the line.
#include <cstdint>
#include <string>

#include "fuzz_directory.h"
#include "session/session.h"

namespace {

bool KnownRefusal(const std::string& error, const std::string& path) {
  const std::string where = path + ":";
  if (error.rfind(where, 0) != 0) return false;
  const size_t digits = error.find_first_not_of("0123456789", where.size());
  if (digits == where.size() || digits == std::string::npos ||
      error.compare(digits, 2, ": ") != 0) {
    return false;
  }
  const std::string what = error.substr(digits + 2);
  for (const char* start : {"' is not a frame number (1 or more)", "unknown key '",
                            "move needs two whole numbers", "expected 'FRAME down KEY'"}) {
    if (what.find(start) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = FuzzDirectory() + "keys.txt";
  WriteFuzzFile("keys.txt", data, size);
  InputScript script;
  std::string error;
  if (ReadInputScript(path, &script, &error)) {
    Check(error.empty());
    for (const auto& [frame, events] : script) {
      Check(frame >= 1 && !events.empty());
      for (const InputEvent& event : events)
        Check(event.kind >= InputEventKind::KeyDown && event.kind <= InputEventKind::Release);
    }
  } else {
    Check(KnownRefusal(error, path));
  }
  return 0;
}
