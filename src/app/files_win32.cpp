// The file helpers on Win32 files: CreateFile, ReadFile and WriteFile on the program
// directory, and the safe save (temporary file, FlushFileBuffers, MoveFileEx).
#include <windows.h>

#include <algorithm>
#include <string>

#include "app/files.h"

namespace {

// A save goes to this file beside the target first and is moved over it once complete.
constexpr const char* kTemporarySuffix = ".tmp";

// Paths are UTF-8 in the program and UTF-16 for the wide-character API.
std::wstring WidePath(const std::string& path) {
  if (path.empty()) return {};
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
  return wide;
}

HANDLE AsHandle(FileHandle file) {
  return reinterpret_cast<HANDLE>(file);
}

bool WriteFully(HANDLE file, const uint8_t* data, uint32_t size) {
  uint32_t done = 0;
  while (done < size) {
    DWORD put = 0;
    if (!WriteFile(file, data + done, size - done, &put, nullptr) || put == 0) return false;
    done += put;
  }
  return true;
}

}  // namespace

bool ReadFully(FileHandle file, uint8_t* buffer, uint32_t size, uint32_t* count) {
  *count = 0;
  while (*count < size) {
    DWORD got = 0;
    if (!ReadFile(AsHandle(file), buffer + *count, size - *count, &got, nullptr)) return false;
    if (got == 0) break;
    *count += got;
  }
  return true;
}

bool IsRegularFile(FileHandle file) {
  BY_HANDLE_FILE_INFORMATION information;
  return GetFileType(AsHandle(file)) == FILE_TYPE_DISK &&
         GetFileInformationByHandle(AsHandle(file), &information) &&
         (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void CloseFile(FileHandle file) {
  CloseHandle(AsHandle(file));
}

std::string FindInProgramDirectory(const std::string& name) {
  return name;
}

FileHandle OpenInProgramDirectory(const std::string& name, FileMode mode) {
  const std::wstring path = WidePath(ProgramDirectory + name);
  const bool read = mode == FileMode::Read;
  HANDLE file = CreateFileW(path.c_str(), read ? GENERIC_READ : GENERIC_WRITE, 0, nullptr,
                            read ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return file == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<FileHandle>(file);
}

uint32_t ReadWholeFile(const std::string& name, uint8_t* buffer, uint32_t size, uint32_t capacity) {
  const FileHandle file = OpenInProgramDirectory(name, FileMode::Read);
  if (file == kNoFile) return 0;
  bool readable = IsRegularFile(file);
  uint32_t wanted = std::min(size, capacity);
  if (readable && size == 0) {
    LARGE_INTEGER length;
    readable = GetFileSizeEx(AsHandle(file), &length) && length.QuadPart <= capacity;
    wanted = readable ? static_cast<uint32_t>(length.QuadPart) : 0;
  }
  uint32_t count = 0;
  if (readable && !ReadFully(file, buffer, wanted, &count)) count = 0;
  CloseFile(file);
  return count;
}

uint32_t WriteWholeFile(const std::string& name, const uint8_t* data, uint32_t size) {
  const std::wstring target = WidePath(ProgramDirectory + name);
  // A read-only file stays as it is, as creating it over the old one would fail.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return 0;
  }

  const std::string temporaryName = name + kTemporarySuffix;
  const std::wstring temporary = WidePath(ProgramDirectory + temporaryName);
  // Left over from an interrupted save, if anything; made writable first, as a read-only
  // file can be neither deleted nor created over.
  SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(temporary.c_str());
  const FileHandle file = OpenInProgramDirectory(temporaryName, FileMode::CreateAlways);
  if (file == kNoFile) return 0;
  bool complete = WriteFully(AsHandle(file), data, size);
  complete = complete && FlushFileBuffers(AsHandle(file));
  complete = CloseHandle(AsHandle(file)) && complete;
  if (complete && MoveFileExW(temporary.c_str(), target.c_str(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return size;
  }
  DeleteFileW(temporary.c_str());
  return 0;
}
