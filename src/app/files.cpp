// The file helpers on POSIX files (files_win32.cpp has the Windows ones).
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

#include "app/files.h"

namespace {

// A save goes to a fresh file beside its target first, named after the target, this
// process and an attempt number, and is renamed over the target once complete.
constexpr const char* kTemporaryInfix = ".tmp.";
constexpr int kTemporaryAttempts = 100;
// Links followed from a saved name to the file it stands for, at most (as the kernel does).
constexpr int kLinkLimit = 40;

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperAscii(x) == UpperAscii(y);
         });
}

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

int OpenRetrying(const std::string& path, int flags) {
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

// Names in any letter case, as the system the game was written for finds them; of several
// entries equal to the name ignoring case, the first in byte order.
std::string FindInProgramDirectory(const std::string& name) {
  struct stat status;
  if (name.find('/') != std::string::npos ||
      lstat((ProgramDirectory + name).c_str(), &status) == 0) {
    return name;
  }
  DIR* directory = opendir(ProgramDirectory.empty() ? "." : ProgramDirectory.c_str());
  if (directory == nullptr) return name;
  std::string found;
  while (const dirent* entry = readdir(directory)) {
    const std::string_view candidate = entry->d_name;
    if (EqualIgnoringCase(candidate, name) && (found.empty() || candidate < found)) {
      found = std::string(candidate);
    }
  }
  closedir(directory);
  return found.empty() ? name : found;
}

namespace {

// ---------------------------------------------------------------------------------------
// The save: a complete new file renamed over the old one, or, where the directory takes no
// new file, the old file written over in place.

// The file a path stands for once its symbolic links are followed, so that a linked file is
// saved through to its target; the path itself when it is no link or the chain is too long.
std::string FollowLinks(std::string path) {
  for (int link = 0; link < kLinkLimit; ++link) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    std::string target(static_cast<size_t>(status.st_size) + 1, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size()) return path;
    target.resize(static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    if (target.front() != '/' && slash != std::string::npos) {
      target = path.substr(0, slash + 1) + target;
    }
    path = target;
  }
  return path;
}

// The directory part of a path with its trailing slash, or empty for a bare name.
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Creates a temporary file beside `target` under a name no other file has, exclusively and
// without following a link planted under that name; -1 with errno when none could be made.
int CreateTemporaryBeside(const std::string& target, std::string* temporary) {
  const std::string stem = target + kTemporaryInfix + std::to_string(getpid()) + ".";
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    *temporary = stem + std::to_string(attempt);
    const int fd = OpenRetrying(*temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Makes a rename in the directory durable; a failure only loses that guarantee.
void FlushDirectory(const std::string& directory) {
  const int fd = OpenRetrying(directory.empty() ? "." : directory, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// True for a name of the form PID.ATTEMPT whose process has ended.
bool NamesEndedProcess(std::string_view rest) {
  const size_t dot = rest.find('.');
  if (dot == 0 || dot == std::string_view::npos || dot + 1 == rest.size()) return false;
  const auto digits = [](std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(rest.substr(0, dot)) || !digits(rest.substr(dot + 1)) || dot > 9) return false;
  const pid_t pid = static_cast<pid_t>(std::stol(std::string(rest.substr(0, dot))));
  return pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes what interrupted saves of the target left beside it: temporary files of processes
// that have ended, and the single temporary name of earlier versions. Links are removed, never
// followed; directories stay.
void RemoveStaleTemporaries(const std::string& target) {
  const std::string directory = DirectoryOf(target);
  const std::string stem = target.substr(directory.size()) + kTemporaryInfix;
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    const bool legacy = name.size() + 1 == stem.size() && stem.compare(0, name.size(), name) == 0;
    const bool stale = name.size() > stem.size() && name.substr(0, stem.size()) == stem &&
                       NamesEndedProcess(name.substr(stem.size()));
    if (legacy || stale) unlink((directory + std::string(name)).c_str());
  }
  closedir(listing);
}

bool SaveByRename(const std::string& target, const uint8_t* data, uint32_t size,
                  const struct stat* old, bool* directoryRefused) {
  RemoveStaleTemporaries(target);
  std::string temporary;
  const int fd = CreateTemporaryBeside(target, &temporary);
  if (fd < 0) {
    *directoryRefused = errno == EACCES || errno == EPERM || errno == EROFS;
    return false;
  }
  bool complete = WriteFully(fd, data, size);
  if (complete && old != nullptr) fchmod(fd, old->st_mode & 07777);  // best effort
  complete = complete && fsync(fd) == 0;
  complete = close(fd) == 0 && complete;
  if (complete && rename(temporary.c_str(), target.c_str()) == 0) {
    FlushDirectory(DirectoryOf(target));
    return true;
  }
  unlink(temporary.c_str());
  return false;
}

// The old file written over from its start, cut to the new size and flushed.
bool SaveInPlace(const std::string& target, const uint8_t* data, uint32_t size) {
  const int fd = OpenRetrying(target, O_WRONLY | O_NOFOLLOW);
  if (fd < 0) return false;
  bool complete = WriteFully(fd, data, size);
  complete = complete && ftruncate(fd, static_cast<off_t>(size)) == 0;
  complete = complete && fsync(fd) == 0;
  complete = close(fd) == 0 && complete;
  return complete;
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
  const std::string path = ProgramDirectory + FindInProgramDirectory(name);
  // Reading never waits: a FIFO in place of a data file opens at once and is refused later.
  return OpenRetrying(
      path, mode == FileMode::Read ? O_RDONLY | O_NONBLOCK : O_WRONLY | O_CREAT | O_TRUNC);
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
  const std::string target = FollowLinks(ProgramDirectory + FindInProgramDirectory(name));
  struct stat old;
  const bool exists = stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return 0;  // a directory or device is never replaced
  // A file made read-only (no write bit for anyone, or none for us) stays as it is, as
  // creating it over the old one would fail; the bits count for root too.
  const bool writable = exists && (old.st_mode & 0222) != 0 &&
                        faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0;
  if (exists && !writable) return 0;

  bool directoryRefused = false;
  if (SaveByRename(target, data, size, exists ? &old : nullptr, &directoryRefused)) return size;
  if (exists && directoryRefused && SaveInPlace(target, data, size)) return size;
  return 0;
}
