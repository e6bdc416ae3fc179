// kova-tool romset build on any manifest and any small image, sound and program files: the
// build ends in an error that names the manifest, a source or a bound, or in a ROM set that
// the system's loaders accept (the checks romset verify reports); never a crash.
//
// Input: parts separated by kPartMarker: the manifest, then the files a.png, b.wav and
// c.bin, all written beside it in the target's own directory. Manifests that name files
// elsewhere are parsed but not built, so that nothing outside that directory is read.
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
  RomSetFiles files;
  if (!BuildRomSet(manifest, files, error)) {
    Check(!error.empty());
    return 0;
  }
  std::string headerError;
  WriteLayoutHeader(manifest, FuzzDirectory() + "layout.h", headerError);

  const std::string out = FuzzDirectory() + "out";
  Check(WriteRomSet(files, out, error));
  ProgramDirectory = out + "/";
  Check(LoadSampleRom() && LoadProgramRom() && LoadGraphicsRom());
  return 0;
}
