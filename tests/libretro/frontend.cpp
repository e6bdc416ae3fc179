#include "frontend.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// The frontend the callbacks reach, and what they fill in for the frame under way.
Frontend* Current = nullptr;
CoreFrame Frame;
retro_keyboard_event_t KeyboardCallback = nullptr;
std::map<std::string, std::string> OptionValues;
bool OptionsChanged = false;  // since the core last asked

void* OpenLibrary(const std::filesystem::path& path) {
#ifdef _WIN32
  return reinterpret_cast<void*>(
      LoadLibraryW(std::filesystem::path(path).make_preferred().c_str()));
#else
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
}

void* Symbol(void* library, const char* name) {
#ifdef _WIN32
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
  return dlsym(library, name);
#endif
}

void CloseLibrary(void* library) {
#ifdef _WIN32
  FreeLibrary(static_cast<HMODULE>(library));
#else
  dlclose(library);
#endif
}

template <typename Function>
void Resolve(void* library, const char* name, Function* function,
             std::vector<std::string>* missing) {
  *function = reinterpret_cast<Function>(Symbol(library, name));
  if (*function == nullptr) missing->push_back(name);
}

void Log(retro_log_level, const char* format, ...) {
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (Current != nullptr) Current->logLines.push_back(line);
}

bool Environment(unsigned command, void* data) {
  Frontend& frontend = *Current;
  switch (command) {
    case RETRO_ENVIRONMENT_GET_LOG_INTERFACE:
      static_cast<retro_log_callback*>(data)->log = Log;
      return true;
    case RETRO_ENVIRONMENT_SET_VARIABLES:
      for (auto* variable = static_cast<const retro_variable*>(data); variable->key != nullptr;
           ++variable) {
        frontend.declaredOptions[variable->key] = variable->value;
      }
      return true;
    case RETRO_ENVIRONMENT_GET_VARIABLE: {
      auto* variable = static_cast<retro_variable*>(data);
      const auto found = OptionValues.find(variable->key);
      variable->value = found != OptionValues.end() ? found->second.c_str() : nullptr;
      return found != OptionValues.end();
    }
    case RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE:
      *static_cast<bool*>(data) = OptionsChanged;
      OptionsChanged = false;
      return true;
    case RETRO_ENVIRONMENT_SET_PIXEL_FORMAT:
      return *static_cast<const retro_pixel_format*>(data) == RETRO_PIXEL_FORMAT_XRGB8888;
    case RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS:
      frontend.descriptors.clear();
      for (auto* descriptor = static_cast<const retro_input_descriptor*>(data);
           descriptor->description != nullptr; ++descriptor) {
        frontend.descriptors.push_back(
            {descriptor->device, descriptor->id, descriptor->description});
      }
      return true;
    case RETRO_ENVIRONMENT_SET_KEYBOARD_CALLBACK:
      KeyboardCallback = static_cast<const retro_keyboard_callback*>(data)->callback;
      frontend.keyboardCallbackSet = true;
      return true;
    case RETRO_ENVIRONMENT_SET_MESSAGE:
      frontend.messages.push_back(static_cast<const retro_message*>(data)->msg);
      return true;
    case RETRO_ENVIRONMENT_SHUTDOWN:
      frontend.shutdownAsked = true;
      return true;
    default:
      return false;
  }
}

void Video(const void* data, unsigned width, unsigned height, size_t pitch) {
  Frame.width = width;
  Frame.height = height;
  Frame.pixels.resize(size_t{width} * height);
  for (unsigned y = 0; y < height; ++y) {
    std::memcpy(Frame.pixels.data() + size_t{y} * width,
                static_cast<const uint8_t*>(data) + y * pitch, width * 4);
  }
}

void AudioSample(int16_t left, int16_t right) {
  Frame.sound.push_back(left);
  Frame.sound.push_back(right);
}

size_t AudioBatch(const int16_t* data, size_t frames) {
  Frame.sound.insert(Frame.sound.end(), data, data + 2 * frames);
  return frames;
}

void InputPoll() {}

int16_t InputState(unsigned port, unsigned device, unsigned index, unsigned id) {
  const PlayerInput& input = Current->input;
  if (port != 0 || index != 0) return 0;
  switch (device) {
    case RETRO_DEVICE_KEYBOARD:
      return id < input.keys.size() && input.keys[id] ? 1 : 0;
    case RETRO_DEVICE_JOYPAD:
      return id < input.pad.size() && input.pad[id] ? 1 : 0;
    case RETRO_DEVICE_MOUSE:
      if (id == RETRO_DEVICE_ID_MOUSE_X) return input.mouseX;
      if (id == RETRO_DEVICE_ID_MOUSE_Y) return input.mouseY;
      return id == RETRO_DEVICE_ID_MOUSE_LEFT && input.mouseLeft ? 1 : 0;
    case RETRO_DEVICE_POINTER:
      if (id == RETRO_DEVICE_ID_POINTER_X) return input.pointerX;
      if (id == RETRO_DEVICE_ID_POINTER_Y) return input.pointerY;
      return id == RETRO_DEVICE_ID_POINTER_PRESSED && input.pointerPressed ? 1 : 0;
    default:
      return 0;
  }
}

}  // namespace

Frontend::Frontend(const std::filesystem::path& corePath) {
  library_ = OpenLibrary(corePath);
  if (library_ == nullptr) return;
  Current = this;
  KeyboardCallback = nullptr;
  OptionValues.clear();
  OptionsChanged = false;
  Resolve(library_, "retro_init", &api.init, &missing);
  Resolve(library_, "retro_deinit", &api.deinit, &missing);
  Resolve(library_, "retro_api_version", &api.apiVersion, &missing);
  Resolve(library_, "retro_get_system_info", &api.systemInfo, &missing);
  Resolve(library_, "retro_get_system_av_info", &api.avInfo, &missing);
  Resolve(library_, "retro_set_environment", &api.setEnvironment, &missing);
  Resolve(library_, "retro_set_video_refresh", &api.setVideo, &missing);
  Resolve(library_, "retro_set_audio_sample", &api.setAudioSample, &missing);
  Resolve(library_, "retro_set_audio_sample_batch", &api.setAudioBatch, &missing);
  Resolve(library_, "retro_set_input_poll", &api.setInputPoll, &missing);
  Resolve(library_, "retro_set_input_state", &api.setInputState, &missing);
  Resolve(library_, "retro_load_game", &api.loadGame, &missing);
  Resolve(library_, "retro_unload_game", &api.unloadGame, &missing);
  Resolve(library_, "retro_run", &api.run, &missing);
  Resolve(library_, "retro_reset", &api.reset, &missing);
  Resolve(library_, "retro_serialize_size", &api.serializeSize, &missing);
  Resolve(library_, "retro_serialize", &api.serialize, &missing);
  Resolve(library_, "retro_unserialize", &api.unserialize, &missing);
  Resolve(library_, "retro_get_memory_data", &api.memoryData, &missing);
  Resolve(library_, "retro_get_memory_size", &api.memorySize, &missing);
  if (!missing.empty()) {
    CloseLibrary(library_);
    library_ = nullptr;
    return;
  }
  // The order a frontend calls them in: the environment first, then the rest, then init.
  api.setEnvironment(Environment);
  api.setVideo(Video);
  api.setAudioSample(AudioSample);
  api.setAudioBatch(AudioBatch);
  api.setInputPoll(InputPoll);
  api.setInputState(InputState);
}

Frontend::~Frontend() {
  if (library_ == nullptr) return;
  if (initialised_) {
    api.unloadGame();
    api.deinit();
  }
  CloseLibrary(library_);
  Current = nullptr;
}

void Frontend::SetOption(const std::string& key, const std::string& value) {
  OptionValues[key] = value;
  OptionsChanged = true;
}

bool Frontend::LoadGame(const std::filesystem::path& content) {
  if (!initialised_) api.init();
  initialised_ = true;
  const std::string path = content.string();
  retro_game_info game{path.c_str(), nullptr, 0, nullptr};
  return api.loadGame(&game);
}

CoreFrame Frontend::RunFrame() {
  Frame = CoreFrame{};
  api.run();
  input.mouseX = 0;  // motion is per frame
  input.mouseY = 0;
  return Frame;
}

std::vector<CoreFrame> Frontend::RunFrames(int count) {
  std::vector<CoreFrame> frames;
  for (int i = 0; i < count; ++i)
    frames.push_back(RunFrame());
  return frames;
}

void Frontend::KeyEvent(unsigned retroKey, bool down) {
  if (KeyboardCallback != nullptr) KeyboardCallback(down, retroKey, 0, 0);
}

std::vector<uint8_t> Frontend::Serialize() {
  std::vector<uint8_t> state(api.serializeSize());
  if (state.empty() || !api.serialize(state.data(), state.size())) return {};
  return state;
}

bool Frontend::Unserialize(const std::vector<uint8_t>& state) {
  return api.unserialize(state.data(), state.size());
}

std::vector<uint8_t> Frontend::SaveRam() {
  const auto* data = static_cast<const uint8_t*>(api.memoryData(RETRO_MEMORY_SAVE_RAM));
  if (data == nullptr) return {};
  return std::vector<uint8_t>(data, data + api.memorySize(RETRO_MEMORY_SAVE_RAM));
}

bool Frontend::WriteSaveRam(const std::vector<uint8_t>& file) {
  auto* data = static_cast<uint8_t*>(api.memoryData(RETRO_MEMORY_SAVE_RAM));
  if (data == nullptr || file.size() != api.memorySize(RETRO_MEMORY_SAVE_RAM)) return false;
  std::memcpy(data, file.data(), file.size());
  return true;
}

ScratchDirectory::ScratchDirectory() {
  std::random_device device;
  std::mt19937_64 random(device() ^ std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kova-libretro-" + std::to_string(random()));
    std::error_code error;
    if (std::filesystem::create_directory(path, error)) path_ = path;
  }
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path CopyDemoRomSet(const std::filesystem::path& directory) {
  for (const char* name : {"KOVA.BXP", "KOVA.EXP", "KOVA.CCE", "KOVA.KEYS"}) {
    std::filesystem::copy_file(std::filesystem::path(KOVA_BINARY_DIR) / name, directory / name);
  }
  return directory / "KOVA.BXP";
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}
