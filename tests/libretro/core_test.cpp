// The libretro core as a frontend sees it, loaded by the tests' own small frontend: what it
// says of itself, the demo's picture and sound frame by frame, the keyboard, the RetroPad and
// the mouse reaching the board, states that repeat a run exactly and refuse what is damaged or
// foreign without touching the machine, the battery RAM as the save RAM, the core options,
// the end of a run, a restart and a ROM set that cannot be loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>

#include "board/board.h"
#include "frontend.h"
#include "romset/romset.h"

namespace {

constexpr int kFrameSamples = 750;   // 17 ms at 44.1 kHz: 749 or 750 samples a frame
constexpr size_t kCreditsAt = 0x04;  // the demo's credits in its battery RAM (demo/src/nvram.h)

// The point of the screen inside the game picture, and one in the frame around it.
constexpr int kGameX = 320;
constexpr int kGameY = 280;
constexpr int kFrameX = 10;
constexpr int kFrameY = 10;

uint32_t PixelAt(const CoreFrame& frame, int x, int y) {
  return frame.pixels[static_cast<size_t>(y) * frame.width + x];
}

// The battery RAM's bytes from the save RAM (KOVA.DAT's content).
std::vector<uint8_t> BatteryRam(const std::vector<uint8_t>& saveRam) {
  std::vector<uint8_t> ram = saveRam;
  for (uint8_t& byte : ram)
    byte = NvramSubstitution[byte];
  return ram;
}

class CoreTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(frontend_.loaded()) << "cannot load " << KOVA_LIBRETRO_CORE << ", missing "
                                    << testing::PrintToString(frontend_.missing);
    ASSERT_FALSE(scratch_.path().empty());
    content_ = CopyDemoRomSet(scratch_.path());
  }

  void Load() { ASSERT_TRUE(frontend_.LoadGame(content_)); }

  // Key In as a player does it on the keyboard: M held, then C too, then both let go.
  void KeyIn() {
    frontend_.KeyEvent('m', true);
    frontend_.RunFrames(6);
    frontend_.KeyEvent('c', true);
    frontend_.RunFrames(4);
    frontend_.KeyEvent('c', false);
    frontend_.KeyEvent('m', false);
    frontend_.RunFrames(2);
  }

  uint8_t Credits() { return BatteryRam(frontend_.SaveRam())[kCreditsAt]; }

  ScratchDirectory scratch_;
  Frontend frontend_{KOVA_LIBRETRO_CORE};
  std::filesystem::path content_;
};

TEST_F(CoreTest, SaysWhatItIsAndWhatItPlays) {
  EXPECT_EQ(frontend_.api.apiVersion(), RETRO_API_VERSION);
  retro_system_info info{};
  frontend_.api.systemInfo(&info);
  EXPECT_STREQ(info.library_name, "kova");
  EXPECT_STREQ(info.valid_extensions, "bxp");
  EXPECT_TRUE(info.need_fullpath);
  EXPECT_TRUE(info.block_extract);

  retro_system_av_info av{};
  frontend_.api.avInfo(&av);
  EXPECT_EQ(av.geometry.base_width, 640u);
  EXPECT_EQ(av.geometry.base_height, 480u);
  EXPECT_FLOAT_EQ(av.geometry.aspect_ratio, 4.0f / 3.0f);
  EXPECT_DOUBLE_EQ(av.timing.fps, 1000.0 / 17);
  EXPECT_DOUBLE_EQ(av.timing.sample_rate, 44100.0);

  for (const char* key : {"kova_play_mode", "kova_language", "kova_turn_length"})
    EXPECT_TRUE(frontend_.declaredOptions.count(key)) << key;
  EXPECT_EQ(frontend_.declaredOptions["kova_play_mode"], "Play mode; keyboard|mouse");
  EXPECT_EQ(frontend_.declaredOptions["kova_language"], "Language; English|Chinese");
}

TEST_F(CoreTest, ShowsTheDemoAndPlaysItsSoundFrameByFrame) {
  Load();
  EXPECT_TRUE(frontend_.keyboardCallbackSet);
  const std::vector<CoreFrame> frames = frontend_.RunFrames(120);
  size_t samples = 0;
  for (const CoreFrame& frame : frames) {
    ASSERT_EQ(frame.width, 640u);
    ASSERT_EQ(frame.height, 480u);
    ASSERT_EQ(frame.pixels.size(), 640u * 480u);
    // A frame's sound, in stereo: 17 ms of 44.1 kHz, both channels the same.
    EXPECT_GE(frame.sound.size(), 2u * (kFrameSamples - 1));
    EXPECT_LE(frame.sound.size(), 2u * kFrameSamples);
    for (size_t i = 0; i < frame.sound.size(); i += 2)
      ASSERT_EQ(frame.sound[i], frame.sound[i + 1]);
    samples += frame.sound.size() / 2;
  }
  // Exactly the samples of 120 frames' milliseconds, however they fall into the frames.
  EXPECT_EQ(samples, 120u * 17 * 44100 / 1000);
  // After the fade-in, the frame picture around the game and the game picture itself.
  const CoreFrame& last = frames.back();
  EXPECT_NE(PixelAt(last, kFrameX, kFrameY), 0u);
  const auto lit = std::count_if(last.pixels.begin(), last.pixels.end(),
                                 [](uint32_t pixel) { return pixel != 0; });
  EXPECT_GT(lit, 640 * 480 / 2);
  int gameColours = 0;
  for (int x = 64; x < 576; x += 8)
    gameColours += PixelAt(last, x, kGameY) != PixelAt(last, 64, kGameY) ? 1 : 0;
  EXPECT_GT(gameColours, 0) << "the game picture is one colour";
  // The demo's attract screen plays music: not every sample is silent.
  const bool sounding = std::any_of(frames.begin() + 60, frames.end(), [](const CoreFrame& frame) {
    return std::any_of(frame.sound.begin(), frame.sound.end(), [](int16_t s) { return s != 0; });
  });
  EXPECT_TRUE(sounding);
}

TEST_F(CoreTest, TheSameContentAndOptionsGiveTheSameRun) {
  Load();
  const std::vector<CoreFrame> first = frontend_.RunFrames(90);
  frontend_.api.unloadGame();
  Load();
  EXPECT_EQ(frontend_.RunFrames(90), first);
}

TEST_F(CoreTest, KeysReachTheBoardThroughTheCallbackAndThroughPolling) {
  Load();
  frontend_.RunFrames(30);
  EXPECT_EQ(Credits(), 0);
  KeyIn();
  EXPECT_EQ(Credits(), 1);
  // The same with the keys as the frontend reports their state.
  frontend_.input.keys['m'] = true;
  frontend_.RunFrames(6);
  frontend_.input.keys['c'] = true;
  frontend_.RunFrames(4);
  frontend_.input.keys['c'] = false;
  frontend_.input.keys['m'] = false;
  frontend_.RunFrames(2);
  EXPECT_EQ(Credits(), 2);
  // Key Out: M, then B.
  frontend_.KeyEvent('m', true);
  frontend_.RunFrames(6);
  frontend_.KeyEvent('b', true);
  frontend_.RunFrames(4);
  frontend_.KeyEvent('b', false);
  frontend_.KeyEvent('m', false);
  frontend_.RunFrames(2);
  EXPECT_EQ(Credits(), 0);
}

// The demo's KOVA.KEYS: KEYIN on Select, Start on 1, the cursor on the d-pad; each shown as
// an input descriptor with its label.
TEST_F(CoreTest, TheRetroPadPlaysTheKeysOfTheControlsFile) {
  Load();
  auto described = [&](unsigned id) {
    for (const auto& descriptor : frontend_.descriptors) {
      if (descriptor.device == RETRO_DEVICE_JOYPAD && descriptor.id == id) {
        return descriptor.description;
      }
    }
    return std::string("(none)");
  };
  EXPECT_EQ(described(RETRO_DEVICE_ID_JOYPAD_SELECT), "Credit");
  EXPECT_EQ(described(RETRO_DEVICE_ID_JOYPAD_START), "Start");
  EXPECT_EQ(described(RETRO_DEVICE_ID_JOYPAD_UP), "Up");
  EXPECT_EQ(described(RETRO_DEVICE_ID_JOYPAD_A), "Pick");
  EXPECT_EQ(described(RETRO_DEVICE_ID_JOYPAD_X), "Hint");
  EXPECT_EQ(frontend_.descriptors.size(), 8u);

  frontend_.RunFrames(30);
  // Held, Select gives one credit: M alone until the board has seen it four times, then C.
  frontend_.input.pad[RETRO_DEVICE_ID_JOYPAD_SELECT] = true;
  frontend_.RunFrames(8);
  frontend_.input.pad[RETRO_DEVICE_ID_JOYPAD_SELECT] = false;
  frontend_.RunFrames(3);
  EXPECT_EQ(Credits(), 1);
  // A press shorter than the board's shift takes no credit.
  frontend_.input.pad[RETRO_DEVICE_ID_JOYPAD_SELECT] = true;
  frontend_.RunFrames(2);
  frontend_.input.pad[RETRO_DEVICE_ID_JOYPAD_SELECT] = false;
  frontend_.RunFrames(3);
  EXPECT_EQ(Credits(), 1);
}

TEST_F(CoreTest, WithoutAControlsFileTheRetroPadHasItsDefaultKeys) {
  std::filesystem::remove(scratch_.path() / "KOVA.KEYS");
  Load();
  std::vector<std::pair<unsigned, std::string>> described;
  for (const auto& descriptor : frontend_.descriptors)
    described.emplace_back(descriptor.id, descriptor.description);
  // In the order of the keys offered: the matrix's, then Key In and Key Out.
  const std::vector<std::pair<unsigned, std::string>> expected = {
      {RETRO_DEVICE_ID_JOYPAD_START, "1"},    {RETRO_DEVICE_ID_JOYPAD_UP, "3"},
      {RETRO_DEVICE_ID_JOYPAD_X, "Q"},        {RETRO_DEVICE_ID_JOYPAD_LEFT, "W"},
      {RETRO_DEVICE_ID_JOYPAD_DOWN, "E"},     {RETRO_DEVICE_ID_JOYPAD_RIGHT, "R"},
      {RETRO_DEVICE_ID_JOYPAD_A, "T"},        {RETRO_DEVICE_ID_JOYPAD_B, "Y"},
      {RETRO_DEVICE_ID_JOYPAD_Y, "I"},        {RETRO_DEVICE_ID_JOYPAD_L, "O"},
      {RETRO_DEVICE_ID_JOYPAD_R, "P"},        {RETRO_DEVICE_ID_JOYPAD_L2, "["},
      {RETRO_DEVICE_ID_JOYPAD_R2, "]"},       {RETRO_DEVICE_ID_JOYPAD_SELECT, "Key In"},
      {RETRO_DEVICE_ID_JOYPAD_L3, "Key Out"},
  };
  EXPECT_EQ(described, expected);
  frontend_.RunFrames(30);
  frontend_.input.pad[RETRO_DEVICE_ID_JOYPAD_SELECT] = true;
  frontend_.RunFrames(8);
  frontend_.input.pad[RETRO_DEVICE_ID_JOYPAD_SELECT] = false;
  frontend_.RunFrames(3);
  EXPECT_EQ(Credits(), 1);
}

TEST_F(CoreTest, ARefusedControlsFileIsToldAndTheDefaultKeysServe) {
  WriteBytes(scratch_.path() / "KOVA.KEYS",
             {'Q', ' ', 'a', '\n', 'Z', 'Z', ' ', 'b', ' ', 'x', '\n'});
  Load();
  ASSERT_FALSE(frontend_.messages.empty());
  EXPECT_NE(frontend_.messages.back().find("KOVA.KEYS:"), std::string::npos)
      << frontend_.messages.back();
  EXPECT_EQ(frontend_.descriptors.size(), 15u);
}

// States are made between frames: the run from a state repeats itself exactly, frames and
// sound, for the same inputs, as rewind and run-ahead need.
TEST_F(CoreTest, TheRunFromAStateRepeatsItself) {
  Load();
  frontend_.RunFrames(40);
  const std::vector<uint8_t> state = frontend_.Serialize();
  ASSERT_FALSE(state.empty());
  EXPECT_EQ(state.size(), frontend_.api.serializeSize());

  auto play = [&] {
    std::vector<CoreFrame> frames;
    frontend_.KeyEvent('m', true);
    for (int i = 0; i < 40; ++i) {
      if (i == 6) frontend_.KeyEvent('c', true);
      if (i == 10) frontend_.KeyEvent('c', false);
      if (i == 12) frontend_.KeyEvent('m', false);
      frontend_.input.pad[RETRO_DEVICE_ID_JOYPAD_START] = i >= 20 && i < 24;
      frames.push_back(frontend_.RunFrame());
    }
    return frames;
  };
  const std::vector<CoreFrame> played = play();
  const std::vector<uint8_t> after = frontend_.SaveRam();
  ASSERT_TRUE(frontend_.Unserialize(state));
  const std::vector<CoreFrame> replayed = play();
  ASSERT_EQ(replayed.size(), played.size());
  for (size_t i = 0; i < played.size(); ++i)
    EXPECT_TRUE(replayed[i] == played[i]) << "frame " << i << " differs";
  EXPECT_EQ(frontend_.SaveRam(), after);
  // The state the replayed run came to is the one the first run came to.
  const std::vector<uint8_t> end = frontend_.Serialize();
  ASSERT_TRUE(frontend_.Unserialize(state));
  play();
  EXPECT_TRUE(frontend_.Serialize() == end);
}

struct BrokenState {
  const char* name;
  void (*breakIt)(std::vector<uint8_t>* state);
  const char* logged;  // in the core's log line
};

const BrokenState kBrokenStates[] = {
    {"empty", [](std::vector<uint8_t>* s) { s->clear(); }, "not a kova machine snapshot"},
    {"not a snapshot", [](std::vector<uint8_t>* s) { (*s)[0] = 'X'; },
     "not a kova machine snapshot"},
    {"truncated header", [](std::vector<uint8_t>* s) { s->resize(20); }, "truncated"},
    {"truncated body", [](std::vector<uint8_t>* s) { s->resize(s->size() / 2); }, "truncated"},
    {"longer", [](std::vector<uint8_t>* s) { s->push_back(0); }, "bytes after its end"},
    {"other version", [](std::vector<uint8_t>* s) { (*s)[8] = 9; }, "version 9"},
    {"damaged body", [](std::vector<uint8_t>* s) { (*s)[s->size() / 2] ^= 0x40; },
     "checksum does not match"},
    {"another ROM set", [](std::vector<uint8_t>* s) { (*s)[20] ^= 1; },
     "made with another ROM set"},
};

// A refused state changes nothing: the run goes on exactly as it would have without it.
TEST_F(CoreTest, ADamagedOrForeignStateIsRefusedWithoutTouchingTheMachine) {
  Load();
  frontend_.RunFrames(40);
  const std::vector<uint8_t> state = frontend_.Serialize();
  ASSERT_FALSE(state.empty());
  const std::vector<CoreFrame> expected = frontend_.RunFrames(10);
  for (const BrokenState& broken : kBrokenStates) {
    SCOPED_TRACE(broken.name);
    ASSERT_TRUE(frontend_.Unserialize(state));
    std::vector<uint8_t> bad = state;
    broken.breakIt(&bad);
    frontend_.logLines.clear();
    EXPECT_FALSE(frontend_.Unserialize(bad));
    ASSERT_FALSE(frontend_.logLines.empty());
    EXPECT_NE(frontend_.logLines.back().find(broken.logged), std::string::npos)
        << frontend_.logLines.back();
    EXPECT_TRUE(frontend_.RunFrames(10) == expected);
  }
}

// A state of another ROM set: the same demo program with another set's files is another set.
TEST_F(CoreTest, AStateOfAnotherRomSetIsRefused) {
  Load();
  frontend_.RunFrames(20);
  const std::vector<uint8_t> state = frontend_.Serialize();
  frontend_.api.unloadGame();
  ScratchDirectory other;
  const std::filesystem::path otherContent = CopyDemoRomSet(other.path());
  std::vector<uint8_t> bxp = ReadBytes(otherContent);
  bxp.push_back(0);  // one byte more than the set the state was made with: still loads
  WriteBytes(otherContent, bxp);
  ASSERT_TRUE(frontend_.LoadGame(otherContent));
  frontend_.RunFrames(20);
  EXPECT_FALSE(frontend_.Unserialize(state));
  EXPECT_NE(frontend_.logLines.back().find("made with another ROM set"), std::string::npos);
}

// The save RAM is KOVA.DAT's content. With a KOVA.DAT beside the set and no save file of the
// frontend's, the battery RAM comes from it; the core itself never writes KOVA.DAT.
TEST_F(CoreTest, TheSaveRamIsKovaDatAndTheCoreLeavesTheFileAlone) {
  Load();
  ASSERT_EQ(frontend_.api.memorySize(RETRO_MEMORY_SAVE_RAM), kNvramSize);
  frontend_.RunFrames(30);
  KeyIn();
  KeyIn();
  EXPECT_EQ(Credits(), 2);
  const std::vector<uint8_t> withCredits = frontend_.SaveRam();
  frontend_.api.unloadGame();
  EXPECT_FALSE(std::filesystem::exists(scratch_.path() / "KOVA.DAT"));

  // A KOVA.DAT beside the set, and no save file: the game starts with its battery RAM (the
  // board's power-on clears its registers in the last 16 bytes).
  WriteBytes(scratch_.path() / "KOVA.DAT", withCredits);
  Load();
  const std::vector<uint8_t> loaded = frontend_.SaveRam();
  ASSERT_EQ(loaded.size(), withCredits.size());
  EXPECT_TRUE(std::equal(loaded.begin(), loaded.end() - 16, withCredits.begin()));
  frontend_.RunFrames(30);
  EXPECT_EQ(Credits(), 2);
  KeyIn();
  EXPECT_EQ(Credits(), 3);
  frontend_.api.unloadGame();
  EXPECT_EQ(ReadBytes(scratch_.path() / "KOVA.DAT"), withCredits);
}

// The frontend writes its save file into the save RAM after the game has loaded; the board
// then starts with that battery RAM, not with KOVA.DAT's.
TEST_F(CoreTest, TheFrontendsSaveFileGoesIntoTheBatteryRam) {
  Load();
  frontend_.RunFrames(30);
  KeyIn();
  const std::vector<uint8_t> oneCredit = frontend_.SaveRam();
  frontend_.api.unloadGame();

  Load();
  ASSERT_TRUE(frontend_.WriteSaveRam(oneCredit));
  frontend_.RunFrames(30);
  EXPECT_EQ(Credits(), 1);
  KeyIn();
  EXPECT_EQ(Credits(), 2);
}

// Escape held ends the run: the fade-out, the shutdown (the save RAM keeps the battery RAM)
// and the request to close the core.
TEST_F(CoreTest, EscapeHeldEndsTheRunAndAsksTheFrontendToClose) {
  Load();
  frontend_.RunFrames(30);
  KeyIn();
  frontend_.KeyEvent(RETROK_ESCAPE, true);
  frontend_.RunFrames(2);
  EXPECT_FALSE(frontend_.shutdownAsked) << "a short press does not end the run";
  int frames = 0;
  while (!frontend_.shutdownAsked && frames < 200) {
    frontend_.RunFrame();
    ++frames;
  }
  EXPECT_TRUE(frontend_.shutdownAsked);
  EXPECT_GT(frames, 10) << "the fade-out takes frames";
  EXPECT_EQ(Credits(), 1);
  // Once shut down the core gives black frames and silence until it is unloaded.
  const CoreFrame after = frontend_.RunFrame();
  EXPECT_TRUE(
      std::all_of(after.pixels.begin(), after.pixels.end(), [](uint32_t p) { return p == 0; }));
  EXPECT_GE(after.sound.size(), 2u * (kFrameSamples - 1));
  EXPECT_TRUE(
      std::all_of(after.sound.begin(), after.sound.end(), [](int16_t s) { return s == 0; }));
  EXPECT_FALSE(frontend_.Unserialize(std::vector<uint8_t>(frontend_.api.serializeSize())));
}

// A state from before the end takes the run back to the game.
TEST_F(CoreTest, AStateFromBeforeTheEndTakesTheRunBack) {
  Load();
  frontend_.RunFrames(30);
  const std::vector<uint8_t> state = frontend_.Serialize();
  const std::vector<CoreFrame> expected = frontend_.RunFrames(10);
  frontend_.KeyEvent(RETROK_ESCAPE, true);
  frontend_.RunFrames(8);
  frontend_.KeyEvent(RETROK_ESCAPE, false);
  ASSERT_TRUE(frontend_.Unserialize(state));
  EXPECT_TRUE(frontend_.RunFrames(10) == expected);
  EXPECT_FALSE(frontend_.shutdownAsked);
}

// A restart runs the start-up again with the battery RAM the run left.
TEST_F(CoreTest, ARestartKeepsTheBatteryRam) {
  Load();
  frontend_.RunFrames(30);
  KeyIn();
  frontend_.api.reset();
  frontend_.RunFrames(30);
  EXPECT_EQ(Credits(), 1);
  EXPECT_FALSE(frontend_.shutdownAsked);
}

// A fatal error ends the run too: a restart whose start-up fails says why and asks the
// frontend to close the core.
TEST_F(CoreTest, ARestartThatCannotStartAsksToClose) {
  Load();
  frontend_.RunFrames(10);
  std::filesystem::remove(scratch_.path() / "KOVA.EXP");
  frontend_.api.reset();
  EXPECT_TRUE(frontend_.shutdownAsked);
  ASSERT_FALSE(frontend_.messages.empty());
  EXPECT_NE(frontend_.messages.back().find("WARNING"), std::string::npos)
      << frontend_.messages.back();
  EXPECT_EQ(frontend_.api.serializeSize(), 0u);
  EXPECT_EQ(frontend_.RunFrame().pixels, std::vector<uint32_t>(640 * 480, 0));
}

// The play mode and the language are core options: mouse play shows the board's cursor, which
// the mouse moves and a pointer press puts where it presses; Chinese changes the frame's texts.
TEST_F(CoreTest, PlayModeAndLanguageAreCoreOptions) {
  Load();
  const CoreFrame keyboard = frontend_.RunFrames(60).back();
  frontend_.api.unloadGame();

  frontend_.SetOption("kova_play_mode", "mouse");
  Load();
  const CoreFrame mouse = frontend_.RunFrames(60).back();
  EXPECT_FALSE(mouse == keyboard);
  frontend_.input.mouseX = 40;
  const CoreFrame moved = frontend_.RunFrames(2).back();
  EXPECT_NE(moved.pixels, mouse.pixels);
  // A press at the picture's top-left corner takes the cursor there: the game rectangle's
  // corner shows it.
  frontend_.input.pointerPressed = true;
  frontend_.input.pointerX = -0x7FFF;
  frontend_.input.pointerY = -0x7FFF;
  const CoreFrame pressed = frontend_.RunFrames(2).back();
  frontend_.input.pointerPressed = false;
  int changed = 0;
  for (int y = 90; y < 130; ++y) {
    for (int x = 64; x < 100; ++x)
      changed += PixelAt(pressed, x, y) != PixelAt(moved, x, y) ? 1 : 0;
  }
  EXPECT_GT(changed, 20);
  frontend_.api.unloadGame();

  frontend_.SetOption("kova_play_mode", "keyboard");
  frontend_.SetOption("kova_language", "Chinese");
  Load();
  EXPECT_NE(std::find(frontend_.messages.begin(), frontend_.messages.end(),
                      "The frame's Chinese texts show as boxes: the built-in font has no Chinese"),
            frontend_.messages.end());
  const CoreFrame chinese = frontend_.RunFrames(60).back();
  int differing = 0;
  for (int x = 0; x < 640; ++x)
    differing += PixelAt(chinese, x, 15) != PixelAt(keyboard, x, 15) ? 1 : 0;
  EXPECT_GT(differing, 0) << "the title bar's text is the same in both languages";
}

TEST_F(CoreTest, AChangedPlayModeWaitsForTheRestart) {
  Load();
  frontend_.RunFrames(5);
  frontend_.SetOption("kova_play_mode", "mouse");
  frontend_.RunFrames(1);
  ASSERT_FALSE(frontend_.messages.empty());
  EXPECT_EQ(frontend_.messages.back(),
            "The play mode and the language change when the game restarts");
}

// A set that cannot be loaded fails to load, its message box shown as a frontend message.
TEST_F(CoreTest, ASetThatCannotBeLoadedSaysWhy) {
  std::filesystem::remove(scratch_.path() / "KOVA.CCE");
  EXPECT_FALSE(frontend_.LoadGame(content_));
  ASSERT_FALSE(frontend_.messages.empty());
  EXPECT_NE(frontend_.messages.front().find("KOVA.CCE"), std::string::npos)
      << frontend_.messages.front();
  EXPECT_EQ(frontend_.api.memoryData(RETRO_MEMORY_SAVE_RAM), nullptr);
  EXPECT_EQ(frontend_.api.serializeSize(), 0u);
  // The set made whole again loads.
  std::filesystem::copy_file(std::filesystem::path(KOVA_BINARY_DIR) / "KOVA.CCE",
                             scratch_.path() / "KOVA.CCE");
  EXPECT_TRUE(frontend_.LoadGame(content_));
}

TEST_F(CoreTest, NoContentIsNoGame) {
  frontend_.api.init();
  EXPECT_FALSE(frontend_.api.loadGame(nullptr));
  EXPECT_FALSE(frontend_.messages.empty());
  frontend_.api.deinit();
}

}  // namespace
