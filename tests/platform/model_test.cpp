// The host model's own parts that no host changes, through the headless host: its tables
// running full, the limit of planned failures, a device that plays buffers played once
// itself, the dialog keys' focus, and the bitmap font's two cell layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/model/model.h"

namespace {

class HostModelTest : public ::testing::Test {
 protected:
  void SetUp() override { HeadlessReset(); }
  void TearDown() override { HeadlessReset(); }
};

// A full table refuses the next object; a released record serves again.
TEST_F(HostModelTest, AFullTableRefusesTheNextObjectUntilOneIsReleased) {
  DisplayHandle display = CreateDisplay();
  ASSERT_NE(display, nullptr);
  std::vector<SurfaceHandle> surfaces;
  for (size_t i = 0; i < kMaxSurfaces; ++i) {
    surfaces.push_back(CreateSurface(display, 4, 4, false));
    ASSERT_NE(surfaces.back(), nullptr) << i;
  }
  EXPECT_EQ(CreateSurface(display, 4, 4, false), nullptr);
  ReleaseSurface(surfaces[10]);
  SurfaceHandle again = CreateSurface(display, 4, 4, false);
  EXPECT_EQ(again, surfaces[10]) << "the released record";
  EXPECT_TRUE(FillSurface(again, 3));
  EXPECT_EQ(HeadlessLiveHandleCounts().surfaces, static_cast<int>(kMaxSurfaces));
}

TEST_F(HostModelTest, EightFailuresCanBePlannedPerOperation) {
  for (uint32_t occurrence = 1; occurrence <= kPlannedFailures; ++occurrence)
    EXPECT_TRUE(FailPlatformCall(PlatformCall::CreateInput, 2 * occurrence));
  EXPECT_FALSE(FailPlatformCall(PlatformCall::CreateInput, 99)) << "no room for a ninth";
  EXPECT_TRUE(FailPlatformCall(PlatformCall::CreateInput, kEveryCall)) << "every call still can";
  StopFailingPlatformCall(PlatformCall::CreateInput);
  int created = 0;
  for (size_t call = 1; call <= 2 * kPlannedFailures; ++call) {
    InputHandle input = CreateInput();
    created += input != nullptr ? 1 : 0;
    ReleaseInput(input);
  }
  EXPECT_EQ(created, static_cast<int>(2 * kPlannedFailures)) << "stopping drops every plan";
  EXPECT_EQ(PlatformCallCount(PlatformCall::CreateInput), 2 * kPlannedFailures);
}

// A device that plays buffers played once itself (the browser's) has only the looping ones
// mixed; the others' cursors still move, and they stop at their end.
TEST_F(HostModelTest, ADeviceCanLeaveBuffersPlayedOnceUnmixed) {
  SoundHandle sound = CreateSound();
  ASSERT_TRUE(SetPriorityLevel(sound, nullptr));
  SoundBufferHandle stream = CreateSecondaryBuffer(sound, 7056, kDeviceFormat);
  SoundBufferHandle effect = CreateSecondaryBuffer(sound, 40, kDeviceFormat);  // 20 samples
  for (SoundBufferHandle buffer : {stream, effect}) {
    void* first = nullptr;
    uint32_t bytes = 0;
    ASSERT_TRUE(
        LockBuffer(buffer, 0, buffer == stream ? 7056 : 40, &first, &bytes, nullptr, nullptr));
    std::vector<int16_t> samples(bytes / 2, buffer == stream ? 100 : 1000);
    std::copy(samples.begin(), samples.end(), static_cast<int16_t*>(first));
    ASSERT_TRUE(UnlockBuffer(buffer, first, bytes, nullptr, 0));
  }
  ASSERT_TRUE(PlayBuffer(stream, true));
  ASSERT_TRUE(PlayBuffer(effect, false));
  std::vector<int32_t> mix(10, 0);
  MixSoundBuffers(sound, mix.data(), 10, false);
  EXPECT_EQ(mix, std::vector<int32_t>(10, 100));
  uint32_t cursor = 0;
  ASSERT_TRUE(GetPlayCursor(effect, &cursor));
  EXPECT_EQ(cursor, 20u);
  MixSoundBuffers(sound, mix.data(), 10, true);
  EXPECT_EQ(mix, std::vector<int32_t>(10, 100 + 100 + 1000));
  bool playing = true;
  ASSERT_TRUE(IsBufferPlaying(effect, &playing));
  EXPECT_FALSE(playing) << "20 samples played";
  ASSERT_TRUE(GetPlayCursor(effect, &cursor));
  EXPECT_EQ(cursor, 0u);
}

bool IgnoreAll(WindowHandle, MessageKind, uint64_t, int64_t) {
  return false;
}

// Tab moves the focus over the controls that take it, Shift+Tab back; Space and Enter press
// the focused push button.
TEST_F(HostModelTest, TheDialogKeysMoveTheFocusAndPressTheFocusedButton) {
  DialogTemplate dialogTemplate;
  dialogTemplate.width = 100;
  dialogTemplate.height = 60;
  dialogTemplate.controls = {{1, ControlKind::StaticCentred, 0, 0, 10, 10, "a"},
                             {2, ControlKind::EditCentredReadOnly, 0, 10, 10, 10, "b"},
                             {3, ControlKind::PushButtonMultiline, 0, 20, 10, 10, "c"},
                             {4, ControlKind::PushButtonMultiline, 20, 20, 10, 10, "d"}};
  WindowHandle dialog = CreateDialog(dialogTemplate, nullptr, IgnoreAll);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->focused, 1) << "the first control that takes the focus";
  const Message tab{dialog, MessageKind::KeyDown, 0x09, 0};
  std::vector<int> focus;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(IsDialogMessage(dialog, tab));
    focus.push_back(dialog->focused);
  }
  EXPECT_EQ(focus, (std::vector<int>{2, 3, 1, 2}));
  HeadlessSetKey(0x2A, true);  // Shift
  ASSERT_TRUE(IsDialogMessage(dialog, tab));
  HeadlessSetKey(0x2A, false);
  EXPECT_EQ(dialog->focused, 1);
  // The button under a point of the window: the client area starts inside the frame and the
  // caption, at 2 pixels a dialog unit.
  EXPECT_EQ(DialogButtonAt(dialog, kDialogFrame + 1, kDialogFrame + kDialogCaption + 41), 2);
  EXPECT_EQ(DialogButtonAt(dialog, kDialogFrame + 41, kDialogFrame + kDialogCaption + 41), 3);
  EXPECT_EQ(DialogButtonAt(dialog, kDialogFrame + 1, kDialogFrame + kDialogCaption + 1), -1)
      << "a static text is no button";
}

struct FontCase {
  const char* text;
  int systemWidth;
  int smallWidth;
};

// ASCII in narrow cells, anything else (and a broken byte) in wide ones: 8 and 16 pixels in
// the System font's cells, 6 in the small ones, which keep the help panel's longest word
// inside its 52-pixel box.
TEST_F(HostModelTest, TheBitmapFontsCellsGiveTheWidths) {
  const FontCase cases[] = {
      {"", 0, 0},       {"Yourself", 64, 48}, {"M + C", 40, 30},
      {"祝您", 32, 12}, {"A\xFF", 24, 12},    {"~", 8, 6},
  };
  for (const FontCase& c : cases) {
    EXPECT_EQ(BitmapTextWidth(c.text, kSystemFontCells), c.systemWidth) << c.text;
    EXPECT_EQ(BitmapTextWidth(c.text, kSmallFontCells), c.smallWidth) << c.text;
  }
  for (const BitmapFontCells* cells : {&kSystemFontCells, &kSmallFontCells}) {
    SurfacePixels surface;
    ASSERT_TRUE(AllocateSurfacePixels(&surface, 80, 20, false));
    EXPECT_EQ(DrawBitmapText(surface, 2, 1, "Key 祝", 7, *cells),
              BitmapTextWidth("Key 祝", *cells));
    int inked = 0;
    for (int y = 0; y < surface.height; ++y) {
      for (int x = 0; x < surface.width; ++x) {
        if (surface.pixels[y * surface.pitch + x] == 0) continue;
        ++inked;
        EXPECT_EQ(surface.pixels[y * surface.pitch + x], 7);
        EXPECT_TRUE(x >= 2 && x < 2 + BitmapTextWidth("Key 祝", *cells) && y >= 1 &&
                    y < 1 + cells->height)
            << x << ", " << y;
      }
    }
    EXPECT_GT(inked, 20);
  }
}

}  // namespace
