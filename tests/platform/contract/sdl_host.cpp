// The contract suite on the SDL desktop, under its own X server: sound on SDL's disk driver
// into a file of the test's own, input fed as the desktop's events feed it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "contract.h"
#include "platform/model/model.h"
#include "platform/sdl/sdl_desktop.h"

namespace {

std::string SoundFile;

}  // namespace

const HostTraits& ContractHost::Traits() {
  return kSdlTraits;
}

void ContractHost::SetUp() {
  SoundFile = testing::TempDir() + "kova_contract_" + std::to_string(getpid()) + ".raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", SoundFile.c_str(), 1);
}

void ContractHost::TearDown() {
  std::remove(SoundFile.c_str());
}

void ContractHost::LosePrimarySurface() {
  ::LosePrimarySurface();
}

void ContractHost::FeedKey(uint8_t directInputCode, bool down) {
  ::FeedKey(directInputCode, down);
}

void ContractHost::FeedMouse(int32_t dx, int32_t dy, int32_t wheel, bool leftDown) {
  FeedMouseMotion(dx, dy);
  FeedMouseWheel(wheel);
  FeedMouseButton(0, leftDown);
}
