// kova in the browser: the page passes the ROM set's directory as the program's path and the
// URL's query as its switches; the exit code goes back to the page.
#include <emscripten.h>

#include "app/app.h"
#include "platform/platform.h"

namespace {

EM_JS(void, PageRunEnded, (int exitCode), { Module.kovaPage.runEnded(exitCode); });

}  // namespace

int main(int argc, char** argv) {
  SetCommandLineArguments(argc, argv);
  const int exitCode = KovaMain();
  PageRunEnded(exitCode);
  return exitCode;
}
