// Machine snapshots: everything that decides how a run goes on from a place between two
// processor steps, in a versioned file with a checksum, tied to the ROM set it was made with.
// kova-tool's sessions save and load them (--save-state, --load-state, the debugger's going
// back) and the libretro core's states are these files. The machine is read and set through
// the host model, so they are for the hosts on it whose clock is virtual (the headless host,
// the libretro core); what the machine and the model do not hold, the host's clock and the
// runner's place in its turn, comes and goes as a SnapshotRun.
//
// Reading checks a file whole (header, checksum, ROM set, then every field's range) into a
// SnapshotImage before anything of the machine changes, and putting an image into the machine
// first checks that the machine can take it: a refused file or image changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The run's parts outside the machine and the model.
struct SnapshotRun {
  uint32_t clock = 0;              // the host's tick count
  uint32_t tickStep = 1;           // its advance at every read
  uint64_t soundMilliseconds = 0;  // the advances its sound device has followed
  // Of the turn's batch of processor steps, the step about to begin included.
  uint32_t stepsLeft = 1;
  // Keys for the next frame turn's input sampling: code and down.
  std::vector<std::pair<uint8_t, bool>> queuedKeys;
};

// A snapshot read and checked, not yet put into the machine.
struct SnapshotImage;
struct SnapshotImageDeleter {
  void operator()(SnapshotImage* image) const;
};
using StagedSnapshot = std::unique_ptr<SnapshotImage, SnapshotImageDeleter>;
StagedSnapshot NewSnapshotImage();

// The identity of a ROM set: a 64-bit hash of its three data files in the directory.
uint64_t RomSetHash(const std::string& directory);

// The machine now, with `run`, as a snapshot file's bytes (the vector's storage is reused) and
// as the body alone, the part after the header that the checksum covers.
void MakeSnapshotFile(const SnapshotRun& run, uint64_t romsetHash, std::vector<uint8_t>* file);
void MakeSnapshotBody(const SnapshotRun& run, std::vector<uint8_t>* body);

// Parses and checks a snapshot file's bytes made with the ROM set of that hash, or a body,
// into `image`; false with `error` saying why it is refused ("made with another ROM set",
// "corrupt (...)").
bool ParseSnapshotFile(const uint8_t* data, size_t size, uint64_t romsetHash, SnapshotImage* image,
                       std::string* error);
bool ParseSnapshotBody(const uint8_t* data, size_t size, SnapshotImage* image, std::string* error);
// The same into one image kept for checking: not for two threads at once.
bool CheckSnapshot(const uint8_t* data, size_t size, uint64_t romsetHash, std::string* error);
bool CheckSnapshotBody(const uint8_t* data, size_t size, std::string* error);

const SnapshotRun& SnapshotRunOf(const SnapshotImage& image);
// Made between two frames: after a frame turn, before the first step of the next turn.
bool SnapshotAtFrameStart(const SnapshotImage& image);

// Puts a checked image into the machine and the model, and its run into `run`; false, with
// nothing changed, when the machine it was made on differs from this one (display mode,
// sound device).
bool PutSnapshot(const SnapshotImage& image, SnapshotRun* run, std::string* error);
