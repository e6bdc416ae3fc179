// The battery RAM as the frontend's save RAM, and the states: the kit's machine snapshots,
// tied to the ROM set, made between two frames.
//
// The save RAM holds what KOVA.DAT would: the battery RAM through the ROM set key's
// substitution, brought up to date after every frame and every save the board asks for, so
// that whenever the frontend writes its save file it has the battery RAM as a shutdown now
// would leave it. What the frontend writes into the save RAM (its save file, after the game
// has loaded) goes into the battery RAM before the next frame.
#include <algorithm>
#include <cstring>

#include "machine/machine.h"
#include "platform/libretro/libretro_host.h"
#include "snapshot/snapshot.h"

std::array<uint8_t, kNvramSize> SaveRam{};

namespace {

struct CoreStates {
  std::array<uint8_t, kNvramSize> saveRamWritten{};  // what the core last put in SaveRam
  uint64_t romsetHash = 0;
  std::vector<uint8_t> bytes;  // the last state made, its storage kept
  StagedSnapshot image = NewSnapshotImage();
};
CoreStates States;

void StoreSaveRam(const uint8_t* file, uint32_t size) {
  std::memcpy(SaveRam.data(), file, std::min<size_t>(size, SaveRam.size()));
  States.saveRamWritten = SaveRam;
}

SnapshotRun CoreRunPart() {
  SnapshotRun run;
  run.clock = Clock.now;
  run.tickStep = Clock.step;
  run.soundMilliseconds = Clock.soundMilliseconds;
  run.stepsLeft = static_cast<uint32_t>(RunLoop.TurnLength - 1);  // the next turn, whole
  return run;
}

bool Refuse(const std::string& reason) {
  LogLine(RETRO_LOG_ERROR, "the state is refused: " + reason);
  return false;
}

}  // namespace

void ClaimNvramSaves() {
  NvramFileWriter = StoreSaveRam;
}

void AttachSaveRam(bool first) {
  if (first) {
    MirrorSaveRam();
  } else {
    FillNvram(SaveRam.data(), kNvramSize);
    States.saveRamWritten = SaveRam;
  }
}

void MirrorSaveRam() {
  EncodeNvram(SaveRam.data());
  States.saveRamWritten = SaveRam;
}

void TakeFrontendSaveRam() {
  if (SaveRam == States.saveRamWritten) return;
  FillNvram(SaveRam.data(), kNvramSize);
  States.saveRamWritten = SaveRam;
}

void IdentifyRomSet(const std::string& directory) {
  States.romsetHash = RomSetHash(directory);
  MakeSnapshotFile(CoreRunPart(), States.romsetHash, &States.bytes);
}

size_t StateSize() {
  return States.bytes.size();
}

bool SaveState(void* data, size_t size) {
  MakeSnapshotFile(CoreRunPart(), States.romsetHash, &States.bytes);
  if (size < States.bytes.size()) return false;
  std::memcpy(data, States.bytes.data(), States.bytes.size());
  std::memset(static_cast<uint8_t*>(data) + States.bytes.size(), 0, size - States.bytes.size());
  return true;
}

bool LoadState(const void* data, size_t size) {
  std::string error;
  SnapshotImage& image = *States.image;
  if (!ParseSnapshotFile(static_cast<const uint8_t*>(data), size, States.romsetHash, &image,
                         &error)) {
    return Refuse(error);
  }
  if (!SnapshotAtFrameStart(image)) return Refuse("it was not made between two frames");
  if (SnapshotRunOf(image).tickStep != Clock.step) return Refuse("its clock runs another way");
  SnapshotRun run;
  if (!PutSnapshot(image, &run, &error)) return Refuse(error);
  Clock.now = run.clock;
  Clock.soundMilliseconds = run.soundMilliseconds;
  return true;
}
