// The kernel calls in the browser: the tick count from the page's clock, the command line
// from the page's query, the language from the browser's, and the machine "thread", which
// here is a run advanced by the animation frames.
#include <emscripten.h>

#include "platform/web/web_host.h"

namespace {

std::string CommandLineText;

EM_JS(int, BrowserPrefersChinese, (), { return Module.kovaPage.prefersChinese() ? 1 : 0; });

}  // namespace

double NowMilliseconds() {
  return emscripten_get_now();
}

uint32_t TickCount() {
  return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now()));
}

void SetProcessPriorityHigh() {}
void SetCurrentThreadPriority(ThreadPriority) {}

const std::string& CommandLine() {
  return CommandLineText;
}

void SetCommandLineArguments(int argc, const char* const* argv) {
  CommandLineText.clear();
  for (int i = 0; i < argc; ++i) {
    std::string argument = argv[i];
    if (i == 0 && argument.find(' ') != std::string::npos) argument = "\"" + argument + "\"";
    if (i > 0) CommandLineText += ' ';
    CommandLineText += argument;
  }
}

uint16_t SystemDefaultLanguage() {
  return BrowserPrefersChinese() ? 1028 : 1033;
}
