// kova-tool romset: build a ROM set from a manifest, verify one with the system's own
// loaders, and unpack one into a program image, PNG sheets, and phrases as ADPCM and WAV.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "board/board.h"
#include "command_line.h"
#include "commands.h"
#include "controls/controls.h"
#include "romset/romset.h"
#include "romset_packer.h"
#include "sound/sound.h"

namespace {

// The width of an unpacked page of graphics: one 65,536-word block is 384 x 512 pixels.
constexpr uint32_t kPageWidth = 384;

int Failure(const std::string& error) {
  std::fprintf(stderr, "kova-tool romset: %s\n", error.c_str());
  return 1;
}

// Points the loaders at the directory; false if it is none.
bool UseDirectory(const std::string& directory, std::string& error) {
  // Passing an error_code keeps the filesystem call from throwing. When it is set, its message
  // gives the system's reason; an existing path that is a plain file leaves it clear and gets the
  // fixed text.
  std::error_code code;
  if (!std::filesystem::is_directory(directory, code)) {
    error = directory + ": " + (code ? code.message() : "not a directory");
    return false;
  }
  ProgramDirectory = directory;
  // Unpack joins file names straight onto this string, so it must end in a slash: "roms" becomes
  // "roms/". back() needs a non-empty string, which holds because an empty path is no directory
  // and was turned away above.
  if (ProgramDirectory.back() != '/') ProgramDirectory += '/';
  return true;
}

// ---------------------------------------------------------------------------------------
// build

struct BuildOptions {
  std::string manifest;
  std::string out;
  std::string header;
  std::string depfile;
};

// Without --out only the header is written, and the program image is not read (the header is
// what the program is compiled against); every check of the sheets and sounds still runs.
int Build(const CLI::App& app, const BuildOptions& options) {
  if (options.out.empty() && options.header.empty()) {
    return BadArgument(app, "build needs --out DIR or --header FILE");
  }
  RomSetManifest manifest;
  RomSetFiles files;
  std::string error;
  if (!ReadManifest(options.manifest, manifest, error)) return Failure(error);
  const bool built = options.out.empty() ? BuildRomSetData(manifest, files, error)
                                         : BuildRomSet(manifest, files, error);
  if (!built || (!options.out.empty() && !WriteRomSet(files, options.out, error))) {
    return Failure(error);
  }
  if (!options.header.empty() && !WriteLayoutHeader(manifest, options.header, error)) {
    return Failure(error);
  }
  const std::string target = options.header.empty()
                                 ? (std::filesystem::path(options.out) / "KOVA.BXP").string()
                                 : options.header;
  if (!options.depfile.empty() && !WriteDependencyFile(manifest, target, options.depfile, error)) {
    return Failure(error);
  }
  return 0;
}

// ---------------------------------------------------------------------------------------
// verify

// The loaders' checks, a line each, then the controls file's; 0 when all passed.
int Verify(const std::string& directory) {
  std::string error;
  if (!UseDirectory(directory, error)) return Failure(error);
  bool allPassed = true;
  const auto print = [&](bool passed, const std::string& what, const std::string& detail) {
    std::printf("%-5s %s: %s\n", passed ? "ok" : "FAIL", what.c_str(), detail.c_str());
    allPassed = allPassed && passed;
  };
  for (const RomSetCheck& check : CheckRomSet())
    print(check.passed, check.what, check.detail);
  ControlSet controls;
  switch (ReadControlsFile(&controls, &error)) {
    case ControlsFile::Absent:
      print(true, "controls file", "none (hosts offer every key of the matrix)");
      break;
    case ControlsFile::Valid:
      print(true, "controls file",
            std::string(kControlsFileName) + ", " + std::to_string(controls.count) + " control(s)");
      break;
    case ControlsFile::Refused:
      print(false, "controls file", error);
      break;
  }
  return allPassed ? 0 : 1;
}

// ---------------------------------------------------------------------------------------
// unpack

struct UnpackOptions {
  std::string directory;
  std::string out;
  std::string manifest;
  uint32_t rate = kLowPhraseRate;
};

// Quotes a path for the manifest written beside the unpacked files.
std::string Quoted(const std::string& path) {
  // A blank would split the path in two, and # opens a comment, as in the listing's first line. A
  // path such as my song.wav is therefore quoted, while song.wav stays bare.
  return path.find_first_of(" \t#") == std::string::npos ? path : "\"" + path + "\"";
}

bool UnpackProgram(const std::filesystem::path& out, std::ofstream& listing, std::string& error) {
  // The check word is the packer's; the image had its place free.
  std::vector<uint8_t> image(MemoryImage.begin(), MemoryImage.begin() + kProgramRomSize);
  // Both bytes of the check word are cleared in the copy, so MemoryImage keeps the program as it
  // was loaded.
  image[kProgramCheckWordOffset] = 0;
  image[kProgramCheckWordOffset + 1] = 0;
  listing << "program program.bin\n";
  return WriteBinaryFile((out / "program.bin").string(), image, error);
}

bool UnpackGraphics(const RomSetManifest* manifest, const std::filesystem::path& out,
                    std::ofstream& listing, std::string& error) {
  const uint32_t words = RomSetChecks.graphicsWords;
  if (manifest != nullptr) {
    for (const ManifestSheet& sheet : manifest->sheets) {
      if (uint64_t{sheet.word} + sheet.Words() > words) {
        error = sheet.name + ": the sheet lies past the graphics ROM's " + std::to_string(words) +
                " words";
        return false;
      }
      const std::string name = sheet.name + ".png";
      if (!WriteSheetPng((out / name).string(), sheet.width, sheet.height,
                         GraphicsStore.data() + 3 * sheet.word, error)) {
        return false;
      }
      listing << "sheet " << sheet.name << " " << Quoted(name) << " at " << sheet.word << "\n";
    }
    return true;
  }
  // Without a manifest: one page per block of 65,536 words up to the balance words at the end
  // of the last block, which are the packer's to make again.
  const uint32_t content = words > kGraphicsBalanceWords ? words - kGraphicsBalanceWords : 0;
  for (uint32_t first = 0; first < content; first += kGraphicsBlockWords) {
    const uint32_t count = std::min(kGraphicsBlockWords, content - first);
    const uint32_t height = (3 * count + kPageWidth - 1) / kPageWidth;
    char name[32];
    std::snprintf(name, sizeof name, "graphics-%02u.png", first / kGraphicsBlockWords);
    if (!WriteSheetPng((out / name).string(), kPageWidth, height, GraphicsStore.data() + 3 * first,
                       error)) {
      return false;
    }
    listing << "sheet page" << first / kGraphicsBlockWords << " " << name << " at " << first
            << "\n";
  }
  return true;
}

// The decompressed sample ROM, kept while the later loads reuse its storage.
struct SampleImage {
  std::vector<uint8_t> bytes;

  uint32_t Banks() const {
    return static_cast<uint32_t>((bytes.size() + kSampleBankSize - 1) / kSampleBankSize);
  }
  // A phrase's ADPCM bytes, from its start to its end address; empty for an empty entry.
  std::vector<uint8_t> Phrase(uint32_t bank, uint32_t phrase) const {
    const uint8_t* entry = bytes.data() + bank * kSampleBankSize + 8 * phrase;
    auto address = [entry](int at) {
      return (entry[at] & 3u) << 16 | uint32_t{entry[at + 1]} << 8 | entry[at + 2];
    };
    const uint32_t start = address(0);
    const uint32_t end = address(3);
    if ((start == 0 && end == 0) || end < start) return {};
    const uint8_t* data = bytes.data() + bank * kSampleBankSize;
    return {data + start, data + end + 1};
  }
};

// Each phrase as NAME.adpcm, the bytes the manifest's sound line packs unchanged, and as
// NAME.wav to listen to. A second bank holding no phrase is kept by an empty one.
bool UnpackPhrases(const RomSetManifest* manifest, const SampleImage& image, uint32_t rate,
                   const std::filesystem::path& out, std::ofstream& listing, std::string& error) {
  listing << "rate " << rate << "\n";
  for (uint32_t bank = 0; bank < image.Banks(); ++bank) {
    bool bankListed = false;
    for (uint32_t phrase = 1; phrase < kPhrasesPerBank; ++phrase) {
      const std::vector<uint8_t> adpcm = image.Phrase(bank, phrase);
      const bool keepsBank = bank > 0 && !bankListed && phrase == kPhrasesPerBank - 1;
      if (adpcm.empty() && !keepsBank) continue;
      char generic[32];
      std::snprintf(generic, sizeof generic, "bank%u_phrase%03u", bank, phrase);
      std::string name = generic;
      uint32_t phraseRate = rate;
      if (manifest != nullptr) {
        for (const ManifestSound& sound : manifest->sounds) {
          if (sound.bank == bank && sound.phrase == phrase) {
            name = sound.name;
            phraseRate = sound.rate;
          }
        }
      }
      const std::string file = name + kAdpcmExtension;
      if (!WriteBinaryFile((out / file).string(), adpcm, error)) return false;
      const int32_t length = PhraseLength[bank][phrase];
      if (length > 0 && !WritePhraseWav((out / (name + ".wav")).string(), phraseRate,
                                        DecodedSamples.data() + PhraseStart[bank][phrase],
                                        static_cast<uint32_t>(length), error)) {
        return false;
      }
      listing << "sound " << name << " " << Quoted(file) << " bank " << bank << " phrase " << phrase
              << " rate " << phraseRate << "\n";
      bankListed = true;
    }
  }
  return true;
}

int Unpack(const UnpackOptions& given, bool rateGiven) {
  UnpackOptions options = given;
  std::string error;
  RomSetManifest manifest;
  const bool withManifest = !options.manifest.empty();
  if (withManifest && (!ReadManifest(options.manifest, manifest, error) ||
                       !ReadManifestSources(manifest, error) || !LayOutManifest(manifest, error))) {
    return Failure(error);
  }
  if (withManifest && !rateGiven) options.rate = manifest.rate;
  if (!UseDirectory(options.directory, error)) return Failure(error);
  // The steps of LoadRomSet that read the directory, each leaving what unpack writes: the
  // sample ROM image in the GraphicsStore and its phrases in DecodedSamples, the program in
  // MemoryImage, the pixels in the GraphicsStore.
  const std::string in = ProgramDirectory;
  if (!LoadSampleRom()) {
    return Failure(RomSetChecks.sampleFileBytes == 0
                       ? in + kSampleRomFileName + ": missing, unreadable, empty or over 2 MiB"
                       : options.directory + ": the sample ROM fails its checks");
  }
  SampleImage image;
  image.bytes.assign(GraphicsStore.begin(), GraphicsStore.begin() + RomSetChecks.sampleRomLength);
  if (!LoadProgramRom()) {
    return Failure(RomSetChecks.programFileBytes == 0
                       ? in + kProgramRomFileName + ": missing, unreadable or empty"
                       : options.directory + ": the program ROM fails its check");
  }
  const std::filesystem::path out(options.out);
  std::error_code code;
  std::filesystem::create_directories(out, code);
  if (code) return Failure(options.out + ": " + code.message());
  std::ofstream listing(out / "manifest.txt");
  if (!listing) return Failure((out / "manifest.txt").string() + ": cannot be created");
  listing << "# Unpacked by kova-tool romset unpack from " << options.directory << "\n";
  if (!UnpackProgram(out, listing, error) ||
      !UnpackPhrases(withManifest ? &manifest : nullptr, image, options.rate, out, listing,
                     error)) {
    return Failure(error);
  }
  if (!LoadGraphicsRom()) {
    return Failure(!RomSetChecks.graphicsFileOpened
                       ? in + kGraphicsRomFileName + ": cannot be opened"
                       : options.directory + ": the graphics ROM fails its checks");
  }
  if (!UnpackGraphics(withManifest ? &manifest : nullptr, out, listing, error)) {
    return Failure(error);
  }
  listing.flush();
  if (!listing) return Failure((out / "manifest.txt").string() + ": cannot be written");
  return 0;
}

}  // namespace

int RomsetCommand(int argc, char** argv) {
  CLI::App app("Builds a ROM set from a manifest, checks one, or unpacks one.");
  NameCommandLine(app, "romset");
  app.require_subcommand(1);

  BuildOptions build;
  CLI::App* buildCommand = app.add_subcommand(
      "build", "KOVA.BXP, KOVA.EXP and KOVA.CCE from a manifest, and its layout header");
  buildCommand->add_option("MANIFEST", build.manifest, "the manifest")->required();
  buildCommand->add_option("--out", build.out, "the directory for the three files");
  buildCommand->add_option("--header", build.header,
                           "a C header with the sheets' words and the sounds' phrases (alone: "
                           "every check but the program image's, and only the header written)");
  buildCommand->add_option("--depfile", build.depfile,
                           "a make-style file: the header (or DIR/KOVA.BXP) depends on the "
                           "manifest and every file it names");

  std::string verifyDirectory;
  CLI::App* verifyCommand =
      app.add_subcommand("verify", "runs the system's loaders on a directory, a line a check");
  verifyCommand->add_option("DIR", verifyDirectory, "the ROM set's directory")->required();

  UnpackOptions unpack;
  CLI::App* unpackCommand = app.add_subcommand(
      "unpack",
      "the program image, sheets as PNG and phrases as ADPCM and WAV, and a manifest "
      "that builds the same files again");
  unpackCommand->add_option("DIR", unpack.directory, "the ROM set's directory")->required();
  unpackCommand->add_option("OUT", unpack.out, "the directory to write")->required();
  unpackCommand->add_option("--manifest", unpack.manifest,
                            "the set's manifest: its sheets, names and rates");
  CLI::Option* rate =
      AddNumberOption(*unpackCommand, "--rate", &unpack.rate, 1, 192000, "a rate 1-192000",
                      "the WAV files' rate (default: the manifest's, 6060)")
          ->type_name("HZ");

  const int status = ParseCommandLine(app, argc, argv);
  if (status >= 0) return status;
  if (buildCommand->parsed()) return Build(app, build);
  if (verifyCommand->parsed()) return Verify(verifyDirectory);
  return Unpack(unpack, rate->count() > 0);
}
