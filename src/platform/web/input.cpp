// The page's keys and mouse for the model's input devices: key events already mapped from
// KeyboardEvent.code to the DirectInput codes of the same key positions, and the mouse's
// motion while the pointer is locked to the canvas, which an acquired mouse asks for.
#include <emscripten.h>

#include "platform/web/web_host.h"

namespace {

EM_JS(void, PageWantPointerLock, (int wanted), { Module.kovaPage.wantPointerLock(!!wanted); });

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void KovaKey(int code, int down) {
  if (code > 0 && code < 256) FeedKey(static_cast<uint8_t>(code), down != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void KovaMouseMove(int dx, int dy) {
  FeedMouseMotion(dx, dy);
}

extern "C" EMSCRIPTEN_KEEPALIVE void KovaMouseButton(int button, int down) {
  FeedMouseButton(button, down != 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void KovaMouseWheel(int delta) {
  FeedMouseWheel(delta);
}

// Every key up: the page lost the keyboard.
extern "C" EMSCRIPTEN_KEEPALIVE void KovaReleaseKeys() {
  ReleaseKeysAndButtons();
}

void HostMouseAcquired(bool acquired) {
  PageWantPointerLock(acquired ? 1 : 0);
}

void HostKeyboardRead(uint64_t) {}
