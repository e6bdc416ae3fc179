// The session's snapshots (snapshot/snapshot.h): the machine with the headless host's clock,
// the session's place in its batch and its queued keys, saved to and read from files.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/headless/headless.h"
#include "session/session_internal.h"

namespace {

SnapshotRun SessionRunPart() {
  const HeadlessRunState host = HeadlessGetRunState();
  SnapshotRun run;
  run.clock = host.clock;
  run.tickStep = host.tickStep;
  run.soundMilliseconds = host.soundMilliseconds;
  run.stepsLeft = Session.stepsLeft;
  run.queuedKeys = Session.queuedKeys;
  return run;
}

// Writes the file beside the target first and renames it over the target once complete, so
// that a failed save never leaves a torn snapshot.
bool WriteAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  const std::string temporary = path + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  written = std::fflush(file) == 0 && written;
  written = fsync(fileno(file)) == 0 && written;
  written = std::fclose(file) == 0 && written;
  if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

}  // namespace

void WriteSnapshotBody(std::vector<uint8_t>* body) {
  MakeSnapshotBody(SessionRunPart(), body);
}

bool ApplySnapshotBody(const std::vector<uint8_t>& body, std::string* error) {
  // One image for every body put back: a history's snapshots come back often.
  static SnapshotImage* const image = NewSnapshotImage().release();
  return ParseSnapshotBody(body.data(), body.size(), image, error) && ApplySnapshot(*image, error);
}

bool WriteSnapshotFile(const std::string& path, uint64_t romsetHash, std::string* error) {
  std::vector<uint8_t> file;
  MakeSnapshotFile(SessionRunPart(), romsetHash, &file);
  if (!WriteAtomically(path, file)) {
    *error = path + ": cannot be written";
    return false;
  }
  return true;
}

bool ReadSnapshotFile(const std::string& path, uint64_t romsetHash, StagedSnapshot* snapshot,
                      std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) {
    *error = "cannot be read";
    return false;
  }
  StagedSnapshot image = NewSnapshotImage();
  if (!ParseSnapshotFile(bytes.data(), bytes.size(), romsetHash, image.get(), error)) return false;
  *snapshot = std::move(image);
  return true;
}

bool ApplySnapshot(const SnapshotImage& snapshot, std::string* error) {
  SnapshotRun run;
  if (!PutSnapshot(snapshot, &run, error)) return false;
  HeadlessRunState host;
  host.clock = run.clock;
  host.tickStep = run.tickStep;
  host.soundMilliseconds = run.soundMilliseconds;
  HeadlessSetRunState(host);
  Session.stepsLeft = run.stepsLeft;
  Session.queuedKeys = run.queuedKeys;
  Session.framesPresented = static_cast<uint64_t>(HeadlessPresentCount());
  UpdateTracing();
  return true;
}
