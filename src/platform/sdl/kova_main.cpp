// kova.exe: the game on the SDL desktop. Without a display to show it on, it ends at once
// with exit status 1, having touched nothing.
#include "app/app.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_desktop.h"

int main(int argc, char** argv) {
  SetCommandLineArguments(argc, argv);
  if (!StartDesktop()) return 1;
  return KovaMain();
}
