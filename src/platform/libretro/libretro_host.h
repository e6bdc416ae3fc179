// The libretro core's inner state, shared by its source files; nothing outside this folder
// includes it. One thread, the frontend's: retro_run runs one board frame through the
// machine's frame-driven run, and everything the system asks of its host happens inside the
// frontend's calls. The clock is virtual, a millisecond at every read as on the headless
// host, so that a run depends on nothing but its content, its options and its inputs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"
#include "platform/libretro/libretro.h"
#include "platform/model/model.h"

// The board's frame: 17 turns of a millisecond of the virtual clock.
constexpr uint32_t kFrameMilliseconds = 17;
constexpr double kFramesPerSecond = 1000.0 / kFrameMilliseconds;
// The screen the frontend shows: the display mode the system sets first.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// What the frontend handed over.
struct FrontendCalls {
  retro_environment_t environment = nullptr;
  retro_video_refresh_t video = nullptr;
  retro_audio_sample_batch_t audio = nullptr;
  retro_input_poll_t inputPoll = nullptr;
  retro_input_state_t inputState = nullptr;
  retro_log_printf_t log = nullptr;  // null: standard error
};
extern FrontendCalls Frontend;

// Writes a line to the frontend's log (standard error without one).
void LogLine(retro_log_level level, const std::string& text);
// Shows a text on the frontend's screen for about `seconds`, and logs it.
void ShowFrontendMessage(const std::string& text, retro_log_level level, unsigned seconds = 4);

// ---------------------------------------------------------------------------------------
// Core options (options.cpp).

struct CoreOptions {
  bool mousePlay = false;
  bool chinese = false;
  int32_t turnLength = 1280;  // processor steps a turn: fixed, so that a run repeats
};
extern CoreOptions Options;

// Declares the options to the frontend (retro_set_environment).
void DeclareOptions();
// Reads them from the frontend; true when any changed since the last reading.
bool ReadOptions();

// ---------------------------------------------------------------------------------------
// The virtual clock and the sound device that follows it (kernel.cpp, sound.cpp).

struct VirtualClock {
  uint32_t now = 0;
  uint32_t step = 1;
  uint64_t soundMilliseconds = 0;  // the advances the sound device has followed
};
extern VirtualClock Clock;

// The sound device plays the buffers on by `milliseconds` of the clock, into the samples not
// yet handed over.
void AdvanceSound(uint32_t milliseconds);
// Hands the samples played since the last call to the frontend, in stereo; once a frame.
void HandOverSound();
// Drops the samples not yet handed over.
void DropSound();

// ---------------------------------------------------------------------------------------
// The screen (display.cpp).

// Converts the primary surface through its palette for the frontend and shows it; once a
// frame. Black while there is none.
void PublishScreen();
// Forgets the screen (with the model's reset).
void ResetScreen();

// ---------------------------------------------------------------------------------------
// Input (input.cpp).

// The ROM set's controls for the RetroPad, read from its directory (ProgramDirectory), and
// the input descriptors that show them; a refused controls file is told.
void ChooseControls();
// Registers the keyboard callback (retro_load_game).
void ListenToKeyboard();
// Polls the frontend and puts its keyboard, RetroPad, mouse and pointer into the model, just
// before the frame's input sample.
void FeedInputs();
// Every key and button up, nothing pressed.
void ReleaseInputs();

// ---------------------------------------------------------------------------------------
// The battery RAM as the frontend's save RAM, and the states (state.cpp).

extern std::array<uint8_t, kNvramSize> SaveRam;  // KOVA.DAT's content
// The board's saves go into the save RAM, never into KOVA.DAT beside the set; before a start.
void ClaimNvramSaves();
// After a start-up: the first fills the save RAM from the battery RAM that KOVA.DAT beside
// the set gave (for a frontend that has none); a restart puts the save RAM into the battery
// RAM instead.
void AttachSaveRam(bool first);
// Puts what the frontend wrote into the save RAM since the last look into the battery RAM.
void TakeFrontendSaveRam();
// Brings the save RAM up to date with the battery RAM; after every frame.
void MirrorSaveRam();
// The ROM set's identity for the states, of the set in `directory`.
void IdentifyRomSet(const std::string& directory);
size_t StateSize();
bool SaveState(void* data, size_t size);
bool LoadState(const void* data, size_t size);
