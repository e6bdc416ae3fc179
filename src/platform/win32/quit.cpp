// PostQuitMessage(int) has Win32's own name and signature, so the system's is defined here,
// where <windows.h> is not included, and hands on to Win32's.
#include "platform/platform.h"

void PostQuitToThread(int exitCode);  // windows.cpp

void PostQuitMessage(int exitCode) {
  PostQuitToThread(exitCode);
}
