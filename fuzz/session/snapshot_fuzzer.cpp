// Any file as a machine snapshot: refused with one of the reader's messages, or accepted.
// The first byte chooses the file: even, the rest of the input as it is; odd, a valid
// snapshot with the rest of the input as byte edits (three bytes of offset, one of value)
// and a matching checksum, so that every field's check is reached.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_directory.h"
#include "session/session_internal.h"

namespace {

constexpr uint64_t kRomSetHash = 0x0123456789ABCDEFu;
constexpr size_t kHeaderSize = 32;
constexpr size_t kChecksumAt = 28;

constexpr std::array<uint32_t, 256> kCrcTable = [] {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k)
      c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i)
    crc = kCrcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// A snapshot of the machine as it is before a start-up, between two steps of a turn.
const std::vector<uint8_t>& ValidFile() {
  static const std::vector<uint8_t> file = [] {
    WriteFuzzFile("base.kst", nullptr, 0);
    Session.stepsLeft = 1;
    std::string error;
    const std::string path = FuzzDirectory() + "base.kst";
    if (!WriteSnapshotFile(path, kRomSetHash, &error)) std::abort();
    std::FILE* in = std::fopen(path.c_str(), "rb");
    std::vector<uint8_t> bytes;
    for (int c; in != nullptr && (c = std::fgetc(in)) != EOF;)
      bytes.push_back(static_cast<uint8_t>(c));
    if (in != nullptr) std::fclose(in);
    std::string reason;
    if (!CheckSnapshot(bytes.data(), bytes.size(), kRomSetHash, &reason)) std::abort();
    return bytes;
  }();
  return file;
}

bool KnownRefusal(const std::string& error) {
  for (const char* start : {"not a kova machine snapshot", "truncated (", "corrupt (",
                            "a snapshot of version ", "made with another ROM set"}) {
    if (error.rfind(start, 0) == 0) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> file;
  if ((data[0] & 1) == 0) {
    file.assign(data + 1, data + size);
  } else {
    file = ValidFile();
    const size_t body = file.size() - kHeaderSize;
    for (size_t at = 1; at + 4 <= size; at += 4) {
      const size_t offset = (data[at] | data[at + 1] << 8 | data[at + 2] << 16) % body;
      file[kHeaderSize + offset] = data[at + 3];
    }
    const uint32_t crc = Crc32(file.data() + kHeaderSize, body);
    for (int i = 0; i < 4; ++i)
      file[kChecksumAt + i] = static_cast<uint8_t>(crc >> (8 * i));
  }
  std::string error;
  const bool accepted = CheckSnapshot(file.data(), file.size(), kRomSetHash, &error);
  Check(accepted ? error.empty() : KnownRefusal(error));
  return 0;
}
