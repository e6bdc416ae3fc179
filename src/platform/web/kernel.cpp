// The kernel calls in the browser: the tick count from the page's clock, the language from
// the browser's, no priorities; the command line is the page's query, given as the
// arguments of main.
#include <emscripten.h>

#include "platform/web/web_host.h"

namespace {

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

std::string HostProcessCommandLine() {
  return {};
}

uint16_t SystemDefaultLanguage() {
  return BrowserPrefersChinese() ? 1028 : 1033;
}
