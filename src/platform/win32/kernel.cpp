// Kernel calls: tick count, priorities, the command line, the default language, the machine
// thread; and the UTF-8 conversions the wide-character API needs.
#include "platform/win32/win32_host.h"

std::wstring WideFromUtf8(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int characters = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(characters), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), characters);
  return wide;
}

std::string Utf8FromWide(const wchar_t* text, int characters) {
  if (characters <= 0) return {};
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, characters, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, characters, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

void WriteStandardError(const std::string& text) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

uint32_t TickCount() {
  return GetTickCount();
}

void SetProcessPriorityHigh() {
  SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
}

void SetCurrentThreadPriority(ThreadPriority priority) {
  SetThreadPriority(GetCurrentThread(), priority == ThreadPriority::TimeCritical
                                            ? THREAD_PRIORITY_TIME_CRITICAL
                                            : THREAD_PRIORITY_NORMAL);
}

// The process's own command line as Windows holds it, program path included.
const std::string& CommandLine() {
  static const std::string line = [] {
    const wchar_t* wide = GetCommandLineW();
    return Utf8FromWide(wide, static_cast<int>(wcslen(wide)));
  }();
  return line;
}

// Windows keeps the command line itself; main's arguments add nothing to it.
void SetCommandLineArguments(int, const char* const*) {}

uint16_t SystemDefaultLanguage() {
  return GetSystemDefaultLangID();
}

namespace {

DWORD WINAPI RunMachineRoutine(void* routine) {
  reinterpret_cast<void (*)()>(routine)();
  return 0;
}

}  // namespace

bool CreateMachineThread(void (*routine)()) {
  const HANDLE thread =
      CreateThread(nullptr, 0, RunMachineRoutine, reinterpret_cast<void*>(routine), 0, nullptr);
  if (thread == nullptr) return false;
  CloseHandle(thread);  // the thread runs on and ends by itself
  return true;
}
