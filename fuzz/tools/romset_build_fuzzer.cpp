// kova-tool romset build on any manifest and any small image, sound and program files: the
// build ends in an error that names the manifest, a source or a bound, or in a ROM set that
// the system's loaders accept (the checks romset verify reports); never a crash.
//
// Input: parts separated by kPartMarker: the manifest, then the files a.png, b.wav and
// c.bin, all written beside it in the target's own directory. Manifests that name files
// elsewhere are parsed but not built, so that nothing outside that directory is read.
//
// A manifest without a program line gives the same KOVA.BXP every time (the empty image's):
// it is built and checked once, from a manifest of its own, and such inputs build only the
// graphics and sample ROMs beside it, which is where they differ.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "fuzz_directory.h"
#include "romset/romset.h"
#include "romset_packer.h"

namespace {

constexpr std::string_view kPartMarker = "@@KOVA@@\n";
constexpr const char* kPartNames[] = {"manifest.txt", "a.png", "b.wav", "c.bin"};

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
  if (!ReadsOnlyOurFiles(manifest)) return 0;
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
  Check(LoadSampleRom() && LoadGraphicsRom() && (!program || LoadProgramRom()));
  return 0;
}
