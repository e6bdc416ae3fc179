// The program directory and the file helpers that every loader and the battery-RAM save
// use. Apart from app.h so that the Windows implementation can include <windows.h>.
#pragma once

#include <cstdint>
#include <string>

// The executable's directory with its trailing separator, or empty.
extern std::string ProgramDirectory;

// Checks that the executable's file name is KOVA.EXE in any letter case and records
// ProgramDirectory from the command line; false after "Bad Executable File Name".
bool CheckProgramName();

enum class FileMode { Read, CreateAlways };

// An open file: a file descriptor on POSIX, the value of a HANDLE on Windows (files.cpp and
// files_win32.cpp implement the operations below).
using FileHandle = intptr_t;
inline constexpr FileHandle kNoFile = -1;  // also Windows' INVALID_HANDLE_VALUE

// The name of ProgramDirectory's file `name` as the system finds it in any letter case: `name`
// when it exists, else the directory's entry equal to it ignoring letter case, else `name` (a
// file still to be created). Windows' own file names ignore letter case: there, `name`.
std::string FindInProgramDirectory(const std::string& name);

// Opens ProgramDirectory + name (UTF-8); kNoFile on failure.
FileHandle OpenInProgramDirectory(const std::string& name, FileMode mode);

// Reads from the open file until `size` bytes have come or the file ends; false on a read
// error, with `count` the bytes read before it.
bool ReadFully(FileHandle file, uint8_t* buffer, uint32_t size, uint32_t* count);

// True for a plain file on disk (not a directory, pipe or device).
bool IsRegularFile(FileHandle file);

void CloseFile(FileHandle file);

// Reads up to `size` bytes of the file into `buffer`, which holds `capacity` bytes; size 0
// reads the whole file, and a whole file larger than `capacity` is refused (nothing read).
// Returns the number of bytes read, 0 if the file cannot be opened, is no regular file, is
// refused or fails to read.
uint32_t ReadWholeFile(const std::string& name, uint8_t* buffer, uint32_t size, uint32_t capacity);

// Creates or replaces the file with `size` bytes; `size` once the file holds them all, 0 if
// that failed. The old file stays whole until the new one is complete (temporary file, flush,
// rename in the same directory), and a read-only file is left as it is.
uint32_t WriteWholeFile(const std::string& name, const uint8_t* data, uint32_t size);
