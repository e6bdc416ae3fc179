// The libretro core: what the frontend calls. Content is the ROM set's KOVA.BXP, whose folder
// holds the other data files. Loading runs the program's start-up as the desktop does, with
// the command line naming kova.exe in that folder and the play mode of the core option; each
// retro_run is then one board frame of the machine's frame-driven run, its picture and its
// sound. The end of the run (Escape held, or a fatal error) runs the end sequence across
// frames, shuts the program down as its exit command does, and asks the frontend to close
// the core.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "app/app.h"
#include "input/input.h"
#include "machine/machine.h"
#include "platform/libretro/libretro_host.h"
#include "sound/sound.h"

FrontendCalls Frontend;

namespace {

enum class RunPhase {
  NoGame,
  Loading,  // the program's start-up, until it asks for its machine thread
  Running,
  Ending,  // the end sequence's fade-out
  Ended    // shut down; the frontend was asked to close the core
};

struct CoreRun {
  RunPhase phase = RunPhase::NoGame;
  std::string directory;   // the ROM set's, with its trailing separator
  bool mousePlay = false;  // the options the program started with
  bool chinese = false;
};
CoreRun Run;

std::string DirectoryOf(const std::string& path) {
  const size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? std::string("./") : path.substr(0, separator + 1);
}

// Dispatches the messages queued for the program's windows; true once its Quit came.
bool TakeMessages() {
  Message message;
  while (PeekMessage(&message)) {
    if (message.kind == MessageKind::Quit) return true;
    TranslateMessage(message);
    DispatchMessage(message);
  }
  return false;
}

// Everything of the host back to the start: the model, the clock, the screen, the sound and
// the input.
void ResetHost() {
  ResetModel();
  Clock = VirtualClock{};
  ResetScreen();
  DropSound();
  ReleaseInputs();
}

void BeginEnding() {
  BeginEndRun();
  Run.phase = RunPhase::Ending;
}

void AskToClose() {
  Frontend.environment(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
}

// The fade-out's steps that a frame's 17 milliseconds take, then the program's exit command:
// its shutdown, the main window destroyed and the Quit.
void StepEnding() {
  for (uint32_t millisecond = 0; millisecond < kFrameMilliseconds; ++millisecond) {
    if (StepEndRun()) continue;
    FinishEndRun();
    TakeMessages();
    Run.phase = RunPhase::Ended;
    AskToClose();
    return;
  }
}

// What a fresh process starts with and a start-up leaves as it finds it: the board RAM, the
// overlay and the port latches, which the board's power-on keeps, the devices' last samples,
// and the stream's last slice and slot count. A newly loaded game starts from these as the
// program does on the desktop, so that every load of the same content runs alike; a restart
// keeps the board's memory, as the board's own does, and starts the sound afresh.
void ClearMachineMemory() {
  std::fill(MemoryImage.begin() + kBoardRamOffset, MemoryImage.end(), 0);
  OverlayRam.fill(0);
  KeySelect = 0;
  DipSelect = 0;
  KeyboardState.fill(0);
  MouseState.fill(0);
}

void ClearStream() {
  SliceBuffer.fill(0);
  SlotCounter = 0;
}

// The program from its start-up to the first turn of its run; false after its message. The
// first start of a game takes its battery RAM from KOVA.DAT beside the set, a restart from
// the save RAM.
bool StartGame(bool first) {
  ResetHost();
  if (first) ClearMachineMemory();
  ClearStream();
  ClaimNvramSaves();
  ReadOptions();
  Run.mousePlay = Options.mousePlay;
  Run.chinese = Options.chinese;
  const std::string program = Run.directory + "kova.exe";
  const char* arguments[] = {program.c_str(), Options.mousePlay ? "-m" : "-k"};
  SetCommandLineArguments(2, arguments);
  Run.phase = RunPhase::Loading;
  if (!StartProgram()) {
    AbandonStartUp();
    TakeMessages();
    ResetHost();
    Run.phase = RunPhase::NoGame;
    return false;
  }
  Run.phase = RunPhase::Running;
  if (Options.chinese) {
    // The frame's texts are drawn in the built-in font, the same on every machine so that
    // states are too; it has no Chinese characters.
    ShowFrontendMessage("The frame's Chinese texts show as boxes: the built-in font has no Chinese",
                        RETRO_LOG_WARN);
  }
  ChooseControls();
  AttachSaveRam(first);
  IdentifyRomSet(Run.directory);
  BeginRun();
  DropSound();  // the start-up's milliseconds: the first frame's sound is a frame's
  if (MachineRunning.load(std::memory_order_relaxed) == 0) BeginEnding();
  return true;
}

// Shuts a running program down at once, as its exit command would after the end sequence.
void StopGame() {
  if (Run.phase == RunPhase::Running || Run.phase == RunPhase::Ending) {
    MachineRunning.store(0, std::memory_order_relaxed);
    ShutDown();
    DestroyWindow(MainWindow);
    TakeMessages();
  }
  ResetHost();
  Run.phase = RunPhase::NoGame;
}

// A changed option that applies at the next start of the game says so.
void LookAtOptions() {
  bool updated = false;
  if (!Frontend.environment(RETRO_ENVIRONMENT_GET_VARIABLE_UPDATE, &updated) || !updated) return;
  ReadOptions();
  if (Options.mousePlay != Run.mousePlay || Options.chinese != Run.chinese) {
    ShowFrontendMessage("The play mode and the language change when the game restarts",
                        RETRO_LOG_INFO);
  }
}

void RunFrame() {
  const TurnLengthPolicy policy{Options.turnLength, 0, nullptr};
  switch (Run.phase) {
    case RunPhase::Running:
      if (!MachineRunFrame(policy)) BeginEnding();
      return;
    case RunPhase::Ending:
      StepEnding();
      return;
    case RunPhase::NoGame:
    case RunPhase::Loading:
    case RunPhase::Ended:
      // The clock goes on, so that the frontend still gets a frame's silence.
      for (uint32_t millisecond = 0; millisecond < kFrameMilliseconds; ++millisecond)
        TickCount();
      return;
  }
}

}  // namespace

void LogLine(retro_log_level level, const std::string& text) {
  if (Frontend.log != nullptr) {
    Frontend.log(level, "kova: %s\n", text.c_str());
  } else {
    std::fprintf(stderr, "kova: %s\n", text.c_str());
  }
}

void ShowFrontendMessage(const std::string& text, retro_log_level level, unsigned seconds) {
  LogLine(level, text);
  static std::string shown;
  shown = text;
  retro_message message{shown.c_str(), seconds * 60};
  if (Frontend.environment != nullptr) {
    Frontend.environment(RETRO_ENVIRONMENT_SET_MESSAGE, &message);
  }
}

// The program asks for its machine thread at the end of its start-up: the core runs the
// machine from retro_run instead.
bool CreateMachineThread(void (*routine)()) {
  return routine != nullptr && Run.phase == RunPhase::Loading;
}

// ---------------------------------------------------------------------------------------
// The libretro API.

extern "C" {

unsigned retro_api_version(void) {
  return RETRO_API_VERSION;
}

void retro_set_environment(retro_environment_t environment) {
  Frontend.environment = environment;
  retro_log_callback log{nullptr};
  Frontend.log = environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &log) ? log.log : nullptr;
  DeclareOptions();
}

void retro_set_video_refresh(retro_video_refresh_t video) {
  Frontend.video = video;
}

void retro_set_audio_sample(retro_audio_sample_t) {}

void retro_set_audio_sample_batch(retro_audio_sample_batch_t audio) {
  Frontend.audio = audio;
}

void retro_set_input_poll(retro_input_poll_t poll) {
  Frontend.inputPoll = poll;
}

void retro_set_input_state(retro_input_state_t state) {
  Frontend.inputState = state;
}

void retro_init(void) {}

void retro_deinit(void) {
  StopGame();
}

void retro_get_system_info(struct retro_system_info* info) {
  info->library_name = "kova";
  info->library_version = "1.0";
  info->valid_extensions = "bxp";
  info->need_fullpath = true;  // the data files beside KOVA.BXP are read by name
  info->block_extract = true;
}

void retro_get_system_av_info(struct retro_system_av_info* info) {
  info->geometry = {kScreenWidth, kScreenHeight, kScreenWidth, kScreenHeight, 4.0f / 3.0f};
  info->timing = {kFramesPerSecond, static_cast<double>(kDeviceRate)};
}

void retro_set_controller_port_device(unsigned, unsigned) {}

bool retro_load_game(const struct retro_game_info* game) {
  if (game == nullptr || game->path == nullptr) {
    ShowFrontendMessage("kova plays a ROM set: open its KOVA.BXP", RETRO_LOG_ERROR);
    return false;
  }
  retro_pixel_format format = RETRO_PIXEL_FORMAT_XRGB8888;
  if (!Frontend.environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
    LogLine(RETRO_LOG_ERROR, "the frontend does not take 32-bit pixels");
    return false;
  }
  StopGame();
  Run.directory = DirectoryOf(game->path);
  ListenToKeyboard();
  return StartGame(true);
}

bool retro_load_game_special(unsigned, const struct retro_game_info*, size_t) {
  return false;
}

void retro_unload_game(void) {
  StopGame();
}

// A restart: the program shut down and started again, with the battery RAM it left.
void retro_reset(void) {
  if (Run.phase == RunPhase::NoGame) return;
  StopGame();
  if (!StartGame(false)) AskToClose();
}

void retro_run(void) {
  LookAtOptions();
  if (Frontend.inputPoll != nullptr) Frontend.inputPoll();
  const bool running = Run.phase == RunPhase::Running || Run.phase == RunPhase::Ending;
  if (running) {
    TakeFrontendSaveRam();
    FeedInputs();
  }
  RunFrame();
  if (running) MirrorSaveRam();
  PublishScreen();
  HandOverSound();
}

size_t retro_serialize_size(void) {
  return Run.phase == RunPhase::NoGame ? 0 : StateSize();
}

bool retro_serialize(void* data, size_t size) {
  return Run.phase == RunPhase::Running && SaveState(data, size);
}

// A state from before the end of the run takes the run back to where it was.
bool retro_unserialize(const void* data, size_t size) {
  if (Run.phase != RunPhase::Running && Run.phase != RunPhase::Ending) return false;
  if (!LoadState(data, size)) return false;
  Run.phase = RunPhase::Running;
  MachineRunning.store(1, std::memory_order_relaxed);
  return true;
}

void retro_cheat_reset(void) {}
void retro_cheat_set(unsigned, bool, const char*) {}

unsigned retro_get_region(void) {
  return RETRO_REGION_NTSC;
}

void* retro_get_memory_data(unsigned id) {
  return id == RETRO_MEMORY_SAVE_RAM && Run.phase != RunPhase::NoGame ? SaveRam.data() : nullptr;
}

size_t retro_get_memory_size(unsigned id) {
  return id == RETRO_MEMORY_SAVE_RAM && Run.phase != RunPhase::NoGame ? SaveRam.size() : 0;
}

}  // extern "C"
