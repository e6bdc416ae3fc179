// A host's buttons for the controls, through the system's own key mapping sample by sample:
// Key In and Key Out reach the board after M's four samples however short the press, a tap
// of a matrix key is seen on the shortest press's samples, a long hold lasts as long as the
// button, several buttons at once, and a press made again while the last one still runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/board.h"
#include "controls/controls.h"
#include "input/input.h"
#include "sound/sound.h"

namespace {

void SetKeyboardKey(uint8_t code, bool down) {
  KeyboardState[code] = down ? 0x80 : 0;
}

class ControlPressesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KeyboardState.fill(0);
    MHoldCount = 0;
    EscapeHoldCount = 0;
    EffectEnable = false;
    std::string error;
    ASSERT_TRUE(
        ParseControls("T a Pick\nW left Left\nKEYIN select Credit\nKEYOUT - Pay out\n"
                      "EXIT - Exit\n",
                      &set_, &error))
        << error;
  }

  // One input sample: the presses' step, then the board's latches from the keys.
  void Sample() {
    StepControlPresses(&presses_, set_, SetKeyboardKey);
    stop_ = SpecialKeyStep() == SampleResult::Stop;
    MapKeyRows();
  }

  // Per sample, what the board saw: "M", "KeyIn", "KeyOut", "CB", "T", "W", "Esc", joined.
  std::string Latches() {
    std::string seen;
    const auto add = [&](bool on, const char* what) {
      if (on) seen += std::string(seen.empty() ? "" : "+") + what;
    };
    add(KeyDown(key::kM), "M");
    add((InputLatches.In4000 & kKeyInBit) == 0, "KeyIn");
    add((InputLatches.In4000 & kKeyOutBit) == 0, "KeyOut");
    add((InputLatches.In4000 & kCAndBBit) == 0, "CB");
    add((InputLatches.KeyRow[4] & 0x20) == 0, "T");
    add((InputLatches.KeyRow[1] & 0x20) == 0, "W");
    add(KeyDown(key::kEscape), "Esc");
    return seen.empty() ? "-" : seen;
  }

  std::vector<std::string> Samples(int count) {
    std::vector<std::string> seen;
    for (int i = 0; i < count; ++i) {
      Sample();
      seen.push_back(Latches());
    }
    return seen;
  }

  ControlSet set_;
  ControlPresses presses_;
  bool stop_ = false;
};

using Seen = std::vector<std::string>;

TEST_F(ControlPressesTest, AKeyInTapHoldsMFourSamplesThenC) {
  HoldControl(&presses_, 2, true);
  HoldControl(&presses_, 2, false);  // let go before any sample
  EXPECT_EQ(Samples(9), (Seen{"M", "M", "M", "M", "M+KeyIn", "M+KeyIn", "M+KeyIn", "-", "-"}));
  EXPECT_EQ(MHoldCount, 0u);
  for (uint8_t code : {key::kM, key::kC, key::kB})
    EXPECT_EQ(KeyboardState[code], 0) << int(code);
}

TEST_F(ControlPressesTest, KeyInAndKeyOutLastWhileTheirButtonIsHeld) {
  HoldControl(&presses_, 3, true);
  EXPECT_EQ(Samples(10), (Seen{"M", "M", "M", "M", "M+KeyOut", "M+KeyOut", "M+KeyOut", "M+KeyOut",
                               "M+KeyOut", "M+KeyOut"}));
  HoldControl(&presses_, 3, false);
  EXPECT_EQ(Samples(2), (Seen{"-", "-"}));
  // Let go in the middle of M's samples: the press still ends in Key In.
  HoldControl(&presses_, 2, true);
  EXPECT_EQ(Samples(2), (Seen{"M", "M"}));
  HoldControl(&presses_, 2, false);
  EXPECT_EQ(Samples(6), (Seen{"M", "M", "M+KeyIn", "M+KeyIn", "M+KeyIn", "-"}));
}

TEST_F(ControlPressesTest, AMatrixKeyTapIsSeenOnTheShortestPressesSamples) {
  HoldControl(&presses_, 0, true);
  HoldControl(&presses_, 0, false);
  EXPECT_EQ(Samples(4), (Seen{"T", "T", "T", "-"}));
  static_assert(kShortestPress == 3);
  HoldControl(&presses_, 0, true);
  EXPECT_EQ(Samples(5), (Seen{"T", "T", "T", "T", "T"}));
  HoldControl(&presses_, 0, false);
  EXPECT_EQ(Samples(1), (Seen{"-"}));
}

TEST_F(ControlPressesTest, SeveralButtonsAtOnce) {
  HoldControl(&presses_, 0, true);
  HoldControl(&presses_, 1, true);
  HoldControl(&presses_, 2, true);
  EXPECT_EQ(Samples(5), (Seen{"M+T+W", "M+T+W", "M+T+W", "M+T+W", "M+KeyIn+T+W"}));
  HoldControl(&presses_, 0, false);
  // Key Out while Key In's M is down: C and B together, as on the keyboard.
  HoldControl(&presses_, 3, true);
  EXPECT_EQ(Samples(5), (Seen{"M+KeyIn+W", "M+KeyIn+W", "M+KeyIn+W", "M+KeyIn+W", "M+CB+W"}));
  HoldControl(&presses_, 1, false);
  HoldControl(&presses_, 2, false);
  HoldControl(&presses_, 3, false);
  // Key In's press has had its samples and ends; Key Out's B has been down on one only.
  EXPECT_EQ(Samples(3), (Seen{"M+KeyOut", "M+KeyOut", "-"}));
}

TEST_F(ControlPressesTest, APressMadeAgainWhileItsTailRunsGoesOn) {
  HoldControl(&presses_, 0, true);
  HoldControl(&presses_, 0, false);
  EXPECT_EQ(Samples(2), (Seen{"T", "T"}));
  HoldControl(&presses_, 0, true);
  EXPECT_EQ(Samples(3), (Seen{"T", "T", "T"}));
  HoldControl(&presses_, 0, false);
  EXPECT_EQ(Samples(1), (Seen{"-"}));
  // Buttons past the set's controls are nothing.
  HoldControl(&presses_, kMostControls, true);
  EXPECT_EQ(Samples(1), (Seen{"-"}));
}

TEST_F(ControlPressesTest, ExitHeldIsEscapeHeldAndEndsTheRunOnTheFourthSample) {
  HoldControl(&presses_, 4, true);
  EXPECT_EQ(Samples(3), (Seen{"Esc", "Esc", "Esc"}));
  EXPECT_FALSE(stop_);
  Sample();
  EXPECT_TRUE(stop_);
}

}  // namespace
