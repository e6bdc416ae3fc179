#include "program_image.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iomanip>
#include <map>
#include <span>
#include <sstream>
#include <string_view>

#include "kit/numbers.h"
#include "z80_decode.h"

namespace {

// The memory plan of the SDK's start-up code (sdk/src/crt0.s).
constexpr uint32_t kFixedRomStart = 0x0100;       // the start-up code's entries below
constexpr uint32_t kPowerOnOverlayPage = 0x7000;  // covered by the overlay at power-on
constexpr uint32_t kOverlayPage = 0x7F00;         // 0xFF bytes under the program's overlay
constexpr uint32_t kOverlayPageEnd = 0x7F80;
constexpr uint32_t kStackReserveStart = 0xFC00;
constexpr uint32_t kChecksumWord = 0x3DFFE;  // the packer's; must stay free
constexpr uint32_t kImageLimit = 0x40000;

// `text` as exactly `digits` hexadecimal digits, the linker's fixed-width fields.
template <typename Number>
bool ParseHexField(std::string_view text, size_t digits, Number* value) {
  return text.size() == digits &&
         ParseHexDigits<Number>(text, static_cast<Number>(~Number{0}), value);
}

// A line of a relocated listing that puts bytes into the image: either
//   "      001BF9 38 0D            [12]  224 \tjr\tC, 00101$"
// with the address in column 7, the bytes, and for an instruction its cycles in brackets,
// the line number and the source (data lines have no cycles); or
//   "             4F 52 45 53"
// the bytes of a long data line continued.
struct ListingLine {
  bool continued = false;
  uint32_t address = 0;
  std::vector<uint8_t> bytes;
  bool instruction = false;
  std::string source;
};

bool ParseListingLine(const std::string& line, ListingLine& out) {
  const size_t start = line.find_first_not_of(' ');
  size_t at = start;
  out = ListingLine{};
  if (start == 6 && ParseHexField(std::string_view(line).substr(start, 6), 6, &out.address)) {
    at += 6;
  } else if (start == 13) {
    out.continued = true;
    --at;  // the bytes below each start after a blank
  } else {
    return false;
  }
  uint8_t byte = 0;
  while (at + 3 <= line.size() && line[at] == ' ' &&
         ParseHexField(std::string_view(line).substr(at + 1, 2), 2, &byte) &&
         (at + 3 == line.size() || line[at + 3] == ' ')) {
    out.bytes.push_back(byte);
    at += 3;
  }
  if (out.bytes.empty()) return false;
  if (out.continued) return true;
  at = line.find_first_not_of(' ', at);
  if (at == std::string::npos || line[at] != '[') return true;
  const size_t close = line.find(']', at);
  if (close == std::string::npos) return true;
  out.instruction = true;
  at = line.find_first_not_of(' ', close + 1);
  while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])))
    ++at;
  at = line.find_first_not_of(" \t", at);
  out.source = at == std::string::npos ? "" : line.substr(at);
  return true;
}

// "0x" and the value in at least `digits` hexadecimal digits.
std::string Hex(uint32_t value, int digits = 1) {
  std::ostringstream text;
  text << "0x" << std::hex << std::uppercase << std::setfill('0') << std::setw(digits) << value;
  return text.str();
}

bool ParseHexByte(const std::string& line, size_t at, uint8_t& value) {
  return at + 2 <= line.size() && ParseHexField(std::string_view(line).substr(at, 2), 2, &value);
}

void Put(ProgramImage& image, uint32_t offset, uint8_t value) {
  if (image.bytes.size() <= offset) {
    image.bytes.resize(offset + 1, 0xFF);
    image.used.resize(offset + 1, false);
  }
  image.bytes[offset] = value;
  image.used[offset] = true;
}

}  // namespace

bool AddHexFile(ProgramImage& image, const std::string& path, int bank, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = path + ": cannot be read";
    return false;
  }
  std::string line;
  uint32_t upper = 0;
  for (int number = 1; std::getline(file, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    // ':', then the byte count, the address (two bytes), the type, the data and the checksum,
    // each byte as two hexadecimal digits.
    std::vector<uint8_t> record;
    bool digits = line[0] == ':' && line.size() % 2 == 1;
    for (size_t at = 1; digits && at < line.size(); at += 2) {
      uint8_t byte = 0;
      digits = ParseHexByte(line, at, byte);
      record.push_back(byte);
    }
    if (!digits || record.size() < 5 || record.size() != 5u + record[0]) {
      error = where + "not an Intel HEX record";
      return false;
    }
    uint8_t sum = 0;
    for (uint8_t byte : record)
      sum = static_cast<uint8_t>(sum + byte);
    if (sum != 0) {
      error = where + "wrong record checksum";
      return false;
    }
    const uint8_t count = record[0], high = record[1], low = record[2], type = record[3];
    const uint8_t* data = record.data() + 4;
    if (type == 1) break;
    if (type == 4 && count == 2) {
      upper = static_cast<uint32_t>(data[0] << 8 | data[1]) << 16;
      continue;
    }
    if (type != 0) continue;
    const uint32_t start = upper | static_cast<uint32_t>(high << 8 | low);
    for (size_t i = 0; i < count; ++i) {
      const uint32_t address = start + static_cast<uint32_t>(i);
      if (address >= kBankWindowEnd || (bank != 0 && address < kBankWindow)) {
        error = where + "a byte at " + Hex(address) + ", outside the program ROM" +
                (bank ? " bank window" : "");
        return false;
      }
      const uint32_t offset = OffsetOf(bank, address);
      if (offset < image.used.size() && image.used[offset]) {
        error = where + "two areas put bytes at " + Hex(address);
        return false;
      }
      Put(image, offset, data[i]);
    }
  }
  return true;
}

bool ReadMapAreas(const std::string& path, std::vector<MapArea>& areas, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = path + ": cannot be read";
    return false;
  }
  // "_DATA                  0000E100    0000198E =        6542. bytes (REL,CON)"
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string name, address, size, equals;
    MapArea area;
    if (!(words >> name >> address >> size >> equals) || name[0] != '_' || equals != "=" ||
        !ParseHexField(address, 8, &area.address) || !ParseHexField(size, 8, &area.size)) {
      continue;
    }
    area.name = name;
    // The map repeats its table of areas on every page of symbols.
    const bool listed = std::any_of(areas.begin(), areas.end(),
                                    [&](const MapArea& other) { return other.name == name; });
    if (!listed) areas.push_back(area);
  }
  if (areas.empty()) {
    error = path + ": no areas found";
    return false;
  }
  return true;
}

namespace {

// The areas of each store, in the start-up code's link order.
constexpr std::array<std::string_view, 5> kFixedRomAreas = {"_HOME", "_CODE", "_INITIALIZER",
                                                            "_GSINIT", "_GSFINAL"};
constexpr std::array<std::string_view, 5> kVariablesAreas = {"_DATA", "_INITIALIZED", "_BSEG",
                                                             "_BSS", "_HEAP"};

bool IsOneOf(std::span<const std::string_view> names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Range(uint32_t first, uint32_t last) {
  return Hex(first, 4) + "-" + Hex(last, 4);
}

std::string Bytes(uint32_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// One store of the memory plan, from `start` up to (not including) `limit`, and the areas of a
// link that fill it from `start` on: the problem when they reach past the limit, naming the
// store, its size, what they need and how much more that is, and each area.
void CheckStore(const std::string& store, const char* verb, uint32_t start, uint32_t limit,
                const std::string& where, const std::vector<MapArea>& areas,
                std::span<const std::string_view> names, std::vector<std::string>& problems) {
  uint32_t end = start;
  std::string parts;
  for (const MapArea& area : areas) {
    if (area.size == 0 || !IsOneOf(names, area.name)) continue;
    end = std::max(end, area.address + area.size);
    parts += (parts.empty() ? ": " : ", ") + area.name + " " +
             Range(area.address, area.address + area.size - 1) + " " + Bytes(area.size);
  }
  if (end <= limit) return;
  problems.push_back(store + " " + verb + " " + Bytes(end - start) + ", " +
                     std::to_string(end - limit) + " more than the " +
                     std::to_string(limit - start) + " of " + where + parts);
}

}  // namespace

std::vector<std::string> CheckAreas(const std::vector<MapArea>& areas, uint32_t variables_start) {
  std::vector<std::string> problems;
  CheckStore("the fixed ROM", "needs", kFixedRomStart, kPowerOnOverlayPage,
             Range(kFixedRomStart, kPowerOnOverlayPage - 1) +
                 " (the overlay covers 0x7000-0x707F at power-on)",
             areas, kFixedRomAreas, problems);
  const std::string_view bank_zero[] = {"_BANK0"};
  CheckStore("bank 0", "needs", kBankWindow, kBankWindowEnd,
             "the bank window " + Range(kBankWindow, kBankWindowEnd - 1), areas, bank_zero,
             problems);
  for (const MapArea& area : areas) {
    if (area.size == 0 || !IsOneOf(kVariablesAreas, area.name) || area.address >= variables_start)
      continue;
    problems.push_back(area.name + " (" + Range(area.address, area.address + area.size - 1) +
                       ") overlaps the battery RAM blocks below " + Hex(variables_start, 4));
  }
  CheckStore(
      "the variables", "need", variables_start, kStackReserveStart,
      Range(variables_start, kStackReserveStart - 1) + " (the stack's reserve is 0xFC00-0xFFEF)",
      areas, kVariablesAreas, problems);
  return problems;
}

std::vector<std::string> CheckImage(const ProgramImage& image) {
  std::vector<std::string> problems;
  for (uint32_t address = kOverlayPage; address < kOverlayPageEnd; ++address) {
    if (address >= image.bytes.size() || image.bytes[address] != 0xFF) {
      problems.push_back("the overlay page's ROM byte at " + Hex(address) + " is not 0xFF");
      break;
    }
  }
  if (image.bytes.size() > kChecksumWord) {
    problems.push_back("the image reaches the check word at 0x3DFFE");
  }
  if (image.bytes.size() > kImageLimit) problems.push_back("the image is larger than 256 KiB");
  return problems;
}

std::vector<std::string> CheckBankLayout(int bank, const std::vector<MapArea>& areas,
                                         const std::vector<PlacedVariable>& variables) {
  std::vector<std::string> problems;
  const std::string own = "_BANK" + std::to_string(bank);
  const std::string where = "bank " + std::to_string(bank) + ": ";
  std::vector<std::string> unnamed;  // the areas no variable accounts for
  bool named = false;
  for (const MapArea& area : areas) {
    if (area.size == 0 || area.name == own) continue;
    bool found = false;
    for (const PlacedVariable& variable : variables) {
      if (variable.address < area.address || variable.address >= area.address + area.size) continue;
      problems.push_back(where + variable.file + ": the variable " + variable.name + " (" +
                         area.name + ", " + Bytes(variable.size) +
                         "): bank files hold code and constants; variables belong in the fixed "
                         "ROM's files, declared extern in the bank's");
      found = named = true;
    }
    if (!found) {
      unnamed.push_back(where + area.name + " (" +
                        Range(area.address, area.address + area.size - 1) +
                        ") is not the bank's code and constants: variables belong in "
                        "the fixed ROM's files, declared extern in the bank's");
    }
  }
  // The initial values of the variables named, in the bank's code area or beside it, need no
  // word of their own.
  if (!named) problems.insert(problems.end(), unnamed.begin(), unnamed.end());
  const std::string_view own_area[] = {own};
  CheckStore("bank " + std::to_string(bank), "needs", kBankWindow, kBankWindowEnd,
             "the bank window " + Range(kBankWindow, kBankWindowEnd - 1), areas, own_area,
             problems);
  return problems;
}

namespace {

// A listing line's source line number (ending in column 39) and its source text (from column
// 41); false for a line without them.
bool ListingSource(const std::string& line, uint32_t* number, std::string* text) {
  constexpr size_t kNumberEnd = 39;
  if (line.size() < kNumberEnd) return false;
  size_t start = kNumberEnd;
  while (start > kNumberEnd - 5 && std::isdigit(static_cast<unsigned char>(line[start - 1])))
    --start;
  if (start == kNumberEnd || line[start - 1] != ' ' ||
      !ParseNumber<uint32_t>(std::string_view(line).substr(start, kNumberEnd - start), 99999,
                             number)) {
    return false;
  }
  *text = line.size() > kNumberEnd + 1 ? line.substr(kNumberEnd + 1) : "";
  return true;
}

// The text with its runs of blanks as single blanks, and none at its ends.
std::string Squeezed(const std::string& text) {
  std::istringstream words(text);
  std::string word, squeezed;
  while (words >> word)
    squeezed += (squeezed.empty() ? "" : " ") + word;
  return squeezed;
}

// Where the instructions of a compiler's listing come from, from its comments: the C line of
// the last ";FILE:LINE: TEXT" and the function of the last "; Function NAME".
class CPlace {
 public:
  void Read(const std::string& text) {
    if (text.starts_with("; Function ")) {
      function_ = Squeezed(text.substr(11));
      return;
    }
    const size_t colon = text.find(':', 1);
    const size_t end = colon == std::string::npos ? colon : text.find(':', colon + 1);
    if (!text.starts_with(";") || end == std::string::npos) return;
    const std::string file = text.substr(1, colon - 1);
    uint32_t line = 0;
    if ((file.ends_with(".c") || file.ends_with(".h")) &&
        ParseNumber<uint32_t>(std::string_view(text).substr(colon + 1, end - colon - 1), 0xFFFFFFFF,
                              &line)) {
      file_ = file;
      line_ = line;
    }
  }
  bool Known() const { return !file_.empty(); }
  const std::string& File() const { return file_; }

  // "FILE:LINE: in FUNCTION" for an instruction of that text. The comment of an __asm block
  // names its __endasm line: the instruction's own line is found above it in the C file.
  std::string Of(const std::string& instruction) {
    uint32_t line = line_;
    const std::vector<std::string>& source = Source();
    if (line >= 1 && line <= source.size() &&
        source[line - 1].find("__endasm") != std::string::npos) {
      for (uint32_t above = line - 1;
           above >= 1 && source[above - 1].find("__asm") == std::string::npos; --above) {
        if (Squeezed(source[above - 1]) == Squeezed(instruction)) {
          line = above;
          break;
        }
      }
    }
    return file_ + ":" + std::to_string(line) + (function_.empty() ? "" : ": in " + function_);
  }

 private:
  const std::vector<std::string>& Source() {
    if (sources_.find(file_) == sources_.end()) {
      std::ifstream file(file_);
      std::vector<std::string>& lines = sources_[file_];
      std::string text;
      while (std::getline(file, text))
        lines.push_back(text);
    }
    return sources_[file_];
  }

  std::string file_;
  uint32_t line_ = 0;
  std::string function_;
  std::map<std::string, std::vector<std::string>> sources_;
};

}  // namespace

size_t CheckListing(const ProgramImage& image, const std::string& path, int bank,
                    std::vector<std::string>& problems, std::vector<bool>* listed,
                    const std::string& assembly_source) {
  std::ifstream file(path);
  if (!file) {
    problems.push_back(path + ": cannot be read");
    return 0;
  }
  std::string text;
  size_t checked = 0;
  uint32_t next = 0;  // where a continued line's bytes go
  CPlace place;
  for (int number = 1; std::getline(file, text); ++number) {
    uint32_t source_line = 0;
    std::string source_text;
    const bool sourced = ListingSource(text, &source_line, &source_text);
    if (sourced) place.Read(source_text);
    ListingLine line;
    if (!ParseListingLine(text, line)) continue;
    const uint32_t address = line.continued ? next : line.address;
    next = address + static_cast<uint32_t>(line.bytes.size());
    const uint32_t offset = OffsetOf(bank, address);
    if (listed != nullptr) {
      for (size_t i = 0; i < line.bytes.size() && offset + i < listed->size(); ++i)
        (*listed)[offset + i] = true;
    }
    if (!line.instruction) continue;
    const auto problem = [&](const std::string& reason) {
      const std::string where = place.Known() ? place.Of(line.source)
                                : !assembly_source.empty() && sourced
                                    ? assembly_source + ":" + std::to_string(source_line)
                                    : path + ":" + std::to_string(number);
      problems.push_back(where + ": " + line.source + ": " + reason);
    };
    ++checked;
    const Z80Decoded decoded = DecodeZ80(line.bytes.data(), line.bytes.size());
    if (!decoded.documented) {
      problem(decoded.reason);
      continue;
    }
    if (static_cast<size_t>(decoded.length) != line.bytes.size()) {
      problem(std::to_string(line.bytes.size()) + " bytes listed for an instruction of " +
              std::to_string(decoded.length));
      continue;
    }
    for (size_t i = 0; i < line.bytes.size(); ++i) {
      if (offset + i >= image.bytes.size() || !image.used[offset + i] ||
          image.bytes[offset + i] != line.bytes[i]) {
        problem("not in the image as listed at " + Hex(address));
        break;
      }
    }
  }
  return checked;
}

std::string ListingCFile(const std::string& path) {
  std::ifstream file(path);
  std::string line, text;
  uint32_t number = 0;
  CPlace place;
  while (!place.Known() && std::getline(file, line)) {
    if (ListingSource(line, &number, &text)) place.Read(text);
  }
  return place.File();
}

namespace {

bool IsCName(const std::string& text) {
  if (text.size() < 2 || text[0] != '_') return false;
  for (char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

bool IsLineNumber(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

std::vector<ListedLabel> ListingLabels(const std::string& path) {
  std::vector<ListedLabel> labels;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    // "      000472                         72 _SetColours:" and
    // "                           00E000    41 _saved\t=\t0xe000"
    std::istringstream words(line);
    std::string address_field, number, name, equals, value, rest;
    uint32_t address = 0;
    if (!(words >> address_field >> number >> name) || !ParseHexField(address_field, 6, &address) ||
        !IsLineNumber(number)) {
      continue;
    }
    const bool label = line.compare(0, 6, "      ") == 0 && line[6] != ' ' && name.size() > 1 &&
                       name.back() == ':' && !(words >> rest);
    if (label) name.pop_back();
    const bool equate = !label && line.compare(0, 27, std::string(27, ' ')) == 0 &&
                        words >> equals >> value && equals == "=" && !(words >> rest);
    if ((label || equate) && IsCName(name)) {
      labels.push_back({name, address});
    }
  }
  return labels;
}

std::vector<std::string> CheckAllListed(const ProgramImage& image,
                                        const std::vector<bool>& listed) {
  std::vector<std::string> problems;
  for (uint32_t offset = 0; offset < image.bytes.size(); ++offset) {
    if (!image.used[offset] || (offset < listed.size() && listed[offset])) continue;
    uint32_t end = offset;
    while (end < image.bytes.size() && image.used[end] && !(end < listed.size() && listed[end]))
      ++end;
    problems.push_back("image offsets " + Hex(offset) + "-" + Hex(end - 1) +
                       " come from no listing");
    offset = end;
  }
  return problems;
}

std::string BankDebugRecords(const std::string& text, int bank) {
  std::string out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t colon = line.rfind(':');
    uint32_t address = 0;
    if (line.starts_with("L:") && colon > 2 &&
        ParseHexDigits<uint32_t>(std::string_view(line).substr(colon + 1), 0xFFFF, &address) &&
        address >= kBankWindow && address < kBankWindowEnd) {
      std::ostringstream banked;
      banked << std::hex << std::uppercase << bank * 0x10000u + address;
      line = line.substr(0, colon + 1) + banked.str();
    }
    out += line + "\n";
  }
  return out;
}
