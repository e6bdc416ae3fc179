// The core's states are the kit's snapshot files: kova-tool run goes on from a state the core
// made with the very frames and sound the core goes on with, and the core goes on from a
// snapshot kova-tool run made with the frames kova-tool shows after it.
#include <gtest/gtest.h>

#include "frontend.h"
#include "support/png_files.h"
#include "support/programs.h"

namespace {

constexpr int kStateFrame = 60;  // the frames presented when the state is made
constexpr int kFramesAfter = 30;

// A screenshot as 32-bit 0x00RRGGBB pixels, as the core hands its frames over.
std::vector<uint32_t> Screenshot(const std::filesystem::path& path) {
  RgbPicture picture;
  EXPECT_TRUE(ReadRgbPng(path.string(), &picture)) << path;
  std::vector<uint32_t> pixels(picture.rgb.size() / 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = uint32_t{picture.rgb[3 * i]} << 16 | uint32_t{picture.rgb[3 * i + 1]} << 8 |
                picture.rgb[3 * i + 2];
  }
  return pixels;
}

// The samples of a 16-bit mono WAV file kova-tool wrote (its data after the 44-byte header).
std::vector<int16_t> WavSamples(const std::filesystem::path& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  std::vector<int16_t> samples;
  for (size_t i = 44; i + 1 < bytes.size(); i += 2)
    samples.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
  return samples;
}

class KitState : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch_.path().empty());
    ASSERT_TRUE(frontend_.loaded());
    content_ = CopyDemoRomSet(scratch_.path());
  }

  // kova-tool run on the set with keyboard play, screenshots of the frames after kStateFrame.
  ProgramResult RunKovaTool(const std::string& options) const {
    std::string command = std::string(KOVA_BINARY_DIR) + "/kova-tool run -k --romset " +
                          scratch_.path().string() + " --frames 200 " + options;
    for (int frame = kStateFrame + 1; frame <= kStateFrame + kFramesAfter; ++frame)
      command += " --screenshot " + std::to_string(frame) + ":" + Shot(frame).string();
    return RunProgram(command + " 2>&1");
  }

  std::filesystem::path Shot(int frame) const {
    return scratch_.path() / ("frame" + std::to_string(frame) + ".png");
  }

  void ExpectKovaToolFrames(const std::vector<CoreFrame>& frames) const {
    for (int i = 0; i < kFramesAfter; ++i) {
      EXPECT_TRUE(Screenshot(Shot(kStateFrame + 1 + i)) == frames[i].pixels)
          << "frame " << kStateFrame + 1 + i << " differs";
    }
  }

  ScratchDirectory scratch_;
  Frontend frontend_{KOVA_LIBRETRO_CORE};
  std::filesystem::path content_;
};

TEST_F(KitState, KovaToolGoesOnFromTheCoresState) {
  ASSERT_TRUE(frontend_.LoadGame(content_));
  frontend_.RunFrames(kStateFrame);
  const std::filesystem::path state = scratch_.path() / "core.kst";
  WriteBytes(state, frontend_.Serialize());
  const std::vector<CoreFrame> frames = frontend_.RunFrames(kFramesAfter);
  frontend_.api.unloadGame();

  const std::filesystem::path wav = scratch_.path() / "after.wav";
  const ProgramResult result =
      RunKovaTool("--load-state " + state.string() + " --wav " + wav.string());
  ASSERT_EQ(result.status, 0) << result.output;
  ExpectKovaToolFrames(frames);
  // The sound from the state on, sample for sample.
  std::vector<int16_t> sound;
  for (const CoreFrame& frame : frames) {
    for (size_t i = 0; i < frame.sound.size(); i += 2)
      sound.push_back(frame.sound[i]);
  }
  const std::vector<int16_t> heard = WavSamples(wav);
  ASSERT_GE(heard.size(), sound.size());
  EXPECT_TRUE(std::equal(sound.begin(), sound.end(), heard.begin()));
}

TEST_F(KitState, TheCoreGoesOnFromKovaToolsSnapshot) {
  const std::filesystem::path snapshot = scratch_.path() / "tool.kst";
  const ProgramResult result =
      RunKovaTool("--save-state " + std::to_string(kStateFrame) + ":" + snapshot.string());
  ASSERT_EQ(result.status, 0) << result.output;
  std::filesystem::remove(scratch_.path() / "KOVA.DAT");

  ASSERT_TRUE(frontend_.LoadGame(content_));
  ASSERT_TRUE(frontend_.Unserialize(ReadBytes(snapshot)));
  ExpectKovaToolFrames(frontend_.RunFrames(kFramesAfter));
}

}  // namespace
