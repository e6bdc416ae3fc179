// The SDL desktop's texts whatever fonts the machine has, under Xvfb: the test runs once with
// the machine's fonts, once with fontconfig seeing only faces without Chinese, and once with
// no font at all (an empty configuration); KOVA_TEST_FONTS names the case. In each, standard
// error says which case applies, and neither the frame's texts nor the dialog's buttons are
// ever drawn blank.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "sdl_test_support.h"

namespace {

using sdltest::WaitUntil;

struct FontCase {
  std::string name;
  std::string message;  // on standard error
  bool chineseGlyphs;   // Chinese characters have glyphs of their own
  bool laidOut;         // a face the frame was laid out for: inside the extent, in the boxes
};

const FontCase kCases[] = {
    {"chinese", "kova: texts in ", true, true},
    {"latin", "kova: no font with Chinese characters; texts in ", false, false},
    {"none", "kova: no font found; texts in the built-in bitmap font (ASCII only)\n", false, true},
};

const FontCase* CurrentCase() {
  const char* name = std::getenv("KOVA_TEST_FONTS");
  for (const FontCase& c : kCases) {
    if (name != nullptr && c.name == name) return &c;
  }
  return nullptr;
}

constexpr int kWidth = 200;
constexpr int kHeight = 30;
constexpr uint8_t kInk = 9;

// The text drawn at (4, 4) on a fresh surface: its pixels and its extent.
struct Drawing {
  std::vector<uint8_t> pixels;
  int width = 0;
  int height = 0;
  int Lit() const { return static_cast<int>(std::count(pixels.begin(), pixels.end(), kInk)); }
  int LitOutsideExtent() const {
    int outside = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const bool inside = x >= 4 && x < 4 + width && y >= 4 && y < 4 + height;
        if (pixels[y * kWidth + x] == kInk && !inside) ++outside;
      }
    }
    return outside;
  }
};

Drawing Draw(DisplayHandle display, const std::string& text) {
  Drawing drawing;
  drawing.pixels.assign(kWidth * kHeight, 0);
  SurfaceHandle surface =
      CreateClientSurface(display, kWidth, kHeight, kWidth, drawing.pixels.data(), false);
  TextContext context = GetSurfaceTextContext(surface);
  EXPECT_NE(context, nullptr);
  if (context != nullptr) {
    SetTextColourIndex(context, kInk);
    EXPECT_TRUE(GetTextExtent(context, text, &drawing.width, &drawing.height));
    EXPECT_TRUE(DrawText(context, 4, 4, text));
    ReleaseSurfaceTextContext(surface, context);
  }
  ReleaseSurface(surface);
  return drawing;
}

TEST(SdlFonts, TextsAreNeverBlankAndStandardErrorSaysWhichFontDrawsThem) {
  const FontCase* fonts = CurrentCase();
  ASSERT_NE(fonts, nullptr) << "KOVA_TEST_FONTS names no case";
  sdltest::RegisterTestClass();
  WindowHandle window =
      CreateMainWindow(sdltest::kClassName, "kova fonts test", 0, 0, ScreenWidth(), ScreenHeight());
  ASSERT_NE(window, nullptr);
  ShowWindow(window);
  testing::internal::CaptureStderr();
  DisplayHandle display = CreateDisplay();  // finds the fonts
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(said.rfind(fonts->message, 0), 0u) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

  // The frame's texts, each inside its extent; the help panel's longest word in its box.
  for (const std::string text : {"Key In", "Yourself", "WEB SITE", "M + C", "xx"}) {
    SCOPED_TRACE(text);
    const Drawing drawing = Draw(display, text);
    EXPECT_GT(drawing.Lit(), 5 * static_cast<int>(text.size()) / 2);
    if (fonts->laidOut) {
      EXPECT_EQ(drawing.LitOutsideExtent(), 0);
    }
    EXPECT_GT(drawing.height, 8);
    EXPECT_LE(drawing.height, 19) << "sized for bands of 19 to 23 pixels";
  }
  if (fonts->laidOut) {
    EXPECT_LE(Draw(display, "Yourself").width, 52) << "the help boxes are 52 pixels wide";
  }
  const Drawing first = Draw(display, "青");
  const Drawing second = Draw(display, "雲");
  EXPECT_GT(first.Lit(), 0) << "a character without a glyph still shows";
  EXPECT_EQ(first.pixels != second.pixels, fonts->chineseGlyphs);

  // The play-mode dialog's OK button carries its text in the window text colour.
  DialogTemplate dialogTemplate;
  dialogTemplate.width = 187;
  dialogTemplate.height = 159;
  dialogTemplate.controls = {
      {1033, ControlKind::PushButtonMultiline, 7, 68, 82, 50, "Mouse"},
      {kIdOk, ControlKind::PushButtonMultiline, 7, 122, 173, 30, "OK"},
  };
  WindowHandle dialog =
      CreateDialog(dialogTemplate, window, [](WindowHandle, MessageKind kind, uint64_t, int64_t) {
        return kind == MessageKind::InitDialog;
      });
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(SetWindowPosition(dialog, 100, 100));
  ShowWindow(dialog);
  UpdateWindow(dialog);
  // The OK button in screen pixels: a 3-pixel frame, an 18-pixel caption, 2 pixels a unit.
  const int left = 100 + 3 + 2 * 7 + 4;
  const int top = 100 + 21 + 2 * 122 + 4;
  const int right = 100 + 3 + 2 * (7 + 173) - 4;
  const int bottom = 100 + 21 + 2 * (122 + 30) - 4;
  int ink = 0;
  EXPECT_TRUE(WaitUntil(
      [&] {
        const sdltest::Screenshot shot = sdltest::TakeScreenshot();
        ink = 0;
        for (int y = top; y < bottom; ++y) {
          for (int x = left; x < right; ++x)
            ink += (shot.At(x, y) & 0xFFFFFF) < 0x404040 ? 1 : 0;
        }
        return ink > 20;
      },
      dialog))
      << ink << " dark pixels in the OK button";
  DestroyWindow(dialog);
  ReleaseDisplay(display);
  DestroyWindow(window);
}

}  // namespace
