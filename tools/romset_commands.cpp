// kova-tool romset: build a ROM set from a manifest, verify one with the system's own
// loaders, and unpack one into a program image, PNG sheets and WAV phrases.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "board/board.h"
#include "commands.h"
#include "romset/romset.h"
#include "romset_packer.h"
#include "sound/sound.h"

namespace {

constexpr const char* kUsage =
    "usage: kova-tool romset build MANIFEST --out DIR [--header FILE.h]\n"
    "       kova-tool romset build MANIFEST --header FILE.h   (the layout header only)\n"
    "       kova-tool romset verify DIR\n"
    "       kova-tool romset unpack DIR OUT [--manifest MANIFEST] [--rate HZ]\n";

// The width of an unpacked page of graphics: one 65,536-word block is 384 x 512 pixels.
constexpr uint32_t kPageWidth = 384;

// Mistakes in the command line print the usage text and return 2; errors met while doing the work
// go through Failure and return 1, so a script can tell the two apart.
int Usage(const char* problem) {
  std::fprintf(stderr, "kova-tool romset: %s\n%s", problem, kUsage);
  return 2;
}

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

int Build(int argc, char** argv) {
  if (argc < 1) return Usage("build needs a manifest");
  const std::string manifestPath = argv[0];
  std::string out;
  std::string header;
  // Options come as pairs of name and value, hence the step of two and the test that a value
  // follows. An option given twice keeps its last value.
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return Usage("an option lacks its value");
    if (std::strcmp(argv[i], "--out") == 0) {
      out = argv[i + 1];
    } else if (std::strcmp(argv[i], "--header") == 0) {
      header = argv[i + 1];
    } else {
      return Usage("unknown option");
    }
  }
  if (out.empty() && header.empty()) return Usage("build needs --out DIR or --header FILE");

  RomSetManifest manifest;
  std::string error;
  if (!ReadManifest(manifestPath, manifest, error)) return Failure(error);
  // Header only: the || chain stops at the first step that fails, with its reason in error. The
  // header must come last because it is written from the manifest that the two steps before it
  // complete.
  if (out.empty()) {
    if (!ReadManifestSources(manifest, error) || !LayOutManifest(manifest, error) ||
        !WriteLayoutHeader(manifest, header, error)) {
      return Failure(error);
    }
    return 0;
  }
  RomSetFiles files;
  if (!BuildRomSet(manifest, files, error) || !WriteRomSet(files, out, error)) {
    return Failure(error);
  }
  // The header follows the ROM set, so a build that fails leaves an existing header untouched.
  if (!header.empty() && !WriteLayoutHeader(manifest, header, error)) return Failure(error);
  return 0;
}

// ---------------------------------------------------------------------------------------
// verify

struct CheckPrinter {
  // Turns false at the first failed check and stays so; Verify makes the exit status from it.
  bool allPassed = true;

  // Hands passed back so that a caller can print a check and, in the same condition, stop when
  // later checks depend on it.
  bool operator()(bool passed, const char* what, const std::string& detail) {
    std::printf("%-5s %s: %s\n", passed ? "ok" : "FAIL", what, detail.c_str());
    allPassed = allPassed && passed;
    return passed;
  }
};

std::string Hex16(uint16_t value) {
  char text[8];
  // Six characters and the terminating null fit the eight bytes: 171 gives 0x00AB.
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

// Runs the loader, then judges by the figures it left in RomSetChecks, so the report can name the
// step that failed. Reading, length and sum build on one another, and the first of them to fail
// ends the function.
void VerifySampleRom(CheckPrinter& check) {
  const bool loaded = LoadSampleRom();
  const RomSetCheckRecord& c = RomSetChecks;
  if (!check(c.sampleFileBytes > 0, "KOVA.CCE read",
             c.sampleFileBytes > 0 ? std::to_string(c.sampleFileBytes) + " bytes"
                                   : "missing, unreadable, empty or over 2 MiB")) {
    return;
  }
  // The cast makes a length of 2^31 or more negative, so this test refuses it together with zero.
  const bool lengthOk = c.sampleRomFits && static_cast<int32_t>(c.sampleRomLength) > 0;
  if (!check(lengthOk, "sample ROM length",
             std::to_string(c.sampleRomLength) + " bytes (1 to 8 MiB)")) {
    return;
  }
  if (!check(c.sampleRomSum == kSampleRomSum, "sample ROM sum",
             Hex16(c.sampleRomSum) + " (expected " + Hex16(kSampleRomSum) + ")")) {
    return;
  }
  int phrases = 0;
  // The phrase table is consulted only after a successful load; otherwise the layout line says
  // "refused" and gives no count. Entry 0 of each bank is left out, as it is in UnpackPhrases.
  if (loaded) {
    for (uint32_t bank = 0; bank < kSampleBanks; ++bank) {
      for (uint32_t k = 1; k < kPhrasesPerBank; ++k)
        phrases += PhraseLength[bank][k] > 0;
    }
  }
  // Rounds up so that a partly filled bank counts: kSampleBankSize bytes give 1, one byte more
  // gives 2.
  const uint32_t banks = (c.sampleRomLength + kSampleBankSize - 1) / kSampleBankSize;
  check(c.sampleImageValid, "sample ROM layout",
        std::to_string(banks) + " bank(s)" +
            (loaded ? ", " + std::to_string(phrases) + " phrase(s)" : ", refused"));
}

// The loader's own result is dropped. Comparing the recorded sum and check word here lets both be
// printed whether or not they agree.
void VerifyProgramRom(CheckPrinter& check) {
  LoadProgramRom();
  const RomSetCheckRecord& c = RomSetChecks;
  if (!check(c.programFileBytes > 0, "KOVA.BXP read",
             c.programFileBytes > 0 ? std::to_string(c.programFileBytes) + " bytes"
                                    : "missing, unreadable or empty")) {
    return;
  }
  check(c.programSum == c.programCheckWord, "program ROM check word",
        "sum " + Hex16(c.programSum) + ", check word " + Hex16(c.programCheckWord));
}

// As for the other two ROMs, the verdict comes from RomSetChecks. The sums are compared only for a
// file that could be opened and that fits the store.
void VerifyGraphicsRom(CheckPrinter& check) {
  LoadGraphicsRom();
  const RomSetCheckRecord& c = RomSetChecks;
  if (!check(
          c.graphicsFileOpened, "KOVA.EXP read",
          c.graphicsFileOpened ? std::to_string(c.graphicsWords) + " words" : "cannot be opened")) {
    return;
  }
  if (!check(c.graphicsFits, "graphics ROM size",
             c.graphicsFits ? "fits the store"
                            : "word " + std::to_string(c.graphicsWords) +
                                  " or its target lies past the store")) {
    return;
  }
  // 0 stands for no match, so a match is kept as its index plus one: the first entry prints as
  // accepted pair 1.
  int pair = 0;
  for (size_t i = 0; i < kGraphicsSumPairs.size(); ++i) {
    // Both sums must belong to the same entry; the file sum of one pair with the pixel sum of
    // another is refused.
    if (c.graphicsFileSum == kGraphicsSumPairs[i].fileSum &&
        c.graphicsPixelSum == kGraphicsSumPairs[i].pixelSum) {
      pair = static_cast<int>(i) + 1;
      break;
    }
  }
  check(pair > 0, "graphics ROM sums",
        Hex16(c.graphicsFileSum) + ", " + Hex16(c.graphicsPixelSum) +
            (pair > 0 ? " (accepted pair " + std::to_string(pair) + ")" : " (no accepted pair)"));
}

int Verify(int argc, char** argv) {
  if (argc != 1) return Usage("verify needs one directory");
  std::string error;
  if (!UseDirectory(argv[0], error)) return Failure(error);
  CheckPrinter check;
  // Each ROM is checked whatever the others gave, so a single run reports every file that fails.
  VerifySampleRom(check);
  VerifyProgramRom(check);
  VerifyGraphicsRom(check);
  check(LoadFramePicture(), "frame picture", "the embedded picture and its checksum");
  return check.allPassed ? 0 : 1;
}

// ---------------------------------------------------------------------------------------
// unpack

struct UnpackOptions {
  std::string directory;
  std::string out;
  std::string manifest;
  uint32_t rate = kLowPhraseRate;
  // Tells a --rate on the command line from the default above, so that the manifest's rate
  // replaces only the default.
  bool rateGiven = false;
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

// With a manifest, writes just the sheets it names, under their own names; without one, cuts the
// ROM into numbered pages. Either way each picture gets a listing line with the word it starts at.
bool UnpackGraphics(const RomSetManifest* manifest, const std::filesystem::path& out,
                    std::ofstream& listing, std::string& error) {
  // Recorded by LoadGraphicsRom, which must have run before this function; the GraphicsStore read
  // below is filled by the same call.
  const uint32_t words = RomSetChecks.graphicsWords;
  if (manifest != nullptr) {
    for (const ManifestSheet& sheet : manifest->sheets) {
      // Widened to 64 bits so that a large position cannot wrap round and pass the test: in 32
      // bits 4,294,967,295 + 2 would be 1.
      if (uint64_t{sheet.word} + sheet.Words() > words) {
        error = sheet.name + ": the sheet lies past the graphics ROM's " + std::to_string(words) +
                " words";
        return false;
      }
      const std::string name = sheet.name + ".png";
      // A word holds three pixels, each one element of the store, so a sheet at word 100 starts at
      // element 300.
      if (!WriteSheetPng((out / name).string(), sheet.width, sheet.height,
                         GraphicsStore.data() + 3 * sheet.word, error)) {
        return false;
      }
      listing << "sheet " << sheet.name << " " << Quoted(name) << " at " << sheet.word << "\n";
    }
    return true;
  }
  // Without a manifest: one page per block of 65,536 words, a last partial block cut short.
  for (uint32_t first = 0; first < words; first += kGraphicsBlockWords) {
    const uint32_t count = std::min(kGraphicsBlockWords, words - first);
    // Whole rows only: a full block gives 3 * 65,536 / 384 = 512 rows, and a last block of 200
    // words gives 600 / 384 = 1. Fewer than 128 words make no row, and the loop ends without
    // writing an empty picture.
    const uint32_t height = 3 * count / kPageWidth;
    if (height == 0) break;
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

// Writes one WAV file for each used phrase from the samples LoadSampleRom decoded. The rate
// parameter heads the listing and serves phrases the manifest does not name; a sound found in the
// manifest keeps its own rate, even when --rate was given.
bool UnpackPhrases(const RomSetManifest* manifest, uint32_t rate, const std::filesystem::path& out,
                   std::ofstream& listing, std::string& error) {
  listing << "rate " << rate << "\n";
  for (uint32_t bank = 0; bank < kSampleBanks; ++bank) {
    for (uint32_t phrase = 1; phrase < kPhrasesPerBank; ++phrase) {
      const int32_t length = PhraseLength[bank][phrase];
      // Skips slots that hold no phrase, and leaves only positive lengths for the cast to unsigned
      // below.
      if (length <= 0) continue;
      char generic[32];
      // Bank 0, phrase 7 becomes bank0_phrase007. Even two ten-digit numbers would make 31
      // characters, which with the null just fill the buffer.
      std::snprintf(generic, sizeof generic, "bank%u_phrase%03u", bank, phrase);
      std::string name = generic;
      uint32_t phraseRate = rate;
      if (manifest != nullptr) {
        for (const ManifestSound& sound : manifest->sounds) {
          // Bank and phrase together identify a sound. The search runs on after a match, so if two
          // entries shared a slot the later one would give the name and rate.
          if (sound.bank == bank && sound.phrase == phrase) {
            name = sound.name;
            phraseRate = sound.rate;
          }
        }
      }
      const std::string file = name + ".wav";
      if (!WritePhraseWav((out / file).string(), phraseRate,
                          DecodedSamples.data() + PhraseStart[bank][phrase],
                          static_cast<uint32_t>(length), error)) {
        return false;
      }
      listing << "sound " << name << " " << Quoted(file) << " bank " << bank << " phrase " << phrase
              << " rate " << phraseRate << "\n";
    }
  }
  return true;
}

bool ParseUnpackOptions(int argc, char** argv, UnpackOptions& options, std::string& problem) {
  if (argc < 2) {
    problem = "unpack needs a ROM set directory and an output directory";
    return false;
  }
  options.directory = argv[0];
  options.out = argv[1];
  for (int i = 2; i < argc; i += 2) {
    if (i + 1 >= argc) {
      problem = "an option lacks its value";
      return false;
    }
    const std::string value = argv[i + 1];
    if (std::strcmp(argv[i], "--manifest") == 0) {
      options.manifest = value;
    } else if (std::strcmp(argv[i], "--rate") == 0) {
      // The whole value must be a number: "44100Hz" stops at the H, so result.ptr falls short of
      // the end and it is refused, as are an empty value and a negative one. The rate may already
      // be changed by then, but Unpack quits on a false return.
      const auto result = std::from_chars(value.data(), value.data() + value.size(), options.rate);
      if (result.ec != std::errc() || result.ptr != value.data() + value.size() ||
          options.rate == 0 || options.rate > 192000) {
        problem = "--rate needs a rate of 1-192000 Hz";
        return false;
      }
      options.rateGiven = true;
    } else {
      problem = "unknown option";
      return false;
    }
  }
  return true;
}

// Reads the options and the manifest, then loads the sample and program ROMs, and only then
// creates the output directory, so a failure up to that point writes nothing. The listing stays
// open through all the writers, each adding lines for its own files.
int Unpack(int argc, char** argv) {
  UnpackOptions options;
  std::string error;
  if (!ParseUnpackOptions(argc, argv, options, error)) return Usage(error.c_str());

  RomSetManifest manifest;
  const bool withManifest = !options.manifest.empty();
  // The manifest goes through the same reading and layout as in Build's header-only path, because
  // the sheet positions and sizes and the sound slots it then holds steer the writing below.
  if (withManifest && (!ReadManifest(options.manifest, manifest, error) ||
                       !ReadManifestSources(manifest, error) || !LayOutManifest(manifest, error))) {
    return Failure(error);
  }
  // The order of preference is --rate, then the manifest's rate, then kLowPhraseRate.
  if (withManifest && !options.rateGiven) options.rate = manifest.rate;
  if (!UseDirectory(options.directory, error)) return Failure(error);
  // The steps of LoadRomSet that read the directory, each leaving what unpack writes: the
  // phrases in DecodedSamples, the program in MemoryImage, the pixels in the GraphicsStore.
  const std::string in = ProgramDirectory;
  if (!LoadSampleRom()) {
    // A recorded size of 0 means the file itself could not be used; with any other size its
    // contents were refused. The program ROM below is told apart in the same way.
    return Failure(RomSetChecks.sampleFileBytes == 0
                       ? in + kSampleRomFileName + ": missing, unreadable, empty or over 2 MiB"
                       : options.directory + ": the sample ROM fails its checks");
  }
  if (!LoadProgramRom()) {
    return Failure(RomSetChecks.programFileBytes == 0
                       ? in + kProgramRomFileName + ": missing, unreadable or empty"
                       : options.directory + ": the program ROM fails its check");
  }
  const std::filesystem::path out(options.out);
  std::error_code code;
  // Makes missing parent directories too, and accepts a directory that is already there; files in
  // it with the same names are overwritten.
  std::filesystem::create_directories(out, code);
  if (code) return Failure(options.out + ": " + code.message());
  std::ofstream listing(out / "manifest.txt");
  if (!listing) return Failure((out / "manifest.txt").string() + ": cannot be created");
  listing << "# Unpacked by kova-tool romset unpack from " << options.directory << "\n";
  if (!UnpackProgram(out, listing, error) ||
      !UnpackPhrases(withManifest ? &manifest : nullptr, options.rate, out, listing, error)) {
    return Failure(error);
  }
  // The graphics are loaded after the program and phrases are written, so a failure here leaves
  // those files and the listing so far in the output directory.
  if (!LoadGraphicsRom()) {
    return Failure(!RomSetChecks.graphicsFileOpened
                       ? in + kGraphicsRomFileName + ": cannot be opened"
                       : options.directory + ": the graphics ROM fails its checks");
  }
  if (!UnpackGraphics(withManifest ? &manifest : nullptr, out, listing, error)) {
    return Failure(error);
  }
  // Buffered text may not have reached the disk yet, and the destructor would report nothing.
  // Flushing first brings a late error into the stream's state, which also keeps any earlier one,
  // so this single test covers every line written.
  listing.flush();
  if (!listing) return Failure((out / "manifest.txt").string() + ": cannot be written");
  return 0;
}

}  // namespace

// Each subcommand gets the arguments after its own name: for "verify DIR", Verify sees argc 1 and
// DIR as argv[0].
int RomsetCommand(int argc, char** argv) {
  if (argc < 1) return Usage("a subcommand is needed");
  if (std::strcmp(argv[0], "build") == 0) return Build(argc - 1, argv + 1);
  if (std::strcmp(argv[0], "verify") == 0) return Verify(argc - 1, argv + 1);
  if (std::strcmp(argv[0], "unpack") == 0) return Unpack(argc - 1, argv + 1);
  return Usage("unknown subcommand");
}
