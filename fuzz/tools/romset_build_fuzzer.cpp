// kova-tool romset build on any manifest and any small image, sound and program files: the
// build ends in an error that names the manifest, a source or a bound, or in a ROM set that
// the system's loaders accept (the checks romset verify reports); never a crash.
//
// Input: parts separated by kPartMarker: the manifest, then the files a.png, b.wav, c.bin
// and d.adpcm (a phrase's nibbles, packed unchanged), all written beside it in the target's
// own directory. Manifests that name files
// elsewhere are parsed but not built, so that nothing outside that directory is read.
//
// A manifest without a program line gives the same KOVA.BXP every time (the empty image's):
// it is built and checked once, from a manifest of its own, and such inputs build only the
// graphics and sample ROMs beside it, which is where they differ.
#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "fuzz_directory.h"
#include "romset/romset.h"
#include "romset_packer.h"
#include "sound/sound.h"

namespace {

constexpr std::string_view kPartMarker = "@@KOVA@@\n";
constexpr const char* kPartNames[] = {"manifest.txt", "a.png", "b.wav", "c.bin", "d.adpcm"};

bool InsideOurDirectory(const std::string& path) {
  const std::string directory = FuzzDirectory();
  const std::string normal = std::filesystem::path(path).lexically_normal().string();
  return normal.compare(0, directory.size(), directory) == 0 &&
         normal.find('/', directory.size()) == std::string::npos;
}

bool ReadsOnlyOurFiles(const RomSetManifest& manifest) {
  if (!manifest.program.empty() && !InsideOurDirectory(manifest.program)) return false;
  for (const ManifestSheet& sheet : manifest.sheets) {
    if (!InsideOurDirectory(sheet.path)) return false;
  }
  for (const ManifestSound& sound : manifest.sounds) {
    if (!InsideOurDirectory(sound.path)) return false;
  }
  return true;
}

const std::string& OutDirectory() {
  static const std::string* out = new std::string(FuzzDirectory() + "out/");
  return *out;
}

// Builds the empty manifest's set into the output directory and checks its program ROM.
bool BuildEmptyProgram() {
  WriteFuzzFile("empty.txt", nullptr, 0);
  RomSetManifest manifest;
  RomSetFiles files;
  std::string error;
  Check(ReadManifest(FuzzDirectory() + "empty.txt", manifest, error) &&
        BuildRomSet(manifest, files, error) && WriteRomSet(files, OutDirectory(), error));
  ProgramDirectory = OutDirectory();
  Check(LoadProgramRom());
  return true;
}

// The sources stay small, as the fuzzed files are: a sound that the build would resample to
// more than kLargestSamples samples (and accept), or a sheet of more than kLargestPixels
// pixels, is not built, since a build's cost grows with them and a few tiny files declare
// huge ones. Their limits are the packer's unit tests'.
constexpr uint64_t kLargestSamples = 16384;
constexpr uint64_t kLargestPixels = 65536;

uint32_t BigEndian32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]);
}

bool SmallSources(const RomSetManifest& manifest) {
  for (const ManifestSound& sound : manifest.sounds) {
    SF_INFO info{};
    SNDFILE* file = sf_open(sound.path.c_str(), SFM_READ, &info);
    if (file == nullptr) continue;  // not a sound: the build refuses it
    sf_close(file);
    if (info.samplerate <= 0 || info.frames <= 0) continue;
    const uint64_t samples = ResampledLength(static_cast<uint64_t>(info.frames),
                                             static_cast<uint32_t>(info.samplerate), sound.rate);
    if (samples > kLargestSamples && samples <= kLongestPhraseSamples) return false;
  }
  constexpr uint8_t kPngStart[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const ManifestSheet& sheet : manifest.sheets) {
    std::vector<uint8_t> head;
    std::string error;
    if (!ReadBinaryFile(sheet.path, 1 << 20, head, error) || head.size() < 24 ||
        !std::equal(std::begin(kPngStart), std::end(kPngStart), head.begin())) {
      continue;
    }
    if (uint64_t{BigEndian32(&head[16])} * BigEndian32(&head[20]) > kLargestPixels) return false;
  }
  return true;
}

// The fuzz build decodes at most kDecodedSamplesSize samples, where the full build's store
// holds every set the packer makes: a set that decodes to more has its sample ROM checked up
// to its sum.
bool SamplesFitTheStore(const RomSetManifest& manifest) {
  uint64_t samples = 0;
  for (const ManifestSound& sound : manifest.sounds)
    samples += 2 * uint64_t{sound.Bytes()};
  return samples <= kDecodedSamplesSize;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  for (const char* name : kPartNames) {
    size_t end = input.find(kPartMarker, start);
    if (end == std::string_view::npos) end = input.size();
    const size_t from = std::min(start, input.size());
    WriteFuzzFile(name, data + from, end - from);
    start = end + kPartMarker.size();
  }

  const std::string manifestPath = FuzzDirectory() + kPartNames[0];
  RomSetManifest manifest;
  std::string error;
  if (!ReadManifest(manifestPath, manifest, error)) {
    Check(error.compare(0, manifestPath.size() + 1, manifestPath + ":") == 0);
    return 0;
  }
  if (!ReadsOnlyOurFiles(manifest) || !SmallSources(manifest)) return 0;
  static const bool emptyProgram = BuildEmptyProgram();
  Check(emptyProgram);
  const bool program = !manifest.program.empty();
  RomSetFiles files;
  if (!(program ? BuildRomSet(manifest, files, error) : BuildRomSetData(manifest, files, error))) {
    // Every refusal names the manifest's line or a source file, all in our directory.
    Check(error.compare(0, FuzzDirectory().size(), FuzzDirectory()) == 0);
    return 0;
  }
  std::string headerError;
  WriteLayoutHeader(manifest, FuzzDirectory() + "layout.h", headerError);

  // What romset verify runs: the system's loaders on the files.
  const std::string& out = OutDirectory();
  if (program) {
    Check(WriteRomSet(files, out, error));
  } else {
    Check(WriteBinaryFile(out + kGraphicsRomFileName, files.graphics, error) &&
          WriteBinaryFile(out + kSampleRomFileName, files.samples, error));
  }
  ProgramDirectory = out;
  const bool samplesLoaded = LoadSampleRom();
  Check(SamplesFitTheStore(manifest)
            ? samplesLoaded
            : RomSetChecks.sampleRomFits && RomSetChecks.sampleRomSum == kSampleRomSum);
  Check(LoadGraphicsRom() && (!program || LoadProgramRom()));
  return 0;
}
