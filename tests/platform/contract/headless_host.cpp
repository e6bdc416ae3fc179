// The contract suite on the headless host: a fresh host for every case, input fed through
// its control interface.
#include "contract.h"
#include "platform/headless/headless.h"

const HostTraits& ContractHost::Traits() {
  return kHeadlessTraits;
}

void ContractHost::SetUp() {
  HeadlessReset();
}

void ContractHost::TearDown() {
  HeadlessReset();
}

void ContractHost::LosePrimarySurface() {
  HeadlessLosePrimarySurface();
}

void ContractHost::FeedKey(uint8_t directInputCode, bool down) {
  HeadlessSetKey(directInputCode, down);
}

void ContractHost::FeedMouse(int32_t dx, int32_t dy, int32_t wheel, bool leftDown) {
  HeadlessAddMouseMotion(dx, dy, wheel);
  HeadlessSetMouseButton(0, leftDown);
}
