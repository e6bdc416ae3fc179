// The model's display in the core: the one 640 x 480 8-bit mode the frontend's picture has,
// and the primary surface handed to the frontend once a frame, converted through its palette
// into 32-bit pixels.
#include "platform/libretro/libretro_host.h"

namespace {

struct CoreScreen {
  SurfaceHandle primary = nullptr;
  std::array<uint32_t, kScreenWidth * kScreenHeight> pixels{};  // 0x00RRGGBB
};
CoreScreen Screen;

}  // namespace

void PublishScreen() {
  if (Model.surfaces.Holds(Screen.primary)) {
    const SurfacePixels& image = Screen.primary->image;
    ConvertSurfacePixelsXrgb(image.pixels, image.width, image.height, image.pitch,
                             SurfacePaletteEntries(Screen.primary), Screen.pixels.data(),
                             kScreenWidth * 4);
  } else {
    Screen.pixels.fill(0);
  }
  if (Frontend.video != nullptr) {
    Frontend.video(Screen.pixels.data(), kScreenWidth, kScreenHeight, kScreenWidth * 4);
  }
}

void ResetScreen() {
  Screen.primary = nullptr;
  Screen.pixels.fill(0);
}

bool HostOpenDisplay() {
  return true;
}

bool HostDisplayModeAccepted(DisplayHandle display, int width, int height, int bitsPerPixel) {
  return bitsPerPixel == 8 && width == kScreenWidth && height == kScreenHeight &&
         display->state.primary == nullptr;
}

// The frontend shows one picture: one primary surface at a time.
bool HostPrimaryCreated(SurfaceHandle primary) {
  if (Model.surfaces.Holds(Screen.primary)) return false;
  Screen.primary = primary;
  return true;
}

void HostPrimaryReleased(SurfaceHandle primary) {
  if (Screen.primary == primary) Screen.primary = nullptr;
}

void HostScreenChanged(SurfaceHandle) {}
void HostPresented(uint64_t) {}
