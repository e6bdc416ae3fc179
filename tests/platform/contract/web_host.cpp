// The contract suite on the browser host, under node with a page of its own (page_stub.js):
// animation frames from a timer, text measured and drawn by the stub, input fed as the page's
// events feed it.
#include "contract.h"
#include "platform/model/model.h"

const HostTraits& ContractHost::Traits() {
  return kWebTraits;
}

void ContractHost::SetUp() {}
void ContractHost::TearDown() {}

void ContractHost::LosePrimarySurface() {
  LosePrimarySurfaces();
}

void ContractHost::FeedKey(uint8_t directInputCode, bool down) {
  ::FeedKey(directInputCode, down);
}

void ContractHost::FeedMouse(int32_t dx, int32_t dy, int32_t wheel, bool leftDown) {
  FeedMouseMotion(dx, dy);
  FeedMouseWheel(wheel);
  FeedMouseButton(0, leftDown);
}
