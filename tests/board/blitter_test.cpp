#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "board/board.h"
#include "board_fixture.h"

namespace {

// Marker for pixels the blitter must leave alone. It is bank 7 with pen 14; no copy here uses bank
// 7 and a fill writes 0, so a drawn pixel cannot pass for an untouched one.
constexpr uint8_t kUntouched = 0xEE;

// Source pixel i as the blitter must see it: the store's byte, 0 past its end.
uint8_t SourcePixel(uint64_t i) {
  return i < kGraphicsStoreSize ? GraphicsStore[i] : 0;
}

using Registers = std::array<uint8_t, 9>;  // 0xFFF0-0xFFF8

// Width and height are stored less one, width in words of three pixels: 9 and 9 mean 30 x 10. The
// high bits of x and y share a byte, x bits 8-10 in its bits 0-2 and y bits 8-9 in its bits 3-4.
// Negative positions go in as two's complement: x = -3 gives 0xFD with high bits 7.
Registers Blit(uint8_t width, uint8_t height, uint32_t word, uint8_t mode, int x, int y) {
  return {width,
          height,
          static_cast<uint8_t>(word),
          static_cast<uint8_t>(word >> 8),
          static_cast<uint8_t>(word >> 16),
          mode,
          static_cast<uint8_t>(x),
          static_cast<uint8_t>((x >> 8 & 0x07) | (y >> 8 & 0x03) << 3),
          static_cast<uint8_t>(y)};
}

struct BlitCase {
  std::string name;
  Registers registers;
  // What must be drawn: the clipped rectangle in the draw buffer (width 0 for nothing), and
  // the source pixel of its top-left corner with the step from one source row to the next.
  int x, y, width, height;
  // Three times the word address, plus one stride for each row cut off at the top and one pixel
  // for each column cut off at the left. Fill cases read no source and leave it 0.
  uint32_t source;
  uint32_t stride;
};

class BlitterTest : public BoardTest, public ::testing::WithParamInterface<BlitCase> {
 protected:
  // Pixel values 0-31 with pen 0 among them, different from row to row of any stride.
  static void SetUpTestSuite() {
    for (uint32_t i = 0; i < kGraphicsStoreSize; ++i) {
      // Without i >> 11 the pattern would repeat every 32 pixels, and rows 768 apart, a multiple
      // of 32, would all look the same.
      GraphicsStore[i] = static_cast<uint8_t>((i * 7 + (i >> 11)) & 31);
    }
  }

  // Relies on the nine registers lying in a row from kBlitWidth in the order Blit packs them. The
  // start write must come last, as the blit runs at once with what the registers then hold.
  static void Start(const Registers& registers) {
    for (size_t i = 0; i < registers.size(); ++i) {
      WriteMemory(static_cast<uint16_t>(kBlitWidth + i), registers[i]);
    }
    WriteMemory(kBlitStart, 0);
  }

  // Checks every pixel of both buffers against the case: inside its rectangle of the draw
  // buffer the copied or filled value, everywhere else the value from before.
  static void ExpectDrawn(const BlitCase& c, int drawBuffer) {
    const uint8_t mode = c.registers[5];
    const bool fill = (mode & 0x10) != 0;
    const bool opaque = (mode & 0x08) != 0;
    const auto bank = static_cast<uint8_t>((mode & 0x07) << 5);
    int wrong = 0;
    for (int buffer = 0; buffer < 2; ++buffer) {
      for (int row = 0; row < kFrameHeight; ++row) {
        for (int column = 0; column < kFrameWidth; ++column) {
          uint8_t expected = kUntouched;
          const bool inside = buffer == drawBuffer && column >= c.x && column < c.x + c.width &&
                              row >= c.y && row < c.y + c.height;
          if (inside && fill) {
            expected = 0;
          } else if (inside) {
            // In RightEdge, row 6, column 511 is one row and one column into the rectangle, so its
            // source pixel is 30 + 6 + 1 = 37. The pattern there is 37 * 7 & 31 = 3, and bank 0
            // leaves it 3.
            const uint8_t pixel =
                SourcePixel(c.source + uint64_t{c.stride} * (row - c.y) + (column - c.x));
            if (opaque || pixel != 0) expected = pixel | bank;
          }
          const uint8_t actual = FrameBuffer(buffer)[row * kFrameWidth + column];
          // Mismatches are all counted but just the first five printed, to keep a badly wrong blit
          // from flooding the log.
          if (actual != expected && ++wrong <= 5) {
            ADD_FAILURE() << "buffer " << buffer << " row " << row << " column " << column << ": "
                          << int{actual} << ", expected " << int{expected};
          }
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }
};

TEST_P(BlitterTest, DrawsExactlyTheClippedRectangle) {
  // Set-up leaves the buffers at 0, which is also what a fill writes, so without the marker a
  // missing fill would go unnoticed.
  FrameBuffers.fill(kUntouched);
  Start(GetParam().registers);
  ExpectDrawn(GetParam(), 1);
}

TEST_P(BlitterTest, DrawsIntoTheOtherBufferAfterAFlipAndRepeatsOnASecondStart) {
  WriteMemory(kDisplayControl, 0x01);
  FlipFrameBuffers();
  ASSERT_EQ(DrawBuffer, 0);
  FrameBuffers.fill(kUntouched);
  Start(GetParam().registers);
  // Wipes the first result and starts again without rewriting the registers, so the second picture
  // can come only from values that outlived the first blit.
  FrameBuffers.fill(kUntouched);
  WriteMemory(kBlitStart, 0x77);
  ExpectDrawn(GetParam(), 0);
}

constexpr uint32_t kLastWordInside = kGraphicsStoreSize / 3;  // its pixels 1 and 2 are past

// Positions are signed, x with 11 bits and y with 10: 0x300 is y = -256, while y = 511 stays
// positive and falls below the buffer. In CornerBeyondAllEdges, 768 x 256 pixels at (-100, -20)
// leave 512 columns and 236 rows; the source starts at 5 * 3 = 15 and skips 20 rows of 768 and 100
// pixels. XYRegisterBits5To7Ignored lists raw bytes because Blit masks those bits away.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlitterTest,
    ::testing::Values(
        BlitCase{"PowerOnRegisters", Blit(0, 0, 0, 0x00, 0, 0), 0, 0, 3, 1, 0, 3},
        BlitCase{"Transparent", Blit(9, 9, 0x20, 0x05, 17, 33), 17, 33, 30, 10, 0x60, 30},
        BlitCase{"Opaque", Blit(9, 9, 0x20, 0x0D, 17, 33), 17, 33, 30, 10, 0x60, 30},
        BlitCase{"RightEdge", Blit(1, 1, 10, 0x08, 510, 5), 510, 5, 2, 2, 30, 6},
        BlitCase{"RightEdgeTransparent", Blit(1, 3, 10, 0x03, 510, 5), 510, 5, 2, 4, 30, 6},
        BlitCase{"LeftEdge", Blit(1, 1, 0, 0x08, -3, 0), 0, 0, 3, 2, 3, 6},
        BlitCase{"TopEdge", Blit(0, 3, 0, 0x08, 4, -2), 4, 0, 3, 2, 6, 3},
        BlitCase{"BottomEdge", Blit(0, 3, 0, 0x08, 4, 238), 4, 238, 3, 2, 0, 3},
        BlitCase{"CornerBeyondAllEdges", Blit(255, 255, 5, 0x09, -100, -20), 0, 0, 512, 236,
                 15 + 20 * 768 + 100, 768},
        BlitCase{"Largest", Blit(255, 255, 0x1000, 0x0B, -128, -8), 0, 0, 512, 240,
                 0x3000 + 8 * 768 + 128, 768},
        BlitCase{"LargestTransparent", Blit(255, 255, 0x1001, 0x06, -127, -8), 0, 0, 512, 240,
                 0x3003 + 8 * 768 + 127, 768},
        BlitCase{"Y300IsBelowTheBuffer", Blit(0, 0, 0, 0x08, 0, 300), 0, 0, 0, 0, 0, 0},
        BlitCase{"Y240IsBelowTheBuffer", Blit(0, 0, 0, 0x08, 0, 240), 0, 0, 0, 0, 0, 0},
        BlitCase{"Y0x300IsMinus256", Blit(0, 255, 0, 0x08, 0, 0x300), 0, 0, 0, 0, 0, 0},
        BlitCase{"YMinus255", Blit(0, 255, 0, 0x08, 0, -255), 0, 0, 3, 1, 255 * 3, 3},
        BlitCase{"Y511IsPositive", Blit(0, 0, 0, 0x08, 0, 511), 0, 0, 0, 0, 0, 0},
        BlitCase{"X1023IsPositive", Blit(0, 0, 0, 0x08, 1023, 0), 0, 0, 0, 0, 0, 0},
        BlitCase{"X512IsRightOfTheBuffer", Blit(0, 0, 0, 0x08, 512, 0), 0, 0, 0, 0, 0, 0},
        BlitCase{"XMinus1024", Blit(255, 0, 0, 0x08, -1024, 0), 0, 0, 0, 0, 0, 0},
        BlitCase{"XMinus766", Blit(255, 0, 0, 0x08, -766, 0), 0, 0, 2, 1, 766, 768},
        BlitCase{"ModeBits5To7Ignored", Blit(9, 9, 0x20, 0xE5, 17, 33), 17, 33, 30, 10, 0x60, 30},
        BlitCase{"SourceBits22And23Ignored", Blit(3, 2, 0xC10000, 0x08, 0, 0), 0, 0, 12, 3, 0x30000,
                 12},
        BlitCase{
            "XYRegisterBits5To7Ignored", {3, 2, 0, 0, 0, 0x08, 5, 0xE0, 7}, 5, 7, 12, 3, 0, 12},
        BlitCase{"SourcePastTheEndOpaque", Blit(0, 1, 0x3FFFFF, 0x0A, 0, 0), 0, 0, 3, 2,
                 0x3FFFFF * 3, 3},
        BlitCase{"SourcePastTheEndTransparent", Blit(0, 1, 0x3FFFFF, 0x02, 0, 0), 0, 0, 3, 2,
                 0x3FFFFF * 3, 3},
        BlitCase{"SourceReachesTheEnd", Blit(1, 1, kLastWordInside, 0x09, 0, 0), 0, 0, 6, 2,
                 kLastWordInside * 3, 6},
        BlitCase{"SourceReachesTheEndClipped", Blit(255, 3, kLastWordInside - 300, 0x0C, -2, 0), 0,
                 0, 512, 4, (kLastWordInside - 300) * 3 + 2, 768},
        BlitCase{"FillLeftEdge", Blit(9, 0, 0, 0x10, -10, 7), 0, 7, 20, 1, 0, 0},
        BlitCase{"FillIgnoresBankAndOpaque", Blit(9, 0, 0x55, 0x1F, -10, 7), 0, 7, 20, 1, 0, 0},
        BlitCase{"FillCorner", Blit(9, 19, 0, 0x10, 500, 230), 500, 230, 12, 10, 0, 0},
        BlitCase{"FillTopEdge", Blit(0, 9, 0, 0x10, 3, -4), 3, 0, 3, 6, 0, 0},
        BlitCase{"FillLargest", Blit(255, 255, 0, 0x10, -1, -1), 0, 0, 512, 240, 0, 0},
        BlitCase{"FillRightOfTheBuffer", Blit(9, 19, 0, 0x10, 512, 0), 0, 0, 0, 0, 0, 0},
        BlitCase{"FillBelowTheBuffer", Blit(9, 19, 0, 0x10, 0, 240), 0, 0, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<BlitCase>& info) { return info.param.name; });

TEST_F(BoardTest, PaletteBankAndPenZero) {
  GraphicsStore[0] = 7;
  GraphicsStore[1] = 0;
  GraphicsStore[2] = 31;
  FrameBuffers.fill(kUntouched);
  WriteMemory(kBlitMode, 0x05);  // bank 5, pen 0 transparent
  WriteMemory(kBlitStart, 0);
  // Bank 5 becomes the top three bits: 5 << 5 is 0xA0, and pen 7 makes it 0xA7.
  EXPECT_EQ(FrameBuffer(1)[0], 0xA7);
  EXPECT_EQ(FrameBuffer(1)[1], kUntouched);
  EXPECT_EQ(FrameBuffer(1)[2], 0xBF);
  WriteMemory(kBlitMode, 0x0D);  // opaque
  WriteMemory(kBlitStart, 0);
  EXPECT_EQ(FrameBuffer(1)[1], 0xA0);
}

// The transparent copy tests sixteen, then eight pixels at a time (a row of 24 takes one step
// of each): a pen 0 next to pen 1, runs of pen 0 and pen 0 at either end of a group must each
// be seen on their own.
TEST_F(BoardTest, TransparentCopySeesEachPenZeroInAGroup) {
  constexpr std::array<uint8_t, 24> kRow = {
      0,  1, 0, 0, 1, 2,  0, 1,  // pen 0 first, and before pen 1
      1,  0, 0, 0, 0, 0,  0, 1,  // a run of pen 0
      31, 0, 1, 1, 0, 30, 1, 0,  // pen 0 last
  };
  // Kept and put back at the end, as the fixture's set-up does not fill the graphics store again.
  std::array<uint8_t, 24> saved;
  std::copy_n(GraphicsStore.begin(), 24, saved.begin());
  std::copy(kRow.begin(), kRow.end(), GraphicsStore.begin());
  FrameBuffers.fill(kUntouched);
  WriteMemory(kBlitWidth, 7);  // 24 pixels
  WriteMemory(kBlitMode, 0x02);
  WriteMemory(kBlitStart, 0);
  for (size_t i = 0; i < kRow.size(); ++i) {
    EXPECT_EQ(FrameBuffer(1)[i], kRow[i] != 0 ? (kRow[i] | 0x40) : kUntouched) << i;
  }
  std::copy(saved.begin(), saved.end(), GraphicsStore.begin());
}

TEST_F(BoardTest, FlipFollowsBit0AndReportsItInBit4) {
  WriteMemory(kDisplayControl, 0x07);
  EXPECT_EQ(DrawBuffer, 1);  // writing bit 0 alone moves nothing
  EXPECT_EQ(ShownBuffer, 0);
  FlipFrameBuffers();
  EXPECT_EQ(ShownBuffer, 1);
  EXPECT_EQ(DrawBuffer, 0);
  EXPECT_EQ(DisplayControl(), 0x17);
  WriteMemory(kDisplayControl, 0xE6);
  // Bit 4 still holds the 1 from the last flip, so the written 0xE6 reads as 0xF6 until the next
  // flip copies bit 0 there.
  EXPECT_EQ(DisplayControl(), 0xF6);
  FlipFrameBuffers();
  EXPECT_EQ(ShownBuffer, 0);
  EXPECT_EQ(DrawBuffer, 1);
  EXPECT_EQ(DisplayControl(), 0xE6);
}

}  // namespace
