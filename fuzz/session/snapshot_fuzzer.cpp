// Any file as a machine snapshot: refused with one of the reader's messages, or accepted.
// The first byte chooses the file: even, the rest of the input as it is; odd, a valid
// snapshot with the rest of the input as byte edits (three bytes of offset, one of value)
// and a matching checksum, so that every field's check is reached.
#include <algorithm>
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

// The product of two polynomials modulo the CRC's, both reflected (bit 31 is x^0).
uint32_t MultiplyModulo(uint32_t a, uint32_t b) {
  uint32_t product = 0;
  for (uint32_t bit = 1u << 31; bit != 0; bit >>= 1) {
    if ((a & bit) != 0) product ^= b;
    b = (b & 1) != 0 ? 0xEDB88320u ^ (b >> 1) : b >> 1;
  }
  return product;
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

// What a byte that changes by one bit pattern at offset k of a body of n bytes adds to the
// body's CRC-32 (which is linear in the bytes): the pattern's table entry carried through
// n - 1 - k zero bytes, that is multiplied by x^(8 (n - 1 - k)). Entry k holds that power.
const std::vector<uint32_t>& ZeroRunPowers() {
  static const std::vector<uint32_t> powers = [] {
    std::vector<uint32_t> table(ValidFile().size() - kHeaderSize);
    uint32_t power = 1u << 31;  // x^0
    for (size_t k = table.size(); k-- > 0;) {
      table[k] = power;
      power = kCrcTable[power & 0xFF] ^ (power >> 8);  // times x^8
    }
    return table;
  }();
  return powers;
}

bool KnownRefusal(const std::string& error) {
  for (const char* start : {"not a kova machine snapshot", "truncated (", "corrupt (",
                            "a snapshot of version ", "made with another ROM set"}) {
    if (error.rfind(start, 0) == 0) return true;
  }
  return false;
}

// The valid snapshot with an input's edits, its checksum kept matching without walking the
// body; the edits are undone after each input.
std::vector<uint8_t>& EditedFile() {
  static std::vector<uint8_t> file = ValidFile();
  return file;
}

void ApplyEdits(const uint8_t* data, size_t size, std::vector<uint8_t>& file) {
  const std::vector<uint32_t>& powers = ZeroRunPowers();
  const size_t body = powers.size();
  uint32_t crc = static_cast<uint32_t>(file[kChecksumAt] | file[kChecksumAt + 1] << 8 |
                                       file[kChecksumAt + 2] << 16 | file[kChecksumAt + 3] << 24);
  for (size_t at = 0; at + 4 <= size; at += 4) {
    const size_t offset = (data[at] | data[at + 1] << 8 | data[at + 2] << 16) % body;
    uint8_t& byte = file[kHeaderSize + offset];
    crc ^= MultiplyModulo(powers[offset], kCrcTable[byte ^ data[at + 3]]);
    byte = data[at + 3];
  }
  for (int i = 0; i < 4; ++i)
    file[kChecksumAt + i] = static_cast<uint8_t>(crc >> (8 * i));
}

void UndoEdits(const uint8_t* data, size_t size, std::vector<uint8_t>& file) {
  const std::vector<uint8_t>& valid = ValidFile();
  const size_t body = valid.size() - kHeaderSize;
  for (size_t at = 0; at + 4 <= size; at += 4) {
    const size_t offset = kHeaderSize + (data[at] | data[at + 1] << 8 | data[at + 2] << 16) % body;
    file[offset] = valid[offset];
  }
  std::copy_n(valid.begin() + kChecksumAt, 4, file.begin() + kChecksumAt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string error;
  bool accepted = false;
  if ((data[0] & 1) == 0) {
    accepted = CheckSnapshot(data + 1, size - 1, kRomSetHash, &error);
  } else {
    std::vector<uint8_t>& file = EditedFile();
    ApplyEdits(data + 1, size - 1, file);
    accepted = CheckSnapshot(file.data(), file.size(), kRomSetHash, &error);
    UndoEdits(data + 1, size - 1, file);
  }
  Check(accepted ? error.empty() : KnownRefusal(error));
  return 0;
}
