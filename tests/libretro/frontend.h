// A small libretro frontend for the tests: it loads the core as a frontend does (dlopen, or
// LoadLibrary in the Windows build), hands it the callbacks, answers its environment calls
// (core options, pixel format, input descriptors, the keyboard callback, messages, the log,
// the shutdown request), feeds it keys, RetroPad buttons, mouse and pointer through the
// input state, and keeps every frame's picture and sound.
//
// One core at a time: the callbacks reach the frontend through process-wide state.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/libretro/libretro.h"

struct CoreFrame {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row
  std::vector<int16_t> sound;    // the frame's stereo samples, left and right
  bool operator==(const CoreFrame& other) const = default;
};

// What the frontend's player holds down this frame.
struct PlayerInput {
  std::array<bool, RETROK_LAST> keys{};  // polled through RETRO_DEVICE_KEYBOARD
  std::array<bool, 16> pad{};            // RETRO_DEVICE_ID_JOYPAD_*
  int16_t mouseX = 0;                    // motion this frame
  int16_t mouseY = 0;
  bool mouseLeft = false;
  bool pointerPressed = false;
  int16_t pointerX = 0;  // -0x7FFF to 0x7FFF
  int16_t pointerY = 0;
};

class Frontend {
 public:
  // Loads the core from `path`; `loaded()` says whether it could, `missing` names the entry
  // points it lacks.
  explicit Frontend(const std::filesystem::path& corePath);
  ~Frontend();
  Frontend(const Frontend&) = delete;
  Frontend& operator=(const Frontend&) = delete;

  bool loaded() const { return library_ != nullptr; }

  // Core options as the player set them ("kova_play_mode" = "mouse").
  void SetOption(const std::string& key, const std::string& value);
  // retro_init, then retro_load_game with that path (retro_deinit at the end).
  bool LoadGame(const std::filesystem::path& content);
  // Runs one frame (retro_run) and returns its picture and sound.
  CoreFrame RunFrame();
  std::vector<CoreFrame> RunFrames(int count);

  // A key event through the core's keyboard callback.
  void KeyEvent(unsigned retroKey, bool down);
  PlayerInput input;

  std::vector<uint8_t> Serialize();
  bool Unserialize(const std::vector<uint8_t>& state);

  // The save RAM as the core shows it to the frontend, and a frontend's save file put into it.
  std::vector<uint8_t> SaveRam();
  bool WriteSaveRam(const std::vector<uint8_t>& file);

  // What the core told the frontend.
  std::vector<std::string> messages;  // RETRO_ENVIRONMENT_SET_MESSAGE
  std::vector<std::string> logLines;  // the log interface
  struct Descriptor {
    unsigned device = 0;
    unsigned id = 0;
    std::string description;
  };
  std::vector<Descriptor> descriptors;                 // RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS
  std::map<std::string, std::string> declaredOptions;  // key: "Description; a|b"
  bool shutdownAsked = false;
  bool keyboardCallbackSet = false;
  std::vector<std::string> missing;

  // The core's exports.
  struct Api {
    decltype(&retro_init) init;
    decltype(&retro_deinit) deinit;
    decltype(&retro_api_version) apiVersion;
    decltype(&retro_get_system_info) systemInfo;
    decltype(&retro_get_system_av_info) avInfo;
    decltype(&retro_set_environment) setEnvironment;
    decltype(&retro_set_video_refresh) setVideo;
    decltype(&retro_set_audio_sample) setAudioSample;
    decltype(&retro_set_audio_sample_batch) setAudioBatch;
    decltype(&retro_set_input_poll) setInputPoll;
    decltype(&retro_set_input_state) setInputState;
    decltype(&retro_load_game) loadGame;
    decltype(&retro_unload_game) unloadGame;
    decltype(&retro_run) run;
    decltype(&retro_reset) reset;
    decltype(&retro_serialize_size) serializeSize;
    decltype(&retro_serialize) serialize;
    decltype(&retro_unserialize) unserialize;
    decltype(&retro_get_memory_data) memoryData;
    decltype(&retro_get_memory_size) memorySize;
  };
  Api api{};

 private:
  void* library_ = nullptr;
  bool initialised_ = false;
};

// A fresh directory under the system's temporary directory, removed with everything in it;
// an empty path when none could be made.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The demo's ROM set (KOVA.BXP, KOVA.EXP, KOVA.CCE, KOVA.KEYS) copied into `directory`;
// returns its KOVA.BXP.
std::filesystem::path CopyDemoRomSet(const std::filesystem::path& directory);
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
