// kova.exe: the game on the SDL desktop.
#include "app/app.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  SetCommandLineArguments(argc, argv);
  return KovaMain();
}
