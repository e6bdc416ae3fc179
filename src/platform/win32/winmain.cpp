// The Windows entry point: the show command is kept for the main window, and the program
// runs as on every host (the command line is read from Windows itself).

// First, so that platform.h's PostQuitMessage repeats Win32's declaration.
#include "platform/win32/win32_host.h"

#include "app/app.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
  SetMainShowCommand(showCommand);
  return KovaMain();
}
