// The file helpers on POSIX files (files_win32.cpp has the Windows ones).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "app/app.h"

namespace {

// A save goes to this file beside the target first and is renamed over it once complete.
constexpr const char* kTemporarySuffix = ".tmp";

bool WriteFully(int fd, const uint8_t* data, uint32_t size) {
  uint32_t done = 0;
  while (done < size) {
    const ssize_t put = write(fd, data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<uint32_t>(put);
  }
  return true;
}

}  // namespace

bool ReadFully(FileHandle fd, uint8_t* buffer, uint32_t size, uint32_t* count) {
  *count = 0;
  while (*count < size) {
    const ssize_t got = read(fd, buffer + *count, size - *count);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    *count += static_cast<uint32_t>(got);
  }
  return true;
}

bool IsRegularFile(FileHandle fd) {
  struct stat status;
  return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

void CloseFile(FileHandle fd) {
  close(fd);
}

FileHandle OpenInProgramDirectory(const std::string& name, FileMode mode) {
  const std::string path = ProgramDirectory + name;
  // Reading never waits: a FIFO in place of a data file opens at once and is refused later.
  const int flags = mode == FileMode::Read ? O_RDONLY | O_NONBLOCK : O_WRONLY | O_CREAT | O_TRUNC;
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

uint32_t ReadWholeFile(const std::string& name, uint8_t* buffer, uint32_t size, uint32_t capacity) {
  const FileHandle fd = OpenInProgramDirectory(name, FileMode::Read);
  if (fd == kNoFile) return 0;
  struct stat status;
  bool readable = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  uint32_t wanted = std::min(size, capacity);
  if (readable && size == 0) {
    readable = status.st_size <= static_cast<off_t>(capacity);
    wanted = static_cast<uint32_t>(status.st_size);
  }
  uint32_t count = 0;
  if (readable && !ReadFully(fd, buffer, wanted, &count)) count = 0;
  close(fd);
  return count;
}

uint32_t WriteWholeFile(const std::string& name, const uint8_t* data, uint32_t size) {
  const std::string target = ProgramDirectory + name;
  struct stat old;
  const bool replacesFile = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  // A file made read-only (no write bit for anyone, or none for us) stays as it is, as
  // creating it over the old one would fail; the bits count for root too.
  if (replacesFile &&
      ((old.st_mode & 0222) == 0 || faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)) {
    return 0;
  }

  const std::string temporaryName = name + kTemporarySuffix;
  const std::string temporary = ProgramDirectory + temporaryName;
  unlink(temporary.c_str());  // left over from an interrupted save, if anything
  const FileHandle fd = OpenInProgramDirectory(temporaryName, FileMode::CreateAlways);
  if (fd == kNoFile) return 0;
  bool complete = WriteFully(fd, data, size);
  if (complete && replacesFile) fchmod(fd, old.st_mode & 07777);  // best effort
  complete = complete && fsync(fd) == 0;
  complete = close(fd) == 0 && complete;
  if (complete && rename(temporary.c_str(), target.c_str()) == 0) return size;
  unlink(temporary.c_str());
  return 0;
}
