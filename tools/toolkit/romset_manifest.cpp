// The ROM set manifest: parsing, reading the sources it names, the layout of sheets and
// phrases, and the C header that tells a board program where everything landed.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "kit/numbers.h"
#include "romset_packer.h"
#include "sound/sound.h"

namespace {

// Limits both the manifest's own rate and a sound's rate option. The two error messages spell the
// number out, so change them with it.
constexpr uint32_t kLargestRate = 192000;

// Splits a line into words: blanks separate, double quotes enclose a word with blanks, '#'
// outside quotes starts a comment. False for an unclosed quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words) {
  // ReadManifest passes the same vector for each line, so the words of the line before must go
  // first.
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == '#') break;
    // '\r' counts as a blank so that a manifest with CRLF line ends reads the same.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '"') {
      // The search starts after the opening quote, and i then moves past the closing one. The
      // line: sheet logo "my art.png" # note gives the three words sheet, logo and my art.png.
      // There is no escape for a quote inside quotes, and "" gives an empty word.
      const size_t close = line.find('"', i + 1);
      if (close == std::string::npos) return false;
      words.push_back(line.substr(i + 1, close - i - 1));
      i = close + 1;
    } else {
      // A bare word also ends at '#' or a quote, so a#b gives just a. At the end of the line
      // find_first_of returns npos, which min turns into the line's size.
      const size_t end = std::min(line.find_first_of(" \t\r#\"", i), line.size());
      words.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return true;
}

// Names become part of macro names in the layout header, so they are held to letters, digits and
// '_' with no digit in front.
bool IsIdentifier(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

std::string Hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Holds references to the caller's path and error text and must not outlive them. ReadManifest
// advances line, so Fail can name the place without being told.
struct LineParser {
  const std::string& file;
  int line;
  std::string& error;

  bool Fail(const std::string& reason) {
    error = file + ":" + std::to_string(line) + ": " + reason;
    return false;
  }
};

// The header's macros of every name so far, each with what gave it: no two may be spelled
// alike, whatever the case of the names.
class HeaderNames {
 public:
  // False, with the reason, when one of the entry's macros is taken.
  bool Add(const char* kind, const std::string& name, int line,
           const std::vector<std::string>& suffixes, const char* prefix, std::string& reason) {
    std::vector<std::string> macros;
    for (const std::string& suffix : suffixes) {
      const std::string macro = prefix + Upper(name) + suffix;
      const auto taken = owners_.find(macro);
      if (taken != owners_.end()) {
        const Owner& owner = taken->second;
        reason = owner.kind == kind && owner.name == name
                     ? std::string("a second ") + kind + " named " + name +
                           " (the first is on line " + std::to_string(owner.line) + ")"
                     : std::string(kind) + " " + name + " gives the header's " + macro + ", as " +
                           owner.kind + " " + owner.name + " on line " +
                           std::to_string(owner.line) + " does";
        return false;
      }
      macros.push_back(macro);
    }
    for (const std::string& macro : macros)
      owners_[macro] = {kind, name, line};
    return true;
  }

 private:
  struct Owner {
    std::string kind;
    std::string name;
    int line;
  };
  std::map<std::string, Owner> owners_;
};

const std::vector<std::string> kSheetMacros = {"", "_WIDTH", "_HEIGHT"};
const std::vector<std::string> kSoundMacros = {"_BANK", "_PHRASE"};

// "KEY VALUE" options after a sheet's or sound's name and file.
bool ParseSheet(LineParser& parser, const std::vector<std::string>& words,
                const std::filesystem::path& base, ManifestSheet& sheet) {
  if (words.size() != 3 && words.size() != 5) {
    return parser.Fail("expected: sheet NAME FILE.png [at WORD]");
  }
  sheet.name = words[1];
  sheet.path = (base / words[2]).lexically_normal().string();
  sheet.line = parser.line;
  if (words.size() == 5) {
    if (words[3] != "at") return parser.Fail("unknown sheet option '" + words[3] + "'");
    uint64_t word = 0;
    const NumberResult read = ReadNumber(words[4], kLastSheetWord, &word);
    if (read == NumberResult::Malformed) return parser.Fail("bad word number " + words[4]);
    if (read == NumberResult::TooLarge) {
      return parser.Fail("word " + words[4] + " lies past word " + std::to_string(kLastSheetWord) +
                         " (" + Hex(kLastSheetWord) + "), the last a sheet may use");
    }
    sheet.word = static_cast<uint32_t>(word);
    sheet.placed = true;
  }
  return true;
}

bool ParseSound(LineParser& parser, const std::vector<std::string>& words,
                const std::filesystem::path& base, ManifestSound& sound) {
  if (words.size() < 3 || words.size() % 2 == 0) {
    return parser.Fail("expected: sound NAME FILE [bank B] [phrase N] [rate HZ]");
  }
  sound.name = words[1];
  sound.path = (base / words[2]).lexically_normal().string();
  sound.line = parser.line;
  for (size_t i = 3; i + 1 < words.size(); i += 2) {
    // A number past 64 bits is out of every option's range, not malformed.
    uint64_t value = UINT64_MAX;
    if (ReadNumber(words[i + 1], UINT64_MAX, &value) == NumberResult::Malformed) {
      return parser.Fail("bad number " + words[i + 1]);
    }
    if (words[i] == "bank") {
      if (value >= kSampleBanks) return parser.Fail("bank must be 0 or 1");
      sound.bank = static_cast<uint32_t>(value);
      sound.bankGiven = true;
    } else if (words[i] == "phrase") {
      if (value == 0 || value >= kPhrasesPerBank) return parser.Fail("phrase must be 1-127");
      sound.phrase = static_cast<uint32_t>(value);
      sound.phraseGiven = true;
    } else if (words[i] == "rate") {
      if (value == 0 || value > kLargestRate) return parser.Fail("rate must be 1-192000");
      sound.rate = static_cast<uint32_t>(value);
    } else {
      return parser.Fail("unknown sound option '" + words[i] + "'");
    }
  }
  return true;
}

}  // namespace

bool ReadManifest(const std::string& path, RomSetManifest& manifest, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be opened";
    return false;
  }
  manifest = RomSetManifest();
  manifest.path = path;
  const std::filesystem::path base = std::filesystem::path(path).parent_path();
  HeaderNames names;
  std::string reason;
  std::string text;
  std::vector<std::string> words;
  std::vector<size_t> soundsWithoutRate;
  LineParser parser{path, 0, error};
  while (std::getline(in, text)) {
    ++parser.line;
    if (!SplitWords(text, words)) return parser.Fail("unclosed quote");
    if (words.empty()) continue;
    const std::string& keyword = words[0];
    if (keyword == "program") {
      if (words.size() != 2) return parser.Fail("expected: program FILE");
      if (!manifest.program.empty()) return parser.Fail("a second program");
      manifest.program = (base / words[1]).lexically_normal().string();
      manifest.programLine = parser.line;
    } else if (keyword == "rate") {
      uint64_t rate = 0;
      if (words.size() != 2 || !ParseNumber(words[1], kLargestRate, &rate) || rate == 0) {
        return parser.Fail("expected: rate HZ (1-192000)");
      }
      manifest.rate = static_cast<uint32_t>(rate);
    } else if (keyword == "sheet") {
      ManifestSheet sheet;
      if (!ParseSheet(parser, words, base, sheet)) return false;
      if (!IsIdentifier(sheet.name)) return parser.Fail("bad name '" + sheet.name + "'");
      if (!names.Add("sheet", sheet.name, parser.line, kSheetMacros, "GFX_", reason)) {
        return parser.Fail(reason);
      }
      manifest.sheets.push_back(std::move(sheet));
    } else if (keyword == "sound") {
      ManifestSound sound;
      if (!ParseSound(parser, words, base, sound)) return false;
      if (!IsIdentifier(sound.name)) return parser.Fail("bad name '" + sound.name + "'");
      if (!names.Add("sound", sound.name, parser.line, kSoundMacros, "SND_", reason)) {
        return parser.Fail(reason);
      }
      if (sound.rate == 0) soundsWithoutRate.push_back(manifest.sounds.size());
      manifest.sounds.push_back(std::move(sound));
    } else {
      return parser.Fail("unknown keyword '" + keyword + "'");
    }
  }
  // The manifest's rate applies wherever it stands in the file.
  for (const size_t i : soundsWithoutRate)
    manifest.sounds[i].rate = manifest.rate;
  return true;
}

bool ReadManifestSources(RomSetManifest& manifest, std::string& error) {
  auto fail = [&manifest, &error](int line) {
    error = manifest.path + ":" + std::to_string(line) + ": " + error;
    return false;
  };
  for (ManifestSheet& sheet : manifest.sheets) {
    if (!ReadSheetPng(sheet.path, sheet, error)) return fail(sheet.line);
    if (sheet.width % 3 != 0 || sheet.width == 0 || sheet.width > kLargestSheetWidth) {
      error = sheet.path + ": the width " + std::to_string(sheet.width) +
              " is not a multiple of 3 from 3 to 768, which the blitter needs";
      return fail(sheet.line);
    }
  }
  for (ManifestSound& sound : manifest.sounds) {
    sound.encoded = std::filesystem::path(sound.path).extension() == kAdpcmExtension;
    if (sound.encoded) {
      sound.samples.clear();
      if (!ReadBinaryFile(sound.path, kBankPhraseBytes, sound.adpcm, error))
        return fail(sound.line);
    } else if (!ReadSoundFile(sound.path, sound.rate, sound.samples, error)) {
      return fail(sound.line);
    }
  }
  return true;
}

bool LayOutManifest(RomSetManifest& manifest, std::string& error) {
  auto fail = [&manifest, &error](int line, const std::string& reason) {
    error = manifest.path + ":" + std::to_string(line) + ": " + reason;
    return false;
  };
  // Sheets without "at" follow the sheet before them in the manifest; every sheet ends by the
  // last word before the balance words.
  uint64_t next = 0;
  for (ManifestSheet& sheet : manifest.sheets) {
    if (!sheet.placed) sheet.word = static_cast<uint32_t>(std::min<uint64_t>(next, UINT32_MAX));
    next = uint64_t{sheet.word} + sheet.Words();
    if (next > uint64_t{kLastSheetWord} + 1) {
      return fail(sheet.line, "sheet " + sheet.name + ", from word " + std::to_string(sheet.word) +
                                  " to " + std::to_string(next - 1) + ", runs past word " +
                                  std::to_string(kLastSheetWord) + " (" + Hex(kLastSheetWord) +
                                  "), the last a sheet may use");
    }
  }
  std::vector<const ManifestSheet*> byWord;
  for (const ManifestSheet& sheet : manifest.sheets)
    byWord.push_back(&sheet);
  std::sort(byWord.begin(), byWord.end(),
            [](const ManifestSheet* a, const ManifestSheet* b) { return a->word < b->word; });
  for (size_t i = 1; i < byWord.size(); ++i) {
    const ManifestSheet& before = *byWord[i - 1];
    if (uint64_t{before.word} + before.Words() > byWord[i]->word && before.Words() > 0) {
      return fail(byWord[i]->line, "sheet " + byWord[i]->name + " overlaps sheet " + before.name);
    }
  }

  // Each bank's phrases fit after its table.
  std::array<uint64_t, kSampleBanks> bankBytes{};
  for (const ManifestSound& sound : manifest.sounds) {
    bankBytes[sound.bank] += sound.Bytes();
    if (bankBytes[sound.bank] > kBankPhraseBytes) {
      return fail(sound.line, "sound " + sound.name + " brings bank " + std::to_string(sound.bank) +
                                  "'s phrases to " + std::to_string(bankBytes[sound.bank]) +
                                  " bytes; a bank holds " + std::to_string(kBankPhraseBytes));
    }
  }

  // Sounds without a phrase number take the lowest free one of their bank.
  std::array<std::array<bool, kPhrasesPerBank>, kSampleBanks> taken{};
  for (const ManifestSound& sound : manifest.sounds) {
    if (!sound.phraseGiven) continue;
    if (taken[sound.bank][sound.phrase]) {
      return fail(sound.line, "phrase " + std::to_string(sound.phrase) + " of bank " +
                                  std::to_string(sound.bank) + " is given twice");
    }
    taken[sound.bank][sound.phrase] = true;
  }
  for (ManifestSound& sound : manifest.sounds) {
    if (sound.phraseGiven) continue;
    uint32_t phrase = 1;
    while (phrase < kPhrasesPerBank && taken[sound.bank][phrase])
      ++phrase;
    if (phrase == kPhrasesPerBank) {
      return fail(sound.line,
                  "bank " + std::to_string(sound.bank) + " has no free phrase number left");
    }
    sound.phrase = phrase;
    taken[sound.bank][phrase] = true;
  }
  return true;
}

// Call it after LayOutManifest, which sets the words and phrases printed here.
bool WriteLayoutHeader(const RomSetManifest& manifest, const std::string& path,
                       std::string& error) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) {
    error = path + ": cannot be created";
    return false;
  }
  std::fprintf(out,
               "/* Generated by kova-tool romset from %s: where the sheets and sounds landed. */\n",
               std::filesystem::path(manifest.path).filename().string().c_str());
  std::fprintf(out, "#ifndef KOVA_ROMSET_LAYOUT_H\n#define KOVA_ROMSET_LAYOUT_H\n\n");
  std::fprintf(out,
               "/* Sheets: the first graphics ROM word (BlitSource) and the size in pixels. */\n");
  for (const ManifestSheet& sheet : manifest.sheets) {
    const std::string name = "GFX_" + Upper(sheet.name);
    // The word is padded to six hexadecimal digits: a sheet named logo at word 4096 gives GFX_LOGO
    // as 0x001000UL.
    std::fprintf(out, "#define %s 0x%06XUL\n#define %s_WIDTH %u\n#define %s_HEIGHT %u\n",
                 name.c_str(), sheet.word, name.c_str(), sheet.width, name.c_str(), sheet.height);
  }
  std::fprintf(out, "\n/* Sounds: the voice chip's bank and phrase number. */\n");
  for (const ManifestSound& sound : manifest.sounds) {
    const std::string name = "SND_" + Upper(sound.name);
    std::fprintf(out, "#define %s_BANK %u\n#define %s_PHRASE %u\n", name.c_str(), sound.bank,
                 name.c_str(), sound.phrase);
  }
  std::fprintf(out, "\n#endif\n");
  // The fprintf results are not checked one by one: a failed write sets the stream's error flag,
  // and fflush brings out those still waiting in the buffer. Both must be asked before fclose,
  // after which the stream can't be used.
  const bool written = std::fflush(out) == 0 && !std::ferror(out);
  std::fclose(out);
  if (!written) error = path + ": cannot be written";
  return written;
}

namespace {

// A path as a make rule writes it: blanks, '#' and '\\' before them escaped with '\\', '$' as
// "$$".
std::string RulePath(const std::string& path) {
  std::string out;
  for (size_t i = 0; i < path.size(); ++i) {
    const char c = path[i];
    if (c == ' ' || c == '\t' || c == '#') {
      for (size_t j = i; j > 0 && path[j - 1] == '\\'; --j)
        out += '\\';
      out += '\\';
    }
    out += c == '$' ? "$$" : std::string(1, c);
  }
  return out;
}

}  // namespace

bool WriteDependencyFile(const RomSetManifest& manifest, const std::string& target,
                         const std::string& path, std::string& error) {
  std::vector<std::string> inputs = {manifest.path};
  if (!manifest.program.empty()) inputs.push_back(manifest.program);
  for (const ManifestSheet& sheet : manifest.sheets)
    inputs.push_back(sheet.path);
  for (const ManifestSound& sound : manifest.sounds)
    inputs.push_back(sound.path);
  std::string text = RulePath(target) + ":";
  for (const std::string& input : inputs)
    text += " \\\n  " + RulePath(input);
  text += "\n";
  std::ofstream file(path, std::ios::binary);
  file << text;
  file.close();
  if (!file) {
    error = path + ": cannot be written";
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// The whole set from a manifest.

bool BuildRomSetData(RomSetManifest& manifest, RomSetFiles& files, std::string& error) {
  return ReadManifestSources(manifest, error) && LayOutManifest(manifest, error) &&
         PackGraphicsRom(manifest.sheets, files.graphics, error) &&
         PackSampleRom(manifest.sounds, files.samples, error);
}

bool BuildRomSet(RomSetManifest& manifest, RomSetFiles& files, std::string& error) {
  if (!BuildRomSetData(manifest, files, error)) return false;
  std::vector<uint8_t> image;
  const std::string line = manifest.path + ":" + std::to_string(manifest.programLine) + ": ";
  if (!manifest.program.empty() &&
      !ReadBinaryFile(manifest.program, kProgramRomSize, image, error)) {
    error = line + error;
    return false;
  }
  if (!PackProgramRom(image, files.program, error)) {
    error = line + manifest.program + ": " + error;
    return false;
  }
  return true;
}
