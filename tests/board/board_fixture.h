// The board as a fresh process has it, then powered on: image, overlay and frame buffers
// zero, the battery RAM's last byte as a file would give it.
#pragma once

#include <gtest/gtest.h>

#include "board/board.h"

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MemoryImage.fill(0);
    OverlayRam.fill(0);
    FrameBuffers.fill(0);
    PaletteDirty = 0;
    BoardPowerOn();
  }
};
