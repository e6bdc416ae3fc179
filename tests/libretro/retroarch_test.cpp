// Debian's RetroArch playing the demo with the core, under Xvfb, as a player starts it:
// `retroarch -L kova_libretro.so KOVA.BXP`, here for a fixed number of frames with a
// screenshot of the last (--max-frames, --max-frames-ss). The screenshot is the core's own
// picture, so it is the frame the tests' frontend gets at the same place; RetroArch keeps the
// save RAM in its own save file, and a state the tests' frontend made is one RetroArch puts
// back. RetroArch's home, configuration and files are all in the test's own directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "frontend.h"
#include "support/png_files.h"
#include "support/programs.h"

namespace {

constexpr int kFrames = 150;

class RetroArch : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty());
    for (const char* folder : {"set", "home", "saves", "states"})
      std::filesystem::create_directories(scratch_.path() / folder);
    content_ = CopyDemoRomSet(set_);
  }

  void WriteConfig(const std::string& extra = "") const {
    std::ofstream(config_) << "audio_driver = \"null\"\n"
                              "video_driver = \"gl\"\n"
                              "video_vsync = \"false\"\n"
                              "video_gpu_screenshot = \"false\"\n"
                              "menu_driver = \"null\"\n"
                              "config_save_on_exit = \"false\"\n"
                              "savefile_directory = \""
                           << (scratch_.path() / "saves").string()
                           << "\"\n"
                              "savestate_directory = \""
                           << (scratch_.path() / "states").string()
                           << "\"\n"
                              "sort_savefiles_enable = \"false\"\n"
                              "sort_savestates_enable = \"false\"\n"
                              "savestate_file_compression = \"false\"\n"
                              "suspend_screensaver_enable = \"false\"\n"
                              "libretro_info_path = \""
                           << KOVA_BINARY_DIR << "\"\n"
                           << extra;
  }

  // RetroArch's run of `frames` frames, with the screenshot of the last.
  ProgramResult Play(int frames) const {
    const std::string home = home_.string();
    return RunProgram("env HOME=" + home + " XDG_CONFIG_HOME=" + home +
                      "/.config XDG_RUNTIME_DIR=" + home + " " + KOVA_RETROARCH + " --config " +
                      config_.string() + " -L " + KOVA_LIBRETRO_CORE + " " + content_.string() +
                      " --max-frames=" + std::to_string(frames) +
                      " --max-frames-ss --max-frames-ss-path=" + shot_.string() + " -v 2>&1");
  }

  // The screenshot as 32-bit 0x00RRGGBB pixels, as the core hands its frames over.
  std::vector<uint32_t> Screenshot() const {
    RgbPicture picture;
    EXPECT_TRUE(ReadRgbPng(shot_.string(), &picture)) << shot_;
    EXPECT_EQ(picture.width, 640);
    EXPECT_EQ(picture.height, 480);
    std::vector<uint32_t> pixels(picture.rgb.size() / 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
      pixels[i] = uint32_t{picture.rgb[3 * i]} << 16 | uint32_t{picture.rgb[3 * i + 1]} << 8 |
                  picture.rgb[3 * i + 2];
    }
    return pixels;
  }

  ScratchDirectory scratch_;
  std::filesystem::path set_ = scratch_.path() / "set";
  std::filesystem::path home_ = scratch_.path() / "home";
  std::filesystem::path config_ = scratch_.path() / "retroarch.cfg";
  std::filesystem::path shot_ = scratch_.path() / "shot.png";
  std::filesystem::path content_;
};

// The screenshot is one of the frames, the one it should be.
void ExpectFrame(const std::vector<uint32_t>& shot, const std::vector<CoreFrame>& frames,
                 size_t frame) {
  const auto same = std::find_if(frames.begin(), frames.end(),
                                 [&](const CoreFrame& f) { return f.pixels == shot; });
  ASSERT_NE(same, frames.end()) << "the screenshot is none of the core's frames";
  EXPECT_EQ(static_cast<size_t>(same - frames.begin()), frame);
}

TEST_F(RetroArch, PlaysTheDemo) {
  WriteConfig();
  const ProgramResult result = Play(kFrames);
  ASSERT_EQ(result.status, 0) << result.output;
  EXPECT_NE(result.output.find("kova"), std::string::npos) << result.output;
  const std::vector<uint32_t> shot = Screenshot();

  // The same frame from the tests' frontend.
  Frontend frontend{KOVA_LIBRETRO_CORE};
  ASSERT_TRUE(frontend.loaded());
  ASSERT_TRUE(frontend.LoadGame(content_));
  const std::vector<CoreFrame> frames = frontend.RunFrames(kFrames);
  ExpectFrame(shot, frames, kFrames - 1);

  // RetroArch keeps the battery RAM in its own save file; the set's folder stays as it was.
  EXPECT_EQ(ReadBytes(scratch_.path() / "saves" / "KOVA.srm"), frontend.SaveRam());
  EXPECT_FALSE(std::filesystem::exists(set_ / "KOVA.DAT"));
}

// The tests' frontend plays the demo into a game (Key In, then Start) and saves the state
// where RetroArch puts it back at the start; RetroArch then plays on from there.
TEST_F(RetroArch, PutsBackAStateOfTheGame) {
  WriteConfig("savestate_auto_load = \"true\"\n");
  std::vector<CoreFrame> expected;
  {
    Frontend frontend{KOVA_LIBRETRO_CORE};
    ASSERT_TRUE(frontend.loaded());
    ASSERT_TRUE(frontend.LoadGame(content_));
    frontend.RunFrames(30);
    frontend.KeyEvent('m', true);
    frontend.RunFrames(6);
    frontend.KeyEvent('c', true);
    frontend.RunFrames(4);
    frontend.KeyEvent('c', false);
    frontend.KeyEvent('m', false);
    frontend.RunFrames(20);
    frontend.KeyEvent('1', true);
    frontend.RunFrames(3);
    frontend.KeyEvent('1', false);
    frontend.RunFrames(60);
    const std::vector<uint8_t> state = frontend.Serialize();
    ASSERT_FALSE(state.empty());
    WriteBytes(scratch_.path() / "states" / "KOVA.state.auto", state);
    expected = frontend.RunFrames(kFrames + 2);
  }
  const ProgramResult result = Play(kFrames);
  ASSERT_EQ(result.status, 0) << result.output;
  const std::vector<uint32_t> shot = Screenshot();
  // RetroArch puts the state back once its first frame has run: the rest come from the state.
  ExpectFrame(shot, expected, kFrames - 2);
  // The game's board: rows of ivory tile faces inside the game picture.
  const auto ivory = std::count_if(shot.begin(), shot.end(), [](uint32_t pixel) {
    const int red = pixel >> 16 & 0xFF, green = pixel >> 8 & 0xFF, blue = pixel & 0xFF;
    return red > 200 && green > 200 && blue > 150 && blue < red;
  });
  EXPECT_GT(ivory, 40000) << "no board of tiles";
}

}  // namespace
